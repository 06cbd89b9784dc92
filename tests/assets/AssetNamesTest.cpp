// Every asset name the game's code can form exists in the manifest, so that a missing picture or
// sound fails here rather than on a player's screen.
#include "AssetNameScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Names land in a set, so a name listed twice counts once and each lookup stays quick. A manifest
// that cannot be opened gives an empty set rather than an error, so both callers assert that it is
// not empty before they trust the result.
std::set<std::string> manifest() {
  std::set<std::string> names;
  std::ifstream in(std::string(INK_ASSET_DIR) + "/manifest.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

TEST(AssetNameScanner, FindsAssetLiteralsButNotCommentsOrOtherStrings) {
  // Being a raw string, the sample keeps its backslashes, and the scanner meets \" just as it
  // stands in a real source file. The lone '"' must be read as a character: taken for the start of
  // a string, it would swap inside and outside for the names after it.
  const std::string source = R"src(
    // "Commented.png" is not loaded
    /* nor "Blocked.mp3" */
    auto s = createSprite(this, "Setting_menu.png", 70, 954);
    char q = '"'; const char* t = "not an asset";
    sprintf(name, "SideCharacter%d_%d.png", c, f);
    playSFX("common tap.mp3"); label("\"quoted\" GROBOLD.ttf");
    load("SkyParticle.plist"); font("ARLRDBD.TTF");
  )src";
  // The comparison covers order and spelling too: escapes come back undone, so \"quoted\" yields
  // plain quotes, and the upper-case .TTF counts as an extension.
  EXPECT_EQ(assetLiterals(source),
            (std::vector<std::string>{"Setting_menu.png", "SideCharacter%d_%d.png", "common tap.mp3",
                                      "\"quoted\" GROBOLD.ttf", "SkyParticle.plist", "ARLRDBD.TTF"}));
}

TEST(AssetNameScanner, ReadsNamesJoinedFromPiecesAsPatterns) {
  struct Case {
    const char* source;
    std::vector<std::string> names;
  };
  // A std::to_string piece becomes %d whatever its argument holds, such as stars[i].n, and the two
  // arms of a ?: give separate names. The last case has joined strings but no extension, so it
  // yields nothing.
  const Case cases[] = {
      {R"(f = unlocked ? "SubLevelScreen" + std::to_string(level) + ".png" : "SubLS_Lock.png";)",
       {"SubLevelScreen%d.png", "SubLS_Lock.png"}},
      {R"(createSprite(b, "CategoryName" + std::to_string(s) + "_" + std::to_string(j) + ".png", at);)",
       {"CategoryName%d_%d.png"}},
      {R"(star = createSprite(b, "RateUs_Star" + std::to_string(stars[i].n) + ".png", kStars[n - 1]);)",
       {"RateUs_Star%d.png"}},
      // the start of the name is not in sight: it cannot be checked, so it must not pass as checked
      {R"(auto g = stem + ".mp3"; file += ".png"; h = a + "_1.png";)", {"%s.mp3", "%s.png", "%s_1.png"}},
      {R"(log("count " + std::to_string(n)); ++i; s = "x" + k;)", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(assetLiterals(c.source), c.names) << c.source;
}

TEST(AssetNameScanner, ExpandsPatternsOverTheirWholeRange) {
  struct Case {
    const char* pattern;
    size_t count;
    const char* first;
    const char* last;
  };
  // The counts are the sizes of the ranges: 6 * 8 = 48, 6 * 17 = 102 with the second number from 0
  // to 16, and 87 * 10 = 870. The dark-line designs are no plain product, as the middle range
  // depends on the first number: 26 for 1 and 10 for 52, each in 5 variants, so (26 + 10) * 5 =
  // 180.
  const Case cases[] = {
      {"SideCharacter%d_%d.png", 48, "SideCharacter1_1.png", "SideCharacter6_8.png"},
      {"BodyPart4Girl0%d_%d.png", 102, "BodyPart4Girl01_0.png", "BodyPart4Girl06_16.png"},
      {"BlackLineSticker%d_%d.png", 870, "BlackLineSticker1_0.png", "BlackLineSticker87_9.png"},
      {"DarkLineSticker%d_%d_%d.png", 180, "DarkLineSticker1_0_0.png", "DarkLineSticker52_9_4.png"},
      {"TalkingPopup_Character%d.png", 7, "TalkingPopup_Character0.png", "TalkingPopup_Character6.png"},
      {"Splash.png", 1, "Splash.png", "Splash.png"},
  };
  for (const Case& c : cases) {
    auto names = expandAssetPattern(c.pattern);
    // Stops the test here, as the lines below dereference the optional.
    ASSERT_TRUE(names) << c.pattern;
    EXPECT_EQ(names->size(), c.count) << c.pattern;
    EXPECT_EQ(names->front(), c.first) << c.pattern;
    EXPECT_EQ(names->back(), c.last) << c.pattern;
  }
  // An unknown pattern gives no value instead of an empty list, so a caller can tell unknown
  // ranges from a pattern without names.
  EXPECT_FALSE(expandAssetPattern("Unheard%d.png"));
}

TEST(AssetNames, EveryPatternTheScreensUseIsGeneratedOverItsWholeRange) {
  const std::set<std::string> have = manifest();
  ASSERT_FALSE(have.empty()) << "no manifest in " << INK_ASSET_DIR;
  // Gathered over all patterns before the check, so that one failure tells the full number
  // missing.
  std::vector<std::string> missing;
  for (const std::string& p : knownAssetPatterns()) {
    const auto names = expandAssetPattern(p);
    ASSERT_TRUE(names) << p;
    for (const std::string& name : *names)
      if (!have.count(name)) missing.push_back(name);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << (missing.empty() ? "" : missing.front());
}

TEST(AssetNames, EveryNameInTheGameSourceIsInTheManifest) {
  const std::set<std::string> have = manifest();
  ASSERT_FALSE(have.empty()) << "no manifest in " << INK_ASSET_DIR;
  const GameSourceNames game = scanGameSource(std::filesystem::path(INK_SOURCE_DIR) / "src");
  // A wrong folder, or a scanner that stopped recognising the game's calls, would find next to nothing
  // and pass: the screens name far more than this.
  EXPECT_GE(game.filesRead, 40u);
  EXPECT_GE(game.names.size(), 1000u);
  // Starts from the names the scan could not expand, so a pattern with unknown ranges fails the
  // test instead of dropping out of it unnoticed.
  std::vector<std::string> problems = game.unexpanded;
  for (const std::string& n : game.names)
    if (!have.count(n)) problems.push_back("\"" + n + "\" is not generated");
  std::ostringstream msg;
  // Prints at most 30 problems to keep the message readable; the count in front of them is still
  // the full one.
  for (size_t i = 0; i < std::min<size_t>(problems.size(), 30); ++i) msg << problems[i] << "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << msg.str();
}

}  // namespace
