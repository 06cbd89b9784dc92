// The command-line colouring tool, run as a program on hand-drawn pictures: its arguments, the lines it
// prints for each tap and the picture it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "engine/render/Image.h"

namespace drawtest {
namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the tool with the arguments (each quoted) from the fixture directory; stdout is captured.
ToolRun runTool(const std::vector<std::string>& args) {
    std::string command = "cd '" + fixtureDir() + "' && '" TATTOO_COLOUR_PATH "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>/dev/null";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

// "tap X,Y R,G,B: N pixels painted in T ms" -> N, or -1 when the line has another form.
long paintedIn(const std::string& line, const std::string& tap) {
    const std::string head = "tap " + tap + ": ";
    if (line.compare(0, head.size(), head) != 0) return -1;
    long n = -1;
    double ms = -1;
    char tail[32] = {};
    if (std::sscanf(line.c_str() + head.size(), "%ld pixels painted in %lf m%31s", &n, &ms, tail) != 3) return -1;
    return (ms >= 0 && std::string(tail) == "s") ? n : -1;
}

class TattooColourTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureGL()); }
};

TEST_F(TattooColourTool, RefusesBadArguments) {
    writeArt("tool-small.png", {"...", "..."});
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"tool-small.png", "out.png"}, 2},
        {{"tool-small.png", "out.png", "1,1,2,3"}, 2},
        {{"tool-small.png", "out.png", "1,1,2,3,256"}, 2},
        {{"tool-small.png", "out.png", "1,1,2,3,-1"}, 2},
        {{"tool-small.png", "out.png", "1,1,2,3,4x"}, 2},
        {{"no-such-picture.png", "out.png", "1,1,2,3,4"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(TattooColourTool, PictureLargerThanTheColouringArraysIsRefused) {
    writePng("tool-huge.png", 772, 4, std::vector<eng::Color4B>(772 * 4, eng::Color4B{255, 255, 255, 255}));
    const ToolRun run = runTool({"tool-huge.png", "tool-huge-out.png", "1,1,200,0,0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(fixtureDir() + "/tool-huge-out.png"));
}

// Two areas split by a wall; taps at the bottom (row 0) and top, one on the wall, one repeating a colour.
TEST_F(TattooColourTool, ColoursEachTapAndWritesThePictureTopRowFirst) {
    writeArt("tool-rooms.png", {
                                   "..#....",
                                   "..#....",
                                   "..#....",
                                   "###....",
                               });
    const ToolRun run = runTool({"tool-rooms.png", "tool-rooms-out.png", "0,3,200,0,0", "6,0,0,0,250", "2,2,0,250,0",
                             "5,1,0,0,250"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> printed = lines(run.out);
    ASSERT_EQ(printed.size(), 4u) << run.out;
    EXPECT_EQ(paintedIn(printed[0], "0,3 200,0,0"), 6);
    EXPECT_EQ(paintedIn(printed[1], "6,0 0,0,250"), 16);
    EXPECT_EQ(paintedIn(printed[2], "2,2 0,250,0"), 0);
    EXPECT_EQ(paintedIn(printed[3], "5,1 0,0,250"), 0);

    auto* image = new eng::Image();
    ASSERT_TRUE(image->initWithImageFile(fixtureDir() + "/tool-rooms-out.png"));
    ASSERT_EQ(image->getWidth(), 7);
    ASSERT_EQ(image->getHeight(), 4);
    const auto pixel = [&](int x, int rowFromTop) {
        const uint8_t* p = image->getData() + (static_cast<size_t>(rowFromTop) * 7 + x) * 4;
        return eng::Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (eng::Color4B{200, 0, 0, 255}));
    EXPECT_EQ(pixel(1, 2), (eng::Color4B{200, 0, 0, 255}));
    EXPECT_EQ(pixel(2, 0), (eng::Color4B{0, 0, 0, 0})) << "outline stays transparent black";
    EXPECT_EQ(pixel(0, 3), (eng::Color4B{0, 0, 0, 0}));
    EXPECT_EQ(pixel(3, 3), (eng::Color4B{0, 0, 250, 255}));
    EXPECT_EQ(pixel(6, 0), (eng::Color4B{0, 0, 250, 255}));
    image->release();
}

// A design's dark lines are drawn over its black lines, as on the drawing screen: here they split the one
// area of the black-line picture in two.
TEST_F(TattooColourTool, DesignIsLoadedWithItsDarkLines) {
    writeArt("BlackLineSticker98_0.png", {".....", ".....", "....."});
    std::vector<eng::Color4B> dark(6 * 4, eng::Color4B{0, 0, 0, 0});
    for (int y = 0; y < 4; ++y) dark[static_cast<size_t>(y) * 6 + 2] = eng::Color4B{6, 5, 9, 255};
    writePng("DarkLineSticker98_0.png", 6, 4, dark);
    writeArt("BlackLineSticker98_1.png", {".....", ".....", "....."});

    const ToolRun withDark = runTool({"BlackLineSticker98_0.png", "tool-dark-out.png", "0,0,200,0,0"});
    ASSERT_EQ(withDark.status, 0);
    EXPECT_EQ(paintedIn(lines(withDark.out).at(0), "0,0 200,0,0"), 6);
    const ToolRun withoutDark = runTool({"BlackLineSticker98_1.png", "tool-plain-out.png", "0,0,200,0,0"});
    ASSERT_EQ(withoutDark.status, 0);
    EXPECT_EQ(paintedIn(lines(withoutDark.out).at(0), "0,0 200,0,0"), 15);
}

}  // namespace
}  // namespace drawtest
