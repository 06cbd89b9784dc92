/*
 * Turns "key = value" text into settings in two layers, the compiled-in text first and the file
 * over it, and caches the result behind one mutex. get() fills the cache in two steps: g_read
 * marks the built-in layer as present, while g_config.loaded turns true only once the file has
 * been parsed. Until then each call to get() checks for the file again, and callers receive a
 * copy.
 */
#include "app/AppConfig.h"

#include <mutex>
#include <sstream>

#include "engine/base/FileUtils.h"

namespace {
std::mutex g_mutex;
AppConfig g_config;
bool g_read = false;

// config/app.cfg as it stood when the library was built.
constexpr const char* kBuiltInText =
#include "AppConfigDefaults.inc"
    ;

std::string trim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}
}  // namespace

AppConfig AppConfig::parse(const std::string& text, const AppConfig& base)
{
    AppConfig config = base;
    config.loaded = true;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string content = trim(line);
        if (content.empty() || content[0] == '#') continue;
        // Only the first '=' splits the line, so a value may contain more of them: "app_page_url =
        // x?id=5" gives "x?id=5".
        size_t eq = content.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(content.substr(0, eq));
        std::string value = trim(content.substr(eq + 1));
        if (key == "access_pass_phrase") config.accessPassPhrase = value;
        else if (key == "privacy_policy_url") config.privacyPolicyUrl = value;
        else if (key == "developer_page_url") config.developerPageUrl = value;
        else if (key == "app_page_url") config.appPageUrl = value;
    }
    return config;
}

AppConfig AppConfig::builtIn()
{
    AppConfig config = parse(kBuiltInText);
    // parse() sets loaded for whatever text it is given; clearing it here keeps get() looking for
    // the file.
    config.loaded = false;
    return config;
}

AppConfig AppConfig::get()
{
    std::lock_guard lock(g_mutex);
    if (!g_read) {
        g_config = builtIn();
        g_read = true;
    }
    if (!g_config.loaded) {
        auto* files = eng::FileUtils::getInstance();
        if (files->isFileExist(kFileName)) g_config = parse(files->getStringFromFile(kFileName), builtIn());
    }
    return g_config;
}

void AppConfig::reload()
{
    std::lock_guard lock(g_mutex);
    g_config = AppConfig{};
    g_read = false;
}
