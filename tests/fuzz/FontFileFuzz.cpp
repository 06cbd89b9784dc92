// Font files as a damaged download may leave them: a file FreeType refuses gives no picture, one it
// accepts gives a picture of a sane size, with wrapping, shrinking and an outline.
#include "FuzzCheck.h"

#include "engine/render/Image.h"
#include "engine/render/TextRasterizer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string g_font;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_font = (std::filesystem::temp_directory_path() / ("ink-fuzz-font-" + std::to_string(getpid()) + ".ttf")).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_font, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    eng::TextStyle style;
    style.fontPath = g_font;
    style.fontSize = 28.f;
    style.outlineWidth = 2;
    eng::TextBox box;
    box.width = 180.f;
    box.height = 90.f;
    box.shrinkToFit = true;
    box.hAlign = eng::TextHAlignment::CENTER;
    for (const eng::TextBox& b : {eng::TextBox{}, box}) {
        if (eng::Image* image = eng::TextRasterizer::render("Ink Parlour 42 coins\nÅbc?", style, b)) {
            FUZZ_CHECK(image->getWidth() > 0 && image->getHeight() > 0);
            if (b.width > 0) FUZZ_CHECK(image->getWidth() == 180 && image->getHeight() == 90);
            image->release();
        }
    }
    // The next input is another file under the same name.
    eng::TextRasterizer::closeFonts();
    std::filesystem::remove(g_font);
    return 0;
}
