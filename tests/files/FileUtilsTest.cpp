/*
 * Checks how the shared file finder turns names into paths and bytes, using a small tree of real
 * files. Before each test the fixture saves the finder's search paths and writes two folders with
 * overlapping names; afterwards it puts the saved paths back. Each test sets its own search paths,
 * then looks names up, reads files whole or in part, or adds paths from a second thread.
 */
#include "engine/base/FileUtils.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using eng::FileUtils;
using testing_support::TempDir;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = files().getSearchPaths();
        put("first/shared.png", "from first");
        put("second/shared.png", "from second");
        // The length is passed because the bytes hold a zero; without it the string would end
        // after "ID3".
        put("second/only-second.mp3", std::string("ID3\0\x01\xff", 6));
        // A directory in first and a file in second share this name, so a lookup that accepted
        // directories would stop too early.
        std::filesystem::create_directories(dir.file("first/folder.png"));
        put("second/folder.png", "the file, not the folder");
    }
    // The finder is a single shared instance, so paths left set here would carry over into the
    // next test.
    void TearDown() override { files().setSearchPaths(saved); }

    void put(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel), std::ios::binary) << bytes;
    }
    static FileUtils& files() { return *FileUtils::getInstance(); }

    TempDir dir;
    std::vector<std::string> saved;
};

} // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    files().setSearchPaths({dir.file("first")});
    files().addSearchPath(dir.file("second"));
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{dir.file("first"), dir.file("second")}));

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"shared.png", dir.file("first/shared.png")},
        {"only-second.mp3", dir.file("second/only-second.mp3")},
        {"folder.png", dir.file("second/folder.png")}, // a directory of that name does not count
        {"absent.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files().fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(files().isFileExist(c.name), !c.expected.empty());
    }
}

TEST_F(FileUtilsTest, AbsoluteNamesBypassTheSearchPaths) {
    files().setSearchPaths({dir.file("first")});
    // The second folder is not a search path here, so only the absolute name can lead to this
    // file.
    EXPECT_EQ(files().fullPathForFilename(dir.file("second/only-second.mp3")), dir.file("second/only-second.mp3"));
    EXPECT_EQ(files().fullPathForFilename(dir.file("second/none.mp3")), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndNothingForMissingOnes) {
    files().setSearchPaths({dir.file("first"), dir.file("second")});
    std::vector<uint8_t> data = files().getDataFromFile("only-second.mp3");
    EXPECT_EQ(data, (std::vector<uint8_t>{'I', 'D', '3', 0, 1, 0xff}));
    EXPECT_EQ(files().getStringFromFile("shared.png"), "from first");
    EXPECT_TRUE(files().getDataFromFile("absent.png").empty());
    EXPECT_EQ(files().getStringFromFile("absent.png"), "");
}

// A header is read without the rest of the file.
TEST_F(FileUtilsTest, ReadsOnlyTheStartOfAFileWhenAsked) {
    files().setSearchPaths({dir.file("first"), dir.file("second")});
    // The file holds 10 bytes: a limit of 4 cuts it, 10 just fits, and 1000 stops at the end of
    // the file.
    const struct {
        size_t maxBytes;
        std::string expected;
    } cases[] = {{4, "from"}, {10, "from first"}, {1000, "from first"}, {0, ""}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> data = files().getDataFromFile("shared.png", c.maxBytes);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.expected) << c.maxBytes;
    }
    EXPECT_TRUE(files().getDataFromFile("absent.png", 24).empty());
    // That file's text is exactly 24 bytes long, so the limit takes all of it.
    EXPECT_TRUE(files().getDataFromFile("folder.png", 24).size() == 24) << "the file in the second path";
}

// The host adds a downloaded folder from its own thread while the game keeps looking files up.
TEST_F(FileUtilsTest, PathsAddedWhileSearchingAreSafe) {
    files().setSearchPaths({dir.file("first")});
    std::thread host([&] {
        for (int i = 0; i < 200; ++i) files().addSearchPath(dir.file("second"));
    });
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(files().fullPathForFilename("shared.png").empty());
    host.join();
    // One path set at the start plus 200 added gives 201: repeats are kept and no addition may be
    // lost.
    EXPECT_EQ(files().getSearchPaths().size(), 201u);
    EXPECT_EQ(files().fullPathForFilename("only-second.mp3"), dir.file("second/only-second.mp3"));
}
