// The save file as a damaged disk, another program or a hand edit may leave it: opening any file either
// loads it or moves it aside whole and starts afresh, and either way the save written next reads back
// after the game starts again.
#include "FuzzCheck.h"

#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Setting a file aside is logged; a million such lines would drown the fuzzer's own.
    eng::Log::setSink([](const std::string&, const std::string&) {});
    folder = fs::temp_directory_path() / ("ink-fuzz-save-" + std::to_string(::getpid()));
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path file = folder / eng::KeyValueStore::kFileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    auto* store = eng::KeyValueStore::getInstance();
    const bool opened = store->open(folder.string());
    FUZZ_CHECK(opened);
    FUZZ_CHECK(store->getFilePath() == file.string());
    const std::string aside = store->getSetAsidePath();
    if (!aside.empty()) {
        // Set aside whole, byte for byte, never deleted.
        FUZZ_CHECK(fs::file_size(aside, ec) == size);
    }
    // Every value the file held reads as something, whatever its type.
    store->setInt("GameCoin", store->getInt("GameCoin") + 5);
    const int coins = store->getInt("GameCoin");
    store->setString("TempItem", "Item2");
    FUZZ_CHECK(store->flush());
    store->close();

    FUZZ_CHECK(store->open(folder.string()));
    FUZZ_CHECK(store->getSetAsidePath().empty());
    FUZZ_CHECK(store->getInt("GameCoin") == coins);
    FUZZ_CHECK(store->getString("TempItem") == "Item2");
    store->close();
    return 0;
}
