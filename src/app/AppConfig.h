// Settings shipped with the game in "app.cfg" (found through the file search paths): the pages the game
// opens and the pass phrase the host may ask for. Nothing of this is written in the code itself.
#pragma once

#include <string>

struct AppConfig {
    static constexpr const char* kFileName = "app.cfg";

    std::string accessPassPhrase;
    std::string privacyPolicyUrl;
    std::string developerPageUrl;
    std::string appPageUrl;
    bool loaded = false;  // false: no configuration file was found (every value is empty)

    // The configuration, read on first use. A missing file is looked for again on the next call, since
    // the search paths may not be set yet when something first asks. Safe from any thread.
    static AppConfig get();
    // Forgets what was read, so the next get() reads the file again.
    static void reload();

    // "key = value" lines; '#' starts a comment line; unknown keys are ignored; surrounding blanks trimmed.
    static AppConfig parse(const std::string& text);
};
