/*
 * Finds the asset file names written in C++ source and turns numbered name patterns into the files
 * they stand for. assetLiterals() picks the string literals with an asset extension out of the
 * text. expandAssetPattern() takes one such literal and fills its placeholders from a fixed table
 * of ranges, so a new pattern needs a row there before it can be expanded.
 */
#include "AssetNameScanner.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Both ends are included: {0, 9} stands for ten values.
struct Range {
  int first, last;
};
// One alternative: a range for each placeholder, in order.
using Ranges = std::vector<Range>;

// The key is the literal exactly as the source spells it, so SideCharacter%d_1.png needs its own
// row although SideCharacter%d_%d.png covers the same files.
const std::map<std::string, std::vector<Ranges>>& patternTable() {
  static const Ranges designs = {{1, 87}, {0, 9}};
  // Two alternatives, because the second range depends on the first number: 1 goes with 0 to 25,
  // 52 with 0 to 9. That makes 26 * 5 + 10 * 5 = 180 names.
  static const std::vector<Ranges> lettersAndDigits = {{{1, 1}, {0, 25}, {0, 4}}, {{52, 52}, {0, 9}, {0, 4}}};
  static const std::map<std::string, std::vector<Ranges>> table = {
      {"SideCharacter%d_%d.png", {{{1, 6}, {1, 8}}}},
      {"FrontCharacter%d_%d.png", {{{1, 6}, {1, 8}}}},
      {"BackCharacter%d_%d.png", {{{1, 6}, {1, 8}}}},
      {"SideCharacter%d_1.png", {{{1, 6}}}},
      {"SideCharacter%d_2.png", {{{1, 6}}}},
      {"SideCharacter%d_8.png", {{{1, 6}}}},
      {"FrontCharacter%d_1.png", {{{1, 6}}}},
      {"FrontCharacter%d_2.png", {{{1, 6}}}},
      {"FrontCharacter%d_8.png", {{{1, 6}}}},
      {"BackCharacter%d_1.png", {{{1, 6}}}},
      {"BackCharacter%d_2.png", {{{1, 6}}}},
      {"BackCharacter%d_8.png", {{{1, 6}}}},
      {"SideCharIdle%d_%d.png", {{{1, 6}, {1, 2}}}},
      {"SideCharIdle%d_1.png", {{{1, 6}}}},
      {"SideCharIdle%d_2.png", {{{1, 6}}}},
      {"FrontSittingCharIdle%d_%d.png", {{{1, 6}, {1, 3}}}},
      {"FrontSittingCharIdle%d_1.png", {{{1, 6}}}},
      {"FrontSittingCharIdle%d_2.png", {{{1, 6}}}},
      {"FrontSittingCharIdle%d_3.png", {{{1, 6}}}},
      {"AP_Artist_Front_Char%d.png", {{{1, 3}}}},
      {"AP_Artist_Side_Char%d.png", {{{1, 3}}}},
      {"BodyPart4Girl0%d_%d.png", {{{1, 6}, {0, 16}}}},
      {"BlueLineSticker%d_%d.png", {designs}},
      {"DarkLineSticker%d_%d.png", {designs}},
      {"BlackLineSticker%d_%d.png", {designs}},
      {"BlueLineSticker%d_%d_%d.png", lettersAndDigits},
      {"DarkLineSticker%d_%d_%d.png", lettersAndDigits},
      {"BlackLineSticker%d_%d_%d.png", lettersAndDigits},
      {"CategoryName%d_%d.png", {{{1, 4}, {1, 15}}}},
      {"CategoryTitle%d.png", {{{1, 4}}}},
      {"ColorThumb%d.png", {{{1, 8}}}},
      {"ShadeThumb%d_%d.png", {{{1, 8}, {1, 10}}}},
      {"ShadeThumb1_%d.png", {{{1, 10}}}},
      {"HintCharacter%d.png", {{{1, 6}}}},
      {"TalkingPopup_Character%d.png", {{{0, 6}}}},
      {"LevelBook_BookPage%d.png", {{{1, 1}}}},
      {"MainLevelScreen%d.png", {{{1, 4}}}},
      {"SubLevelScreen%d.png", {{{1, 20}}}},
      {"PurCoin_Popup%d.png", {{{1, 1}}}},
      {"RateUs_Btn%d.png", {{{2, 2}}}},
      {"RateUs_Star%d.png", {{{1, 5}}}},
      {"PinchPointer0%d.png", {{{1, 2}}}},
      {"StickerWhitePaper%d.png", {{{0, 3}}}},
  };
  return table;
}

// "%%" prints a plain percent sign, so it is skipped as a pair and not counted.
int placeholders(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '%') {
      if (s[i + 1] == '%') ++i;
      else ++n;
    }
  return n;
}

// values must hold one number for each placeholder, from one to three; expandAssetPattern() checks
// the match before it gets here.
std::string format(const std::string& pattern, const std::vector<int>& values) {
  char buf[512];
  switch (values.size()) {
    case 1: std::snprintf(buf, sizeof buf, pattern.c_str(), values[0]); break;
    case 2: std::snprintf(buf, sizeof buf, pattern.c_str(), values[0], values[1]); break;
    default: std::snprintf(buf, sizeof buf, pattern.c_str(), values[0], values[1], values[2]); break;
  }
  return buf;
}

// Picks a value for one placeholder and recurses for the rest, so the last one changes fastest:
// {1, 6}, {1, 8} gives 1_1, 1_2 and so on up to 6_8, 48 names. values is back to its old length on
// return.
void expand(const std::string& pattern, const Ranges& r, std::vector<int>& values, std::vector<std::string>& out) {
  if (values.size() == r.size()) {
    out.push_back(format(pattern, values));
    return;
  }
  const Range& next = r[values.size()];
  for (int v = next.first; v <= next.last; ++v) {
    values.push_back(v);
    expand(pattern, r, values, out);
    values.pop_back();
  }
}

}  // namespace

std::vector<std::string> assetLiterals(const std::string& src) {
  // Comments and character literals are skipped, so that a name mentioned in prose is not taken for
  // one the game loads and a quote character does not open a string.
  static const char* const exts[] = {".png", ".PNG", ".mp3", ".plist", ".ttf", ".TTF"};
  std::vector<std::string> out;
  const size_t n = src.size();
  size_t i = 0;
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (src[i] == '\'') {
      for (++i; i < n && src[i] != '\'' && src[i] != '\n'; ++i)
        if (src[i] == '\\') ++i;
      ++i;
    } else if (src[i] == '"') {
      std::string lit;
      // A newline ends an unclosed literal, so a stray quote costs at most the rest of its line.
      for (++i; i < n && src[i] != '"' && src[i] != '\n'; ++i) {
        if (src[i] == '\\' && i + 1 < n) ++i;
        lit += src[i];
      }
      ++i;
      for (const char* e : exts) {
        const size_t len = std::char_traits<char>::length(e);
        // The name must be longer than the extension, so a bare ".png" is left out. Case counts,
        // hence the two spellings of some extensions.
        if (lit.size() > len && lit.compare(lit.size() - len, len, e) == 0) {
          out.push_back(lit);
          break;
        }
      }
    } else {
      ++i;
    }
  }
  return out;
}

// A name without placeholders comes back alone. nullopt means the table has no row for the
// pattern, or one whose number of ranges differs from the placeholders.
std::optional<std::vector<std::string>> expandAssetPattern(const std::string& pattern) {
  if (placeholders(pattern) == 0) return std::vector<std::string>{pattern};
  auto it = patternTable().find(pattern);
  if (it == patternTable().end()) return std::nullopt;
  std::vector<std::string> out;
  for (const Ranges& r : it->second) {
    if (static_cast<int>(r.size()) != placeholders(pattern)) return std::nullopt;
    std::vector<int> values;
    expand(pattern, r, values, out);
  }
  return out;
}

// The map keeps its keys sorted, so the patterns come out in that order.
std::vector<std::string> knownAssetPatterns() {
  std::vector<std::string> out;
  for (const auto& [k, v] : patternTable()) out.push_back(k);
  return out;
}
