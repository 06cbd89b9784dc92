// The save's typed reads: a value of any type, written as any type, read back as every type, written
// back as the text it reads as, and read again after the file is closed and reopened.
#include "FuzzCheck.h"

#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string g_dir;

template <typename T>
T take(const uint8_t*& data, size_t& size) {
    T value{};
    const size_t n = std::min(sizeof(T), size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// Every typed read, so the sanitizers see each conversion of whatever is stored.
void readEveryWay(const eng::KeyValueStore& store, const std::string& key) {
    (void)store.getInt(key, -7);
    (void)store.getBool(key, true);
    const float f = store.getFloat(key, 0.5f);
    (void)f;
    (void)store.getString(key, "none");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setSink([](const std::string&, const std::string&) {});
    // The save is closed and reopened for every input: in memory-backed /dev/shm that costs no disk syncs.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    g_dir = (base / ("ink-fuzz-store-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(g_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kind = take<uint8_t>(data, size) % 4;
    // The key is part of the input too: text up to the first zero byte.
    const size_t keyLength = std::min<size_t>(strnlen(reinterpret_cast<const char*>(data), size), 64);
    const std::string key(reinterpret_cast<const char*>(data), keyLength);
    data += std::min(size, keyLength + 1);
    size -= std::min(size, keyLength + 1);

    auto* store = eng::KeyValueStore::getInstance();
    FUZZ_CHECK(store->open(g_dir));
    switch (kind) {
    case 0: store->setInt(key, take<int32_t>(data, size)); break;
    case 1: store->setBool(key, take<uint8_t>(data, size) & 1); break;
    case 2: store->setFloat(key, take<float>(data, size)); break;
    default: store->setString(key, std::string(reinterpret_cast<const char*>(data), size)); break;
    }
    readEveryWay(*store, key);

    // Whatever the value reads as in text, written back as text, reads as the same number and flag (a
    // flag's text, "true" or "false", is a flag only and reads as no number).
    const std::string text = store->getString(key);
    const int asInt = store->getInt(key, 11);
    const bool asBool = store->getBool(key, true);
    const float asFloat = store->getFloat(key, 0.25f);
    const std::string copy = key + "#text";
    store->setString(copy, text);
    readEveryWay(*store, copy);
    FUZZ_CHECK(store->getBool(copy, true) == asBool);
    if (kind != 1) {
        FUZZ_CHECK(store->getInt(copy, 11) == asInt);
        const float copyFloat = store->getFloat(copy, 0.25f);
        FUZZ_CHECK(copyFloat == asFloat || (std::isnan(copyFloat) && std::isnan(asFloat)));
    }

    // What was in memory is what the file gives back.
    FUZZ_CHECK(store->flush());
    store->close();
    FUZZ_CHECK(store->open(g_dir));
    FUZZ_CHECK(store->getString(key) == text);
    FUZZ_CHECK(store->getString(copy) == text);
    FUZZ_CHECK(store->getInt(key, 11) == asInt);
    store->deleteKey(key);
    store->deleteKey(copy);
    store->close();
    return 0;
}
