// The settings file as a damaged or hand-edited copy may hold it: every value read is trimmed, and a
// value the file does not set keeps the default it was laid over.
#include "FuzzCheck.h"

#include "app/AppConfig.h"

#include <cstdint>
#include <string>

namespace {
bool trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    return s.empty() || (std::string(blanks).find(s.front()) == std::string::npos &&
                         std::string(blanks).find(s.back()) == std::string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const AppConfig config = AppConfig::parse(text);
    for (const std::string* value : {&config.accessPassPhrase, &config.privacyPolicyUrl, &config.developerPageUrl,
                                     &config.appPageUrl})
        FUZZ_CHECK(trimmed(*value));
    return 0;
}
