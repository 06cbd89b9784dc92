#include "DesktopPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::vector<std::string> defaultAssetDirs() {
    std::filesystem::path dir = programDir();
    return {
        (dir / "assets").string(),
        (dir / "../../../assets").lexically_normal().string(), // build/<preset>/host/desktop -> build/assets
        (dir / "../share/ink-parlour/assets").lexically_normal().string(),
    };
}
