// Settings shipped with the game in "app.cfg": the pages the game opens and the pass phrase the host may
// ask for. The file as it was at build time is compiled in as the defaults, so every value is there as
// soon as the library is loaded; the shipped copy, once found through the file search paths, overrides
// them key by key. Nothing of this is written in the code itself.
#pragma once

#include <string>

struct AppConfig {
    static constexpr const char* kFileName = "app.cfg";

    std::string accessPassPhrase;
    std::string privacyPolicyUrl;
    std::string developerPageUrl;
    std::string appPageUrl;
    bool loaded = false;  // true once a file was read over the values (for get(): the shipped "app.cfg")

    // The built-in defaults with the shipped file laid over them, read on first use. A file not found
    // yet is looked for again on the next call, since the search paths may not be set when something
    // first asks (a host calling in right after loading the library). Safe from any thread.
    static AppConfig get();
    // The configuration compiled into the library.
    static AppConfig builtIn();
    // Forgets what was read, so the next get() reads the file again.
    static void reload();

    // "key = value" lines over `base`; '#' starts a comment line; unknown keys are ignored; surrounding
    // blanks trimmed; a key the text does not set keeps its value from `base`.
    static AppConfig parse(const std::string& text, const AppConfig& base);
    static AppConfig parse(const std::string& text) { return parse(text, AppConfig{}); }
};
