// Finds the asset names a piece of game source can form: string literals naming a picture, sound,
// particle file or font, and the printf-style patterns among them, expanded over their ranges.
#pragma once

#include <optional>
#include <string>
#include <vector>

// String literals of `source` that end in an asset extension, in order of appearance.
std::vector<std::string> assetLiterals(const std::string& source);

// Every name a pattern stands for, or nothing when its ranges are unknown. A name without
// placeholders stands for itself.
std::optional<std::vector<std::string>> expandAssetPattern(const std::string& pattern);

// The patterns with known ranges (those the game's screens use).
std::vector<std::string> knownAssetPatterns();
