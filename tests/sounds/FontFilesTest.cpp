// The fonts load in FreeType under the names the game asks for, cover the game's texts, and their licences
// are listed beside them.
#include "AssetDir.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <sstream>

namespace {

using soundtest::assetDir;

struct FontCase {
    const char* file;
    const char* package;
};

const FontCase kFonts[] = {
    {"BD_Cartoon_Shout.ttf", "fonts-leckerli-one"},
    {"GROBOLD.ttf", "fonts-dosis"},
    {"ARLRDBD.TTF", "fonts-quicksand"},
};

void PrintTo(const FontCase& f, std::ostream* os) { *os << f.file; }

class FontFile : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&lib_), 0); }
    void TearDown() override { FT_Done_FreeType(lib_); }
    FT_Library lib_ = nullptr;
};

TEST_P(FontFile, LoadsAndDrawsEveryPrintableCharacter)
{
    const std::string path = (assetDir() / GetParam().file).string();
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib_, path.c_str(), 0, &face), 0) << path;
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 30), 0);
    // Labels show names, counts, prices and sentences: all of printable ASCII must have a glyph.
    for (char32_t c = 0x20; c < 0x7f; ++c) {
        const FT_UInt glyph = FT_Get_Char_Index(face, c);
        EXPECT_NE(glyph, 0u) << GetParam().file << " has no glyph for '" << static_cast<char>(c) << "'";
        if (c == ' ' || glyph == 0) continue;
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_RENDER), 0);
        EXPECT_GT(face->glyph->bitmap.width * face->glyph->bitmap.rows, 0u) << static_cast<char>(c);
    }
    FT_Done_Face(face);
}

TEST_P(FontFile, IsListedWithItsLicence)
{
    const std::vector<uint8_t> bytes = soundtest::readBytes(assetDir() / "LICENSES.txt");
    const std::string text(bytes.begin(), bytes.end());
    const std::string header = std::string(GetParam().file) + " — from " + GetParam().package;
    const size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << header;
    // The package's copyright text follows its header.
    const size_t next = text.find("\n----", at + header.size() + 90);
    const std::string section = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    EXPECT_NE(section.find("License"), std::string::npos) << section.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(AllFonts, FontFile, ::testing::ValuesIn(kFonts), [](const auto& info) {
    std::string n = info.param.file;
    return n.substr(0, n.find('.'));
});

}  // namespace
