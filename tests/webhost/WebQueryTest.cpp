/*
 * Checks how a page address becomes a desktop command line, and what the page is told to do for a
 * line of the game's trace. Query strings go through parseWebQuery, and the arguments it returns
 * are handed on to parseDesktopOptions, so the two parsers are held to the same option names and
 * forms. Errors are split between them: the query parser refuses unknown names, broken escapes and
 * bad step counts, while the values of desktop options are judged by the desktop parser.
 */
#include "WebQuery.h"

#include "DesktopOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct QueryCase {
    const char* search;
    std::vector<std::string> arguments;  // after the program name
    int steps;
};

class WebQueryParse : public testing::TestWithParam<QueryCase> {};

// The error is asserted first, because the arguments mean little after a refusal.
TEST_P(WebQueryParse, BecomesTheDesktopCommandLine) {
    const QueryCase& c = GetParam();
    const WebQuery q = parseWebQuery(c.search);
    ASSERT_EQ(q.error, "") << c.search;
    std::vector<std::string> expected{"ink-parlour"};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(q.arguments, expected);
    EXPECT_EQ(q.stepsPerFrame, c.steps);

    // What the page hands over, the desktop parser takes as it is.
    std::vector<const char*> argv;
    // The pointers borrow from q.arguments, so q must stay unchanged and alive until the desktop
    // parser returns.
    for (const std::string& a : q.arguments) argv.push_back(a.c_str());
    DesktopOptions options;
    std::string error;
    EXPECT_TRUE(parseDesktopOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
}

// The rows cover a missing question mark, a flag without a value, a flag turned off by 0, a plus
// sign and %20 both read as a space, and an empty pair between two ampersands.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WebQueryParse,
    testing::Values(QueryCase{"", {}, 1},
                    QueryCase{"?", {}, 1},
                    QueryCase{"?autoplay=2&seed=7&trace=1", {"--autoplay", "2", "--seed", "7", "--trace"}, 1},
                    QueryCase{"trace=1", {"--trace"}, 1},
                    QueryCase{"?trace=0&steps=8", {}, 8},
                    QueryCase{"?trace", {"--trace"}, 1},
                    QueryCase{"?now=2027-01-02%2010:30:00", {"--now", "2027-01-02 10:30:00"}, 1},
                    QueryCase{"?now=2027-01-02+10%3A30%3A00&&seed=1", {"--now", "2027-01-02 10:30:00", "--seed", "1"}, 1},
                    QueryCase{"?steps=64", {}, 64}));

// Step counts from 1 to 64 are accepted, so 0 and 65 sit just outside. The escapes fail in three
// ways: cut short, not hexadecimal, and standing in a name.
TEST(WebQuery, RefusesWhatItDoesNotUnderstand) {
    for (const char* search : {"?steps=0", "?steps=65", "?steps=2x", "?steps=", "?autoplai=1", "?trace=yes",
                               "?now=2027-01-02%2", "?now=%zz", "?%=1"}) {
        const WebQuery q = parseWebQuery(search);
        EXPECT_NE(q.error, "") << search;
    }
}

TEST(WebQuery, ABadValueOfADesktopOptionIsLeftToItsParser) {
    const WebQuery q = parseWebQuery("?seed=banana");
    ASSERT_EQ(q.error, "");
    std::vector<const char*> argv;
    for (const std::string& a : q.arguments) argv.push_back(a.c_str());
    DesktopOptions options;
    std::string error;
    EXPECT_FALSE(parseDesktopOptions(static_cast<int>(argv.size()), argv.data(), options, error));
    EXPECT_NE(error.find("seed"), std::string::npos) << error;
}

TEST(TraceEffect, SavesOnStoreWritesOffersFinishedTattoosAndSeesTheMainScreen) {
    struct Case {
        const char* line;
        bool save;
        const char* download;
        bool mainScreen = false;
    };
    // Near misses guard the matching: "storefront" lacks the space after "store", "scene
    // MainScreenX" only starts like the real line, and a gallery line with an empty file name
    // neither saves nor downloads.
    const Case cases[] = {
        {"store GameCoin=100", true, ""},
        {"store Item3=false", true, ""},
        {"game gallery file=2027-01-02_21-36-03_Dexter_EAR.png", true, "2027-01-02_21-36-03_Dexter_EAR.png"},
        {"game gallery file=2027-01-02_21-36-03_Daziy_LOWER BACK.png", true, "2027-01-02_21-36-03_Daziy_LOWER BACK.png"},
        {"game gallery file=", false, ""},
        {"game paid coins=14 extra=1", false, ""},
        {"scene MainScreen", false, "", true},
        {"scene MainScreenX", false, ""},
        {"push MainScreen", false, ""},
        {"sfx store.mp3", false, ""},
        {"storefront", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const TraceEffect e = traceEffect(c.line);
        EXPECT_EQ(e.save, c.save) << c.line;
        EXPECT_EQ(e.download, c.download) << c.line;
        EXPECT_EQ(e.mainScreen, c.mainScreen) << c.line;
    }
}

} // namespace
