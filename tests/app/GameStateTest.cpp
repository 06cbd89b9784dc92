/*
 * Checks the game's constant text tables, its global variables, the saved coins and unlocks, and
 * the parsing of the config text. The table tests only read, while the globals test turns the
 * scalars into text and holds both a snapshot from program start and the state after
 * ResetGameGlobals() against one expected list. The coin and unlock tests go through the game's
 * own functions and then look into the store, so they pin the key names as well as the results.
 * Globals and the held config belong to the whole process, so the tests that touch them put them
 * into a known state themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "app/AppConfig.h"
#include "app/ContentTables.h"
#include "app/GameState.h"

namespace {

// The tables are numbered from 1, so count is the highest valid index as well as the number of
// entries. Index 0 is not looked at.
struct TableCase {
    const char* name;
    const char* const* table;
    int count;
    const char* first;
    const char* last;
};

// Every numbered entry is filled (a table one short would leave its last entry empty) and the ends sit
// on the right numbers.
TEST(ContentTables, EveryNumberHasItsText)
{
    const TableCase cases[] = {
        {"charName", charName, kCharacterCount, "Bruno", "Daziy"},
        {"bodyPart", bodyPart, kBodyPartCount, "ANKLE", "WRIST"},
        {"CustomerBodyPart", CustomerBodyPart, kBodyPartCount, "I want to have a tattoo on my ankle.",
         "I want my wrist tattooed."},
        {"CustomerTattooColor", CustomerTattooColor, kTattooColorCount, "BLUE", "PINK"},
        {"tattooCategory", tattooCategory, kCategoryCount, "ALPHABET", "WOLF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.first, c.table[1]);
        EXPECT_STREQ(c.last, c.table[c.count]);
        // The upper bound is inclusive: with numbering from 1, table[count] is the last entry, not
        // one past the end.
        for (int n = 1; n <= c.count; ++n) EXPECT_GT(std::strlen(c.table[n]), 0u) << "entry " << n;
    }
}

// A body part and the customer's sentence about it share one number, as 12 does for the neck. An
// entry inserted into just one of the two tables would shift every later pair, which the ends
// alone need not reveal.
TEST(ContentTables, LetterAndNumberCategoriesAndSentencesLineUp)
{
    EXPECT_STREQ("ALPHABET", tattooCategory[kAlphabetCategory]);
    EXPECT_STREQ("NUMBER", tattooCategory[kNumberCategory]);
    EXPECT_STREQ("DRAGON", tattooCategory[27]);
    EXPECT_STREQ("SPARROW", tattooCategory[73]);  // the category a fresh process starts with
    EXPECT_STREQ("NECK", bodyPart[12]);
    EXPECT_STREQ("I want my neck tattooed.", CustomerBodyPart[12]);
    EXPECT_STREQ("My Calf.", CustomerBodyPart[5]);
    EXPECT_STREQ("GREY", CustomerTattooColor[7]);
}

// Every screen reads these by name; a wrong type or starting value would show up far from here.
static_assert(std::is_same_v<decltype(WhichCharacter), int> && std::is_same_v<decltype(nextPrevCount), int[5]>);
// decltype of a plain name gives its declared type and is_same_v allows no conversion, so a bool
// turned into an int stops the build here instead of passing silently.
static_assert(std::is_same_v<decltype(TattooDone), bool> && std::is_same_v<decltype(isHintRunning), bool>);
static_assert(std::is_same_v<decltype(isIphone5), bool> && std::is_same_v<decltype(BtnScaleY), float>);
static_assert(std::is_same_v<decltype(TagSFX), unsigned> && std::is_same_v<decltype(MSParObj), ParticleSetup*>);
static_assert(std::is_same_v<decltype(FullAdClosed), bool> && std::is_same_v<decltype(ScalePixels), float>);
static_assert(std::is_same_v<decltype(MoreAppImgUrl), std::vector<std::string>> &&
              std::is_same_v<decltype(MoreAppExtras), std::vector<int>>);

// The scalar globals as text, so that the values at process start and after a reset compare as tables.
std::vector<std::pair<std::string, std::string>> globalsNow()
{
    // Booleans become words, so they can't be mistaken for 0 and 1. Floats come out with six
    // decimals, which is why the expected list spells 1 as "1.000000".
    auto i = [](int v) { return std::to_string(v); };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto f = [](float v) { return std::to_string(v); };
    std::string pages;
    // The five page counters are run together without separators: untouched they read "00000", and
    // with the last one set to 1 they read "00001".
    for (int page : nextPrevCount) pages += std::to_string(page);
    // The vectors are compared entry by entry, so the order here must match the expected list; a
    // new global goes into both at the same place. MSParObj is reduced to whether it is set, and
    // the five MoreApp lists to the sum of their sizes, which is 0 only when all five are empty.
    return {
        {"WhichCharacter", i(WhichCharacter)}, {"SelectedBodyPart", i(SelectedBodyPart)},
        {"SelectedCategory", i(SelectedCategory)}, {"SelectedColor1", i(SelectedColor1)},
        {"SelectedColor2", i(SelectedColor2)}, {"SelectedColor3", i(SelectedColor3)},
        {"ColorPreference", i(ColorPreference)}, {"SelectedTattoo", i(SelectedTattoo)},
        {"WhichAlphabet", i(WhichAlphabet)}, {"SelectedAlphabet", i(SelectedAlphabet)},
        {"WhichNumber", i(WhichNumber)}, {"SelectedNumber", i(SelectedNumber)}, {"WhichSeason", i(WhichSeason)},
        {"WhichDay", i(WhichDay)}, {"nextPrevCount", pages}, {"charServeCount", i(charServeCount)},
        {"ServedCharacter", i(ServedCharacter)}, {"TattooDone", b(TattooDone)}, {"DeductCoin", i(DeductCoin)},
        {"isHintRunning", b(isHintRunning)}, {"music", i(music)}, {"effects", i(effects)},
        {"notifaction", i(notifaction)}, {"isIphone5", b(isIphone5)}, {"BtnScaleY", f(BtnScaleY)},
        {"I5_Height", i(I5_Height)}, {"Selected_Section", i(Selected_Section)}, {"TagSFX", i(int(TagSFX))},
        {"MSParObj", b(MSParObj != nullptr)}, {"isMoreAppShowFromService", b(isMoreAppShowFromService)},
        {"isshowFullAdAtLevelScreenFromService", b(isshowFullAdAtLevelScreenFromService)},
        {"FullAdClosed", b(FullAdClosed)}, {"ScalePixels", f(ScalePixels)}, {"MoreAppPath", MoreAppPath},
        {"MoreAppLists", i(int(MoreAppImgPath.size() + MoreAppImgUrl.size() + MoreAppBTNImgPath.size() +
                               MoreAppBTNImgUrl.size() + MoreAppExtras.size()))},
        {"MoreInterstitialDisplayRate", i(MoreInterstitialDisplayRate)},
        {"MoreInterstitialRefreshRate", i(MoreInterstitialRefreshRate)}, {"MoreBTNRefreshRate", i(MoreBTNRefreshRate)},
    };
}

// Taken while the test program starts, before any test has touched a global.
const auto kGlobalsAtStart = globalsNow();

TEST(Globals, StartAndResetToTheirLaunchValues)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"WhichCharacter", "2"}, {"SelectedBodyPart", "3"}, {"SelectedCategory", "73"}, {"SelectedColor1", "1"},
        {"SelectedColor2", "1"}, {"SelectedColor3", "1"}, {"ColorPreference", "0"}, {"SelectedTattoo", "2"},
        {"WhichAlphabet", "2"}, {"SelectedAlphabet", "2"}, {"WhichNumber", "2"}, {"SelectedNumber", "2"},
        {"WhichSeason", "1"}, {"WhichDay", "1"}, {"nextPrevCount", "00000"}, {"charServeCount", "1"},
        {"ServedCharacter", "0"}, {"TattooDone", "false"}, {"DeductCoin", "0"}, {"isHintRunning", "false"},
        {"music", "1"}, {"effects", "1"}, {"notifaction", "1"}, {"isIphone5", "false"},
        {"BtnScaleY", "1.000000"}, {"I5_Height", "0"}, {"Selected_Section", "0"}, {"TagSFX", "0"},
        {"MSParObj", "false"}, {"isMoreAppShowFromService", "false"},
        {"isshowFullAdAtLevelScreenFromService", "false"}, {"FullAdClosed", "false"},
        {"ScalePixels", "100.000000"}, {"MoreAppPath", ""}, {"MoreAppLists", "0"},
        {"MoreInterstitialDisplayRate", "3"}, {"MoreInterstitialRefreshRate", "3"}, {"MoreBTNRefreshRate", "3"},
    };
    // The snapshot is compared, not globalsNow(), because a test that ran earlier in this process
    // may already have changed the globals.
    EXPECT_EQ(expected, kGlobalsAtStart);

    // A played session changes most of them; the reset tests rely on brings them all back.
    WhichCharacter = SelectedBodyPart = SelectedCategory = SelectedColor1 = SelectedColor2 = SelectedColor3 = 9;
    // No expected value is 9, so a global that the reset forgets shows up as a difference.
    ColorPreference = SelectedTattoo = WhichAlphabet = SelectedAlphabet = WhichNumber = SelectedNumber = 9;
    WhichSeason = WhichDay = charServeCount = ServedCharacter = DeductCoin = music = effects = notifaction = 9;
    // Only the last element is changed, so a reset that stops before the end of the array is
    // noticed.
    nextPrevCount[4] = 1;
    TattooDone = isHintRunning = isIphone5 = isMoreAppShowFromService = true;
    isshowFullAdAtLevelScreenFromService = FullAdClosed = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;
    Selected_Section = 1;
    TagSFX = 7;
    ScalePixels = 5;
    MoreAppPath = "x";
    // One element in one list is enough to lift the MoreAppLists sum from 0 to 1.
    MoreAppExtras = {1};
    MoreInterstitialDisplayRate = MoreInterstitialRefreshRate = MoreBTNRefreshRate = 9;
    ResetGameGlobals();
    EXPECT_EQ(expected, globalsNow());
}

class Coins : public AppFixture {};

TEST_F(Coins, SpendingAndEarningPersistAndFlush)
{
    struct Step {
        bool earn;
        int amount;
        int balance;
    };
    // The steps build on each other from an empty balance: 0 + 100 = 100, 100 - 30 = 70, 70 - 100
    // = -30, -30 + 45 = 15. Spending more than there is isn't refused; the balance goes below
    // zero.
    const Step steps[] = {{true, 100, 100}, {false, 30, 70}, {false, 100, -30}, {true, 45, 15}};
    for (const auto& s : steps) {
        s.earn ? INCCoin(s.amount) : DECCoin(s.amount);
        EXPECT_EQ(s.balance, getCoin());
    }
    // Reopening the file shows what was written: every write went to disk at once.
    store().close();
    ASSERT_TRUE(store().open(dir_.path()));
    EXPECT_EQ(15, getCoin());
}

TEST_F(Coins, BalanceStopsAtTheEndsOfTheIntRange)
{
    saveInt(Key::GameCoin, INT_MAX - 5);
    INCCoin(10);
    EXPECT_EQ(INT_MAX, getCoin());
    saveInt(Key::GameCoin, INT_MIN + 5);
    DECCoin(10);
    EXPECT_EQ(INT_MIN, getCoin());
    // The balance is INT_MIN here, so the true result is INT_MIN - INT_MIN = 0, which is in range.
    // Replacing the amount by a clamped negation, INT_MAX, would end at -1 instead.
    DECCoin(INT_MIN);  // negating INT_MIN must not overflow either
    EXPECT_EQ(0, getCoin());
}

TEST_F(Coins, UnlocksAndExtraCoinUseTheirKeys)
{
    EXPECT_FALSE(getSeasonUnlock(2));
    setSeasonUnlock(2);
    EXPECT_TRUE(getSeasonUnlock(2));
    // Reading the raw key pins its spelling: after a rename, unlocks in existing saves would no
    // longer be found.
    EXPECT_TRUE(store().getBool("SeasonUnlock2"));
    EXPECT_FALSE(getSeasonUnlock(3));

    setLevelUnlock(3, 21);
    EXPECT_TRUE(store().getBool("LevelUnlocked_3_21"));
    EXPECT_TRUE(getLevelUnlock(3, 21));
    // 2 is the beginning of 21, and the line below changes the other number, so both numbers must
    // enter the key in full and in their own place.
    EXPECT_FALSE(getLevelUnlock(3, 2));
    EXPECT_FALSE(getLevelUnlock(2, 21));

    ExtraCoinVarTrue();
    EXPECT_TRUE(isExtraCoinGive());
    ExtraCoinVarReset();
    EXPECT_FALSE(isExtraCoinGive());
    // The reset stores false and leaves the key in the save.
    EXPECT_TRUE(store().hasKey("ExtraCoin"));
}

TEST(AppConfigFile, ParsesKeysCommentsAndBlanks)
{
    // One text covers a comment, a blank line, spaces around key and value, a carriage return
    // before the line feed, an unknown key and a line without '='. The odd lines are skipped and
    // don't keep loaded from becoming true.
    AppConfig config = AppConfig::parse(
        "# comment\n\n  access_pass_phrase =  a1!b2@c3#d4$e \r\n"
        "privacy_policy_url=https://example.com/p?x=1\nunknown = 3\nno equals sign here\n"
        "app_page_url = https://example.com/app\n");
    EXPECT_TRUE(config.loaded);
    // A '#' inside a value is kept, unlike the one that opens the comment line.
    EXPECT_EQ("a1!b2@c3#d4$e", config.accessPassPhrase);
    EXPECT_EQ("https://example.com/p?x=1", config.privacyPolicyUrl);  // '=' inside the value is kept
    EXPECT_EQ("https://example.com/app", config.appPageUrl);
    EXPECT_EQ("", config.developerPageUrl);
}

class ShippedConfig : public AppFixture {};

TEST_F(ShippedConfig, IsFoundThroughTheSearchPathsOnceThereIsOne)
{
    // The config is reached through static functions and outlives a test, so one loaded earlier
    // has to go before the "not found" check means anything.
    AppConfig::reload();
    EXPECT_FALSE(AppConfig::get().loaded);  // not found yet; looked for again next time
    eng::FileUtils::getInstance()->addSearchPath(INK_CONFIG_DIR);
    // There is no reload between the two get() calls: a failed search must not be remembered, or
    // the path added above would have no effect.
    AppConfig config = AppConfig::get();
    EXPECT_TRUE(config.loaded);
    EXPECT_EQ(13u, config.accessPassPhrase.size());
    // Searching backwards from position 0 can only match at position 0, so a result of 0 means
    // that the text starts with the prefix.
    EXPECT_EQ(0u, config.privacyPolicyUrl.rfind("https://", 0));
    EXPECT_EQ(0u, config.developerPageUrl.rfind("https://", 0));
    EXPECT_EQ(0u, config.appPageUrl.rfind("https://", 0));
    AppConfig::reload();
}

}  // namespace
