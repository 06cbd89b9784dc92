// The desktop's user-dirs.dirs as any file under ~/.config may hold it: the pictures folder it names is
// taken only as a plain absolute path (or one under $HOME), never with a variable, a command, an escape
// or a byte that would cut the path short or split it.
#include "FuzzCheck.h"

#include "DesktopPaths.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is $HOME, the rest the file.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string home = cut == std::string::npos ? input : input.substr(0, cut);
    const std::string text = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    const std::string found = picturesDirFromUserDirs(text, home);
    if (found.empty()) return 0;
    FUZZ_CHECK(found[0] == '/');
    // Only $HOME itself may bring such characters in.
    FUZZ_CHECK(found.find_first_of("$`\\\"") == std::string::npos || home.find_first_of("$`\\\"") != std::string::npos);
    for (unsigned char c : found) FUZZ_CHECK(c >= 0x20 && c != 0x7f);
    FUZZ_CHECK(found == "/" || found.back() != '/');
    FUZZ_CHECK(std::filesystem::path(found).lexically_normal().string() == found ||
               std::filesystem::path(found).lexically_normal().string() == found + "/");
    // Reading is a pure function of the text: the same file names the same folder.
    FUZZ_CHECK(picturesDirFromUserDirs(text, home) == found);
    return 0;
}
