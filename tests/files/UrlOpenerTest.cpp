/*
 * Checks which addresses the URL opener takes and what it does with them. The fixture captures
 * trace lines and empties the opener's shared list before each test, then restores the mode and
 * sinks. Most tests stay in record mode, where an opened address is only listed and traced; the
 * last one launches a real process.
 */
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/UrlOpener.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using eng::UrlOpener;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setSink([](const std::string&, const std::string&) {});
        eng::Trace::setSink([this](const std::string& l) { trace.push_back(l); });
        UrlOpener::getInstance()->clearOpened();
    }
    // The trace sink holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed. The mode is reset here so that it happens even when a failed ASSERT leaves the
    // test early.
    void TearDown() override {
        UrlOpener::getInstance()->setMode(UrlOpener::Mode::Record);
        eng::Trace::setSink(nullptr);
        eng::Log::setSink(nullptr);
    }
    std::vector<std::string> trace;
};

} // namespace

TEST_F(UrlOpenerTest, HeadlessOnlyRecordsAndTraces) {
    EXPECT_TRUE(eng::openURL("https://play.example.com/store/apps/dev?id=42"));
    EXPECT_EQ(UrlOpener::getInstance()->getOpened(),
              std::vector<std::string>{"https://play.example.com/store/apps/dev?id=42"});
    EXPECT_EQ(trace, std::vector<std::string>{"url https://play.example.com/store/apps/dev?id=42"});
}

TEST_F(UrlOpenerTest, RefusesAddressesThatAreNotWebOrStorePages) {
    const char* refused[] = {
        "", "-n", "--help", "file:///etc/passwd", "javascript:alert(1)", "https://a b",
        "https://ok\n--option", "/usr/bin/xterm", "Ftp://host/x",
    };
    for (const char* a : refused) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(eng::openURL(a));
    }
    EXPECT_TRUE(UrlOpener::getInstance()->getOpened().empty());
    // Upper-case schemes count too. These go through the check alone, so nothing is opened.
    for (const char* a : {"http://x.test", "HTTPS://X.TEST/p", "market://details?id=a.b", "mailto:a@b.test"}) {
        SCOPED_TRACE(a);
        EXPECT_TRUE(UrlOpener::isAcceptable(a));
    }
}

// A stand-in xdg-open on PATH writes down the arguments it received, one a line.
TEST_F(UrlOpenerTest, DesktopPassesTheAddressAsOneArgumentWithoutAShell) {
    testing_support::TempDir dir;
    std::string record = dir.file("argv.txt");
    std::string fake = dir.file("xdg-open");
    {
        std::ofstream script(fake);
        // The script writes to a .tmp file and renames it when done, so once the record exists it
        // is complete.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record << ".tmp\"\nmv \""
               << record << ".tmp\" \"" << record << "\"\n";
    }
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes first so that its xdg-open is found before an installed one.
    setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);

    // A shell would split this at the semicolon, expand ${IFS} to blanks and run touch, creating
    // the pwned file.
    const std::string address = "https://x.test/?a=1;touch${IFS}" + dir.file("pwned") + "&b=$(id)`id`";
    UrlOpener::getInstance()->setMode(UrlOpener::Mode::Launch);
    bool started = eng::openURL(address);
    // Restored before the ASSERT, which returns from the test on failure.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);

    // Up to a minute for the stand-in to start and write: a loaded machine is slow, never wrong.
    for (int i = 0; i < 6000 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string got(std::istreambuf_iterator<char>(in), {});
    // One line equal to the address means one argument, with nothing expanded or split.
    EXPECT_EQ(got, address + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}
