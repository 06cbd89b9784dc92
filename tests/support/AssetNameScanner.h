// Finds the asset names a piece of game source can form: string literals naming a picture, sound,
// particle file or font, and the printf-style patterns among them, expanded over their ranges.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// String literals of `source` that end in an asset extension, in order of appearance.
std::vector<std::string> assetLiterals(const std::string& source);

// Every name a pattern stands for, or nothing when its ranges are unknown. A name without
// placeholders stands for itself.
std::optional<std::vector<std::string>> expandAssetPattern(const std::string& pattern);

// The patterns with known ranges (those the game's screens use).
std::vector<std::string> knownAssetPatterns();

// What the game's own code names: every literal of every .cpp and .h below a source folder, patterns
// expanded over their ranges.
struct GameSourceNames {
  size_t filesRead = 0;
  std::set<std::string> names;
  // A literal whose ranges are unknown, as "FILE: \"LITERAL\"".
  std::vector<std::string> unexpanded;

  // The names with this ending (".mp3", ".plist", ...).
  std::set<std::string> endingIn(const std::string& extension) const;
};
GameSourceNames scanGameSource(const std::filesystem::path& sourceDir);
