/*
 * Turns C++ source text into the set of asset file names it can load. assetLiterals scans the
 * characters and yields names or printf-style patterns, gluing `+` chains into one pattern;
 * expandAssetPattern looks a pattern up in a fixed table and writes out the names its ranges
 * allow. scanGameSource runs both over a source tree and sorts the results into names and literals
 * it could not expand. A pattern missing from the table is reported, not dropped, so new screens
 * with new patterns need a table entry.
 */
#include "AssetNameScanner.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Both ends are included: {2, 2} is the single value 2, {0, 9} is ten values.
struct Range {
  int first, last;
};
// One alternative: a range for each placeholder, in order.
using Ranges = std::vector<Range>;

// A function-local static is built on first use and lives until exit, so iterators taken from
// separate calls belong to the same map.
const std::map<std::string, std::vector<Ranges>>& patternTable() {
  // 87 * 10 = 870 names for each pattern that uses it.
  static const Ranges designs = {{1, 87}, {0, 9}};
  // Two alternatives, since the middle range depends on the first number: 1 goes with 0 to 25 (26
  // * 5 = 130 names), 52 with 0 to 9 (10 * 5 = 50), together 180.
  static const std::vector<Ranges> lettersAndDigits = {{{1, 1}, {0, 25}, {0, 4}}, {{52, 52}, {0, 9}, {0, 4}}};
  // Keys are matched by exact text, so "SideCharacter%d_1.png" needs its own entry beside
  // "SideCharacter%d_%d.png". An alternative must list one range per placeholder, and three is the
  // most that format can fill.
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
      {"DarkLineThumb%d_%d.png", {designs}},
      {"DarkLineThumb%d_%d_%d.png", lettersAndDigits},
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

int placeholders(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '%') {
      // "%%" prints a percent sign and takes no value; stepping over its second half keeps it from
      // being read as the start of a placeholder.
      if (s[i + 1] == '%') ++i;
      else ++n;
    }
  return n;
}

// The pattern is used as the printf format itself, so the number of values must equal its
// placeholders; expandAssetPattern checks that before it calls expand.
std::string format(const std::string& pattern, const std::vector<int>& values) {
  char buf[512];
  switch (values.size()) {
    case 1: std::snprintf(buf, sizeof buf, pattern.c_str(), values[0]); break;
    case 2: std::snprintf(buf, sizeof buf, pattern.c_str(), values[0], values[1]); break;
    default: std::snprintf(buf, sizeof buf, pattern.c_str(), values[0], values[1], values[2]); break;
  }
  return buf;
}

// Recursion with one level per placeholder: `values` holds the numbers chosen so far, and its size
// picks the next range. The last placeholder varies fastest, so {1, 6}, {1, 8} gives 1_1, 1_2 up
// to 1_8, then 2_1.
void expand(const std::string& pattern, const Ranges& r, std::vector<int>& values, std::vector<std::string>& out) {
  if (values.size() == r.size()) {
    out.push_back(format(pattern, values));
    return;
  }
  const Range& next = r[values.size()];
  for (int v = next.first; v <= next.last; ++v) {
    values.push_back(v);
    expand(pattern, r, values, out);
    // Restores `values` for the next number; otherwise its size would no longer match the
    // recursion level.
    values.pop_back();
  }
}

}  // namespace

namespace {

// With allowBare false, something must precede the extension: ".png" alone fails, "a.png" passes.
// The size test comes first because s.size() - len would wrap around for a shorter string.
bool endsWithAssetExtension(const std::string& s, bool allowBare) {
  static const char* const exts[] = {".png", ".PNG", ".mp3", ".plist", ".ttf", ".TTF"};
  for (const char* e : exts) {
    const size_t len = std::char_traits<char>::length(e);
    if ((s.size() > len || (allowBare && s.size() == len)) && s.compare(s.size() - len, len, e) == 0) return true;
  }
  return false;
}

// Reads the string literal whose opening quote is at i; returns its text and moves i past it.
std::string readLiteral(const std::string& src, size_t& i) {
  std::string lit;
  const size_t n = src.size();
  for (++i; i < n && src[i] != '"' && src[i] != '\n'; ++i) {
    // Keeps the escaped character and drops the backslash, so \" does not end the literal.
    if (src[i] == '\\' && i + 1 < n) ++i;
    lit += src[i];
  }
  ++i;
  return lit;
}

// The cast is needed because std::isspace is undefined for negative char values, which bytes of
// UTF-8 text can be.
size_t skipSpace(const std::string& src, size_t i) {
  while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
  return i;
}

// One operand of a `+` chain that is not a literal (say `std::to_string(level)`): up to the next
// `+`, comma, semicolon, closing bracket or conditional at its own nesting level.
size_t endOfOperand(const std::string& src, size_t i) {
  // In `std::to_string(a + b) + ".png"` the inner `+` is at depth 1 and passed over; the scan
  // stops at the second one.
  int depth = 0;
  const size_t n = src.size();
  while (i < n) {
    const char c = src[i];
    // Brackets, commas and plus signs inside a string must not affect the depth or end the
    // operand.
    if (c == '"') {
      readLiteral(src, i);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0) {
      if (c == '+' || c == ',' || c == ';' || c == '?') break;
      if (c == ':') {
        // `::` is part of a qualified name, while a single colon ends a branch of a conditional.
        if (i + 1 < n && src[i + 1] == ':') {
          i += 2;
          continue;
        }
        break;
      }
    }
    ++i;
  }
  return i;
}

// True when a `+` at i joins two operands (not `++` or `+=`).
bool joinsAt(const std::string& src, size_t i) {
  return i < src.size() && src[i] == '+' && (i + 1 >= src.size() || (src[i + 1] != '+' && src[i + 1] != '='));
}

}  // namespace

std::vector<std::string> assetLiterals(const std::string& src) {
  // Comments and character literals are skipped, so that a name mentioned in prose is not taken for
  // one the game loads and a quote character does not open a string. A name joined from pieces,
  // "SubLevelScreen" + std::to_string(level) + ".png", reads as "SubLevelScreen%d.png"; a name whose
  // start is not a literal reads as "%s..." so that it cannot pass unchecked.
  std::vector<std::string> out;
  const size_t n = src.size();
  size_t i = 0;
  size_t lastCode = std::string::npos;  // the last character that was neither space nor comment
  while (i < n) {
    // Comments leave lastCode alone, so a `+` followed by a comment and then a literal still
    // counts as a join.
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
      // Points at the closing quote, so the character literal '+' is not mistaken for a joining
      // plus.
      lastCode = i - 1;
    } else if (src[i] == '"') {
      // A plus just before this literal means the name began with something that is not a literal,
      // as in `prefix + ".png"`, which comes out as "%s.png".
      const bool afterJoin = lastCode != std::string::npos && src[lastCode] == '+' &&
                             (lastCode == 0 || (src[lastCode - 1] != '+'));
      std::string name = readLiteral(src, i);
      // Each round consumes one `+` and its operand. For "SubLevelScreen" + std::to_string(level)
      // + ".png" the first round appends "%d" and the second ".png".
      for (size_t k = skipSpace(src, i); joinsAt(src, k); k = skipSpace(src, i)) {
        k = skipSpace(src, k + 1);
        if (k < n && src[k] == '"') {
          size_t at = k;
          name += readLiteral(src, at);
          i = at;
        } else {
          const size_t end = endOfOperand(src, k);
          // No operand follows the plus; i still stands before it, and the outer loop carries on
          // from there.
          if (end == k) break;
          name += "%d";
          i = end;
        }
      }
      lastCode = i - 1;
      if (endsWithAssetExtension(name, true)) {
        // Passing with allowBare but failing without it means the text is nothing but an
        // extension, so its beginning is unknown even without a plus before it.
        const bool bare = !endsWithAssetExtension(name, false);
        out.push_back(afterJoin || bare ? "%s" + name : name);
      }
    } else {
      if (!std::isspace(static_cast<unsigned char>(src[i]))) lastCode = i;
      ++i;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> expandAssetPattern(const std::string& pattern) {
  if (placeholders(pattern) == 0) return std::vector<std::string>{pattern};
  auto it = patternTable().find(pattern);
  // Patterns starting with "%s" end here too, as no key in the table begins that way.
  if (it == patternTable().end()) return std::nullopt;
  std::vector<std::string> out;
  for (const Ranges& r : it->second) {
    // Guards format against reading values that were not supplied; one mismatched alternative
    // discards the whole result.
    if (static_cast<int>(r.size()) != placeholders(pattern)) return std::nullopt;
    std::vector<int> values;
    expand(pattern, r, values, out);
  }
  return out;
}

std::vector<std::string> knownAssetPatterns() {
  std::vector<std::string> out;
  // The map is ordered, so the patterns come out sorted.
  for (const auto& [k, v] : patternTable()) out.push_back(k);
  return out;
}

// The comparison is case-sensitive, so ".png" does not find names in ".PNG", and a name equal to
// the extension is left out.
std::set<std::string> GameSourceNames::endingIn(const std::string& extension) const {
  std::set<std::string> out;
  for (const std::string& n : names)
    if (n.size() > extension.size() && n.compare(n.size() - extension.size(), extension.size(), extension) == 0)
      out.insert(n);
  return out;
}

GameSourceNames scanGameSource(const std::filesystem::path& sourceDir) {
  GameSourceNames found;
  std::error_code error;
  // A missing folder gives an empty result with filesRead at 0, which lets a caller tell it from a
  // tree that names no assets.
  if (!std::filesystem::is_directory(sourceDir, error)) return found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceDir, error)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    // An empty file inserts nothing and sets the failbit of `text`; its string is then empty and
    // yields no literals.
    text << in.rdbuf();
    ++found.filesRead;
    for (const std::string& literal : assetLiterals(text.str())) {
      const auto names = expandAssetPattern(literal);
      if (!names) {
        found.unexpanded.push_back(entry.path().filename().string() + ": \"" + literal + "\"");
        continue;
      }
      // The set merges names found in several files or by overlapping patterns, whereas
      // `unexpanded` keeps repeats.
      found.names.insert(names->begin(), names->end());
    }
  }
  return found;
}
