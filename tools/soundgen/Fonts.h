// The three fonts the game names, taken from Debian font packages and installed under the game's names.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct FontDef {
    const char* file;      // the name the game asks for
    const char* package;   // Debian package that provides it
    const char* source;    // the face inside that package
    const char* why;
};

const std::vector<FontDef>& fontTable();

// The licences file listing each font's package and copyright text. `docRoot` holds <package>/copyright.
// Empty when a copyright file is missing.
std::string fontLicences(const std::string& docRoot);

}  // namespace soundgen
