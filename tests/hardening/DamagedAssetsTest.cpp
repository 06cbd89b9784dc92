// The whole game, played by the bot through every screen (menus, shop floor, conversation, design book,
// drawing screen, pay-out), over a copy of the assets with one file missing or damaged: the game starts,
// the level is played to its end, and the file is named in the log exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GameRun.h"
#include "ProgramRun.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::vector<char>& bytes) {
    fs::remove(file);  // the copy is a link to the real asset: never write through it
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

using Damage = std::function<void(const fs::path&)>;

const Damage kRemove = [](const fs::path& f) { fs::remove(f); };
const Damage kTruncate = [](const fs::path& f) {
    std::vector<char> b = bytesOf(f);
    b.resize(b.size() / 2);
    writeBytes(f, b);
};
// One bit flipped inside the first chunk after the header (IHDR): its checksum no longer matches.
const Damage kBadChecksum = [](const fs::path& f) {
    std::vector<char> b = bytesOf(f);
    b[8 + 8 + 3] ^= 0x01;
    writeBytes(f, b);
};
const Damage kEmpty = [](const fs::path& f) { writeBytes(f, {}); };
const Damage kText = [](const fs::path& f) {
    const std::string text = "this is not what the name says\n<";
    writeBytes(f, {text.begin(), text.end()});
};

struct Case {
    const char* what;
    const char* file;
    Damage damage;
    const char* log;  // the log line expected once; @ stands for the damaged file's path
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what << " (" << c.file << ")"; }

class DamagedAssets : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedAssets, TheLevelIsStillPlayedThroughEveryScreen) {
    const Case& c = GetParam();
    testing_support::TempDir assets;
    for (const auto& entry : fs::directory_iterator(INK_ASSET_DIR))
        fs::create_symlink(entry.path(), fs::path(assets.path()) / entry.path().filename());
    const fs::path target = fs::path(assets.path()) / c.file;
    ASSERT_TRUE(fs::exists(target)) << c.file << " is no longer an asset of the game";
    c.damage(target);

    GameSandbox box;
    const ProgramRun run =
        RunProgram(box.dataDir(), {"--assets", assets.path(), "--trace", "--seed", "3", "--autoplay", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();
    EXPECT_EQ(run.CountPrefix("autoplay total levels=1 "), 1) << run.Dump();
    for (const char* step : {"scene MainScreen", "scene MainLevelScreen", "scene SubLevelScreen", "scene PlayArea",
                             "layer TalkingPopup", "layer CategorySelectionView", "push TattooSelectionView",
                             "push TattoDrawView"})
        EXPECT_TRUE(run.Has(step)) << step;
    std::string log = c.log;
    if (log.find("@") != std::string::npos) log.replace(log.find("@"), 1, target.string());
    EXPECT_EQ(run.Count("log " + log), 1) << "log " << log << "\n" << run.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    OneFileAtATime, DamagedAssets,
    ::testing::Values(
        Case{"missing backdrop", "MS_Bg.png", kRemove, "textures missing picture MS_Bg.png"},
        Case{"missing character frame", "FrontCharacter4_1.png", kRemove, "textures missing picture FrontCharacter4_1.png"},
        // Seed 3's first job is design 2 of category 3: its black lines are read when the drawing opens.
        Case{"missing design form", "BlackLineSticker3_2.png", kRemove,
             "textures missing picture BlackLineSticker3_2.png"},
        Case{"missing sound", "common tap.mp3", kRemove, "audio missing sound common tap.mp3"},
        Case{"missing particle file", "ToolApplyParticle.plist", kRemove,
             "particles cannot read the particle file ToolApplyParticle.plist (missing)"},
        Case{"missing font", "BD_Cartoon_Shout.ttf", kRemove, "fonts missing font BD_Cartoon_Shout.ttf"},
        Case{"truncated picture", "TattooShop_bg.png", kTruncate,
             "textures cannot decode the picture TattooShop_bg.png (not a whole PNG)"},
        Case{"picture with a bad checksum", "MS_Bg.png", kBadChecksum,
             "textures cannot decode the picture MS_Bg.png (not a whole PNG)"},
        Case{"empty sound", "common tap.mp3", kEmpty, "audio cannot decode @: empty file"},
        Case{"particle file that is not XML", "ToolApplyParticle.plist", kText,
             "particles cannot read the particle file ToolApplyParticle.plist"},
        Case{"font that is not a font", "GROBOLD.ttf", kText, "fonts cannot open the font @"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
