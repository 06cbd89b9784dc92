// The fonts load in FreeType under the names the game asks for, cover the game's texts, and their licences
// are listed beside them.
#include "AssetDir.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using soundtest::assetDir;

struct FontCase {
    const char* file;
    const char* package;
};

const FontCase kFonts[] = {
    {"BD_Cartoon_Shout.ttf", "fonts-comic-neue"},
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

// Capitals side by side keep clear pixels between them at a popup's text size, row by row, so that a word
// in capitals reads letter by letter ("COIN" must not read "COM").
TEST_P(FontFile, CapitalsStandApartAtPopupSize)
{
    const std::string path = (assetDir() / GetParam().file).string();
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib_, path.c_str(), 0, &face), 0) << path;
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 25), 0);
    constexpr int kInk = 96;  // coverage that reads as part of a letter
    // For each row above the baseline (index = baseline - y), the first and last inked column of a glyph
    // placed with its pen at x; -1 where the row is empty.
    struct Rows {
        std::map<int, std::pair<int, int>> span;
        int advance = 0;
    };
    auto rows = [&](char c, int x) {
        Rows out;
        EXPECT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER), 0);
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                if (bm.buffer[r * unsigned(std::abs(bm.pitch)) + col] < kInk) continue;
                const int y = g->bitmap_top - int(r), at = x + g->bitmap_left + int(col);
                auto [it, fresh] = out.span.try_emplace(y, at, at);
                it->second.first = std::min(it->second.first, at);
                it->second.second = std::max(it->second.second, at);
            }
        out.advance = int(g->advance.x / 64);
        return out;
    };
    for (const char* pair : {"IN", "NI", "OI", "IO", "CO", "MI", "RN", "II"}) {
        const Rows a = rows(pair[0], 0);
        const Rows b = rows(pair[1], a.advance);
        int touching = 0;
        for (const auto& [y, left] : a.span)
            if (auto it = b.span.find(y); it != b.span.end() && it->second.first - left.second < 2) ++touching;
        EXPECT_EQ(touching, 0) << GetParam().file << ": \"" << pair << "\" touch in " << touching << " rows";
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
