// The browser version starts with only the assets host/web/first-files.txt names; the rest arrives while the
// main screen is up. The real program, given just those files, must show the splash and the main screen
// without missing one.

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads one pattern per line, dropping blank lines and lines whose first character after spaces or
// tabs is '#'. A file that cannot be opened gives an empty list, which the test refuses.
std::vector<std::string> firstPatterns() {
    std::ifstream in(INK_FIRST_FILES);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        out.push_back(line.substr(start, line.find_last_not_of(" \t\r") - start + 1));
    }
    return out;
}

TEST(FirstFiles, TheSplashAndTheMainScreenNeedNothingElse) {
    const std::vector<std::string> patterns = firstPatterns();
    ASSERT_FALSE(patterns.empty()) << INK_FIRST_FILES;
    testing_support::TempDir assets, save;
    int copied = 0;
    for (const auto& e : fs::recursive_directory_iterator(INK_ASSET_DIR)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = e.path().lexically_relative(INK_ASSET_DIR).string();
        // With flags 0 a '*' also matches slashes, so one pattern can reach into subfolders. The
        // break matters for a file that matches two patterns: a second copy_file onto the same
        // target would throw.
        for (const std::string& p : patterns)
            if (fnmatch(p.c_str(), rel.c_str(), 0) == 0) {
                fs::create_directories(fs::path(assets.path()) / fs::path(rel).parent_path());
                fs::copy_file(e.path(), fs::path(assets.path()) / rel);
                ++copied;
                break;
            }
    }
    // An empty asset folder stops the test here, before the program is started.
    ASSERT_GE(copied, static_cast<int>(patterns.size()));
    {
        std::ofstream script(save.file("main.txt"));
        script << "wait 3\nquit\n";
    }
    testing_support::ChildProcess program({INK_PARLOUR_PROGRAM, "--headless", "--trace", "--assets", assets.path(),
                                           "--data-dir", save.path(), "--script", save.file("main.txt")});
    ASSERT_TRUE(program.started());
    std::istringstream lines(program.ReadAll());
    EXPECT_EQ(program.Wait(), 0);
    bool mainScreen = false;
    for (std::string line; std::getline(lines, line);) {
        mainScreen = mainScreen || line == "scene MainScreen";
        // rfind from position 0 can match only at the start of the line, so a result of 0 means
        // the line begins with that prefix.
        for (const char* missing : {"log textures", "log audio missing", "log particles", "log fonts"})
            EXPECT_NE(line.rfind(missing, 0), 0u) << line;
    }
    EXPECT_TRUE(mainScreen);
}

} // namespace
