// Asset names as the game's files hand them to the file finder (a particle file names its picture, a
// script or a host names others): any list of names, looked up in a small asset folder, finds only files
// that are there and reads each whole.
#include "FuzzCheck.h"

#include "engine/base/FileUtils.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path folder;

void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fs::temp_directory_path() / ("ink-fuzz-assets-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    put(folder / "one" / "Setting_menu.png", "picture");
    put(folder / "one" / "sub" / "common tap.mp3", "sound");
    put(folder / "two" / "GROBOLD.ttf", "font");
    put(folder / "two" / "empty.plist", "");
    fs::create_directories(folder / "two" / "folder.png");
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    eng::FileUtils::getInstance()->setSearchPaths({(folder / "one").string(), (folder / "two").string(), ""});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream names(std::string(reinterpret_cast<const char*>(data), size));
    auto* files = eng::FileUtils::getInstance();
    for (std::string name; std::getline(names, name);) {
        const std::string path = files->fullPathForFilename(name);
        FUZZ_CHECK(files->isFileExist(name) == !path.empty());
        const std::vector<uint8_t> bytes = files->getDataFromFile(name);
        if (path.empty()) {
            FUZZ_CHECK(bytes.empty());
            continue;
        }
        std::error_code ec;
        FUZZ_CHECK(fs::is_regular_file(path, ec));
        FUZZ_CHECK(bytes.size() == fs::file_size(path, ec));
        FUZZ_CHECK(files->getStringFromFile(name) == std::string(bytes.begin(), bytes.end()));
    }
    return 0;
}
