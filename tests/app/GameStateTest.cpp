#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "AppFixture.h"
#include "app/AppConfig.h"
#include "app/ContentTables.h"
#include "app/GameState.h"

namespace {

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
        for (int n = 1; n <= c.count; ++n) EXPECT_GT(std::strlen(c.table[n]), 0u) << "entry " << n;
    }
}

TEST(ContentTables, LetterAndNumberCategoriesAndSentencesLineUp)
{
    EXPECT_STREQ("ALPHABET", tattooCategory[kAlphabetCategory]);
    EXPECT_STREQ("NUMBER", tattooCategory[kNumberCategory]);
    EXPECT_STREQ("DRAGON", tattooCategory[27]);
    EXPECT_STREQ("SPARROW", tattooCategory[73]);  // the category a fresh process starts with
    EXPECT_STREQ("NECK", bodyPart[12]);
    EXPECT_STREQ("I want to my neck tattooed.", CustomerBodyPart[12]);
    EXPECT_STREQ("My Calf.", CustomerBodyPart[5]);
    EXPECT_STREQ("GREY", CustomerTattooColor[7]);
}

class Coins : public AppFixture {};

TEST_F(Coins, SpendingAndEarningPersistAndFlush)
{
    struct Step {
        bool earn;
        int amount;
        int balance;
    };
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
    DECCoin(INT_MIN);  // negating INT_MIN must not overflow either
    EXPECT_EQ(0, getCoin());
}

TEST_F(Coins, UnlocksAndExtraCoinUseTheirKeys)
{
    EXPECT_FALSE(getSeasonUnlock(2));
    setSeasonUnlock(2);
    EXPECT_TRUE(getSeasonUnlock(2));
    EXPECT_TRUE(store().getBool("SeasonUnlock2"));
    EXPECT_FALSE(getSeasonUnlock(3));

    setLevelUnlock(3, 21);
    EXPECT_TRUE(store().getBool("LevelUnlocked_3_21"));
    EXPECT_TRUE(getLevelUnlock(3, 21));
    EXPECT_FALSE(getLevelUnlock(3, 2));
    EXPECT_FALSE(getLevelUnlock(2, 21));

    ExtraCoinVarTrue();
    EXPECT_TRUE(isExtraCoinGive());
    ExtraCoinVarReset();
    EXPECT_FALSE(isExtraCoinGive());
    EXPECT_TRUE(store().hasKey("ExtraCoin"));
}

TEST(AppConfigFile, ParsesKeysCommentsAndBlanks)
{
    AppConfig config = AppConfig::parse(
        "# comment\n\n  access_pass_phrase =  a1!b2@c3#d4$e \r\n"
        "privacy_policy_url=https://example.com/p?x=1\nunknown = 3\nno equals sign here\n"
        "app_page_url = https://example.com/app\n");
    EXPECT_TRUE(config.loaded);
    EXPECT_EQ("a1!b2@c3#d4$e", config.accessPassPhrase);
    EXPECT_EQ("https://example.com/p?x=1", config.privacyPolicyUrl);  // '=' inside the value is kept
    EXPECT_EQ("https://example.com/app", config.appPageUrl);
    EXPECT_EQ("", config.developerPageUrl);
}

class ShippedConfig : public AppFixture {};

TEST_F(ShippedConfig, IsFoundThroughTheSearchPathsOnceThereIsOne)
{
    AppConfig::reload();
    EXPECT_FALSE(AppConfig::get().loaded);  // not found yet; looked for again next time
    eng::FileUtils::getInstance()->addSearchPath(INK_CONFIG_DIR);
    AppConfig config = AppConfig::get();
    EXPECT_TRUE(config.loaded);
    EXPECT_EQ(13u, config.accessPassPhrase.size());
    EXPECT_EQ(0u, config.privacyPolicyUrl.rfind("https://", 0));
    EXPECT_EQ(0u, config.developerPageUrl.rfind("https://", 0));
    EXPECT_EQ(0u, config.appPageUrl.rfind("https://", 0));
    AppConfig::reload();
}

}  // namespace
