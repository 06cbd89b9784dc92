// The gallery's picture names, made from a clock and a customer the game may get wrong: any moment and any
// customer or body part number gives one plain file name in the gallery folder, and every numbered copy
// of a name is a name of its own.
#include "FuzzCheck.h"

#include "drawing/TattooGallery.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
void checkPlainName(const std::string& name) {
    FUZZ_CHECK(!name.empty() && name.size() < 256);
    FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\0') == std::string::npos);
    FUZZ_CHECK(name[0] != '.');
    FUZZ_CHECK(!TattooGallery::IsPartialName(name));
    FUZZ_CHECK(endsWith(name, ".png"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t when = 0;
    int32_t character = 0, bodyPart = 0;
    uint16_t copies = 0;
    if (size < sizeof when + sizeof character + sizeof bodyPart + sizeof copies) return 0;
    std::memcpy(&when, data, sizeof when);
    std::memcpy(&character, data + 8, sizeof character);
    std::memcpy(&bodyPart, data + 12, sizeof bodyPart);
    std::memcpy(&copies, data + 16, sizeof copies);
    const std::string name = TattooGallery::FileName(static_cast<std::time_t>(when), character, bodyPart);
    checkPlainName(name);

    std::set<std::string> seen;
    const int upTo = 1 + copies % 1000;
    for (int n = 1; n <= upTo; ++n) {
        const std::string numbered = TattooGallery::NumberedName(name, n);
        checkPlainName(numbered);
        FUZZ_CHECK(seen.insert(numbered).second);
    }
    // Whatever name a caller hands over, its numbered copies stay in the folder and stay distinct.
    const std::string given(reinterpret_cast<const char*>(data) + 18, size - 18);
    if (given.find('/') == std::string::npos && !given.empty()) {
        FUZZ_CHECK(TattooGallery::NumberedName(given, 1) == given);
        const std::string second = TattooGallery::NumberedName(given, 2);
        FUZZ_CHECK(second != given && second.find('/') == std::string::npos);
        FUZZ_CHECK(TattooGallery::NumberedName(given, 3) != second);
    }
    return 0;
}
