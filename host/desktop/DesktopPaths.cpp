/*
 * Turns the environment, the running program's location and the clock into the paths
 * runDesktopProgram works with. Folders are only computed as strings, with an empty one meaning no
 * usable answer, which the caller must check. For a screenshot, screenshotFolder reads the
 * user-dirs text, hands it to picturesDirFromUserDirs and falls back to ~/Pictures;
 * claimScreenshotFile then creates that folder and reserves a file in it.
 */
#include "DesktopPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unistd.h>

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "ink-parlour").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (std::filesystem::path(home) / ".local/share/ink-parlour").string();
    return {};
}

std::string programDir() {
    std::error_code ec;
    // The link names the executable itself, so the result doesn't depend on the working directory;
    // if it can't be read, "." does.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::vector<std::string> defaultAssetDirs() {
    std::filesystem::path dir = programDir();
    std::vector<std::string> dirs{(dir / "assets").string()};
    // build/<preset>/host/desktop -> build/assets, only in a build tree: an installed program never
    // looks in a folder two levels above its prefix.
    std::error_code ec;
    // From build/x/host/desktop this tests build/x/CMakeCache.txt, and the folder added is
    // build/assets.
    if (std::filesystem::exists(dir / "../../CMakeCache.txt", ec))
        dirs.push_back((dir / "../../../assets").lexically_normal().string());
    dirs.push_back((dir / "../share/ink-parlour/assets").lexically_normal().string());
    return dirs;
}

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        // For a blank value find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        // Cleared before the checks, so a later refused line also cancels an earlier good one.
        found.clear();
        // The length test keeps a lone quote from passing as both ends and size() - 2 from
        // wrapping.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        std::string rest;
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty() || home[0] != '/') continue;
            // Drops the five characters of $HOME: "$HOME/Pics" with home "/home/u" gives
            // "/home/u/Pics".
            rest = value.substr(5);
            value = home + rest;
        } else {
            rest = value;
            if (value.empty() || value[0] != '/') continue;
        }
        // Checks just the text from the file, so a home path that itself contains a $ or a quote
        // still works.
        if (rest.find_first_of("$`\\\"") != std::string::npos) continue;
        // A control character (a NUL above all, which would cut the path short) means a damaged file.
        if (std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) continue;
        // Normalising keeps a trailing slash: "/a/../b/" becomes "/b/", then "/b" below, while a
        // bare "/" stays.
        found = std::filesystem::path(value).lexically_normal().string();
        while (found.size() > 1 && found.back() == '/') found.pop_back();
    }
    return found;
}

std::string screenshotFolder() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path userDirs = config && config[0] == '/' ? std::filesystem::path(config)
                                                                : std::filesystem::path(home) / ".config";
    std::string text;
    std::error_code ec;
    if (std::filesystem::is_regular_file(userDirs / "user-dirs.dirs", ec)) {
        std::ifstream in(userDirs / "user-dirs.dirs");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string pictures = picturesDirFromUserDirs(text, home);
    if (pictures.empty()) pictures = (std::filesystem::path(home) / "Pictures").string();
    return (std::filesystem::path(pictures) / "Ink Parlour").string();
}

std::string claimScreenshotFile(const std::string& folder, std::time_t when) {
    std::error_code ec;
    // The error is not looked at here: without the folder, open fails below and the result is
    // empty.
    std::filesystem::create_directories(folder, ec);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    for (int n = 1; n < 1000; ++n) {
        std::string name = "Ink Parlour " + std::string(stamp) + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".png";
        std::string path = (std::filesystem::path(folder) / name).string();
        // Made only if it is not there: two presses in one second, or two games, never share a file.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // The empty file stays behind to hold the name, so a caller that can't fill it has to
        // remove it.
        if (fd >= 0) {
            close(fd);
            return path;
        }
        // Another number helps only when the name is taken; a missing or read-only folder would
        // fail for all 999.
        if (errno != EEXIST) return {};
    }
    return {};
}
