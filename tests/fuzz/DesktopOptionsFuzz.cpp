// The ink-parlour command line as a shell, a desktop entry or a script may hand it over: every argument
// list is either taken whole or refused with a message, and what is taken holds only values the program
// can use.
#include "FuzzCheck.h"

#include "DesktopOptions.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Arguments are separated by NUL bytes, as the kernel hands them to main.
    std::vector<std::string> words{"ink-parlour"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0) words.push_back(word);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    DesktopOptions options;
    std::string error;
    const bool ok = parseDesktopOptions(static_cast<int>(words.size()), argv.data(), options, error);
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(options.autoplayLevels >= 0);
    FUZZ_CHECK(options.windowWidth >= 0 && options.windowHeight >= 0);
    FUZZ_CHECK(!options.frames || *options.frames >= 0);
    FUZZ_CHECK(!options.headless || options.fixedStep);

    // The same arguments read twice give the same options.
    DesktopOptions again;
    std::string error2;
    FUZZ_CHECK(parseDesktopOptions(static_cast<int>(words.size()), argv.data(), again, error2));
    FUZZ_CHECK(again.assetsDir == options.assetsDir && again.dataDir == options.dataDir &&
               again.galleryDir == options.galleryDir && again.scriptFile == options.scriptFile &&
               again.seed == options.seed && again.now == options.now && again.frames == options.frames &&
               again.autoplayLevels == options.autoplayLevels);
    return 0;
}
