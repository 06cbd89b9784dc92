/*
 * Builds the picture file names of a design purely from its numbers, without looking whether the
 * files exist. DesignPicturesFor decides whether a name carries two numbers or three, and
 * ChosenDesignPictures passes it the current global selection.
 */
#include "drawing/DesignPictures.h"

#include "app/ContentTables.h"
#include "app/GameState.h"

namespace {

DesignPictures Named(int category, int design) {
    return DesignPictures{"BlueLineSticker" + std::to_string(category) + "_" + std::to_string(design) + ".png",
                          "DarkLineSticker" + std::to_string(category) + "_" + std::to_string(design) + ".png",
                          "BlackLineSticker" + std::to_string(category) + "_" + std::to_string(design) + ".png"};
}

DesignPictures Named(int category, int glyph, int style) {
    return DesignPictures{
        "BlueLineSticker" + std::to_string(category) + "_" + std::to_string(glyph) + "_" + std::to_string(style) + ".png",
        "DarkLineSticker" + std::to_string(category) + "_" + std::to_string(glyph) + "_" + std::to_string(style) + ".png",
        "BlackLineSticker" + std::to_string(category) + "_" + std::to_string(glyph) + "_" + std::to_string(style) +
            ".png"};
}

}  // namespace

// Arguments that the category does not need are ignored. Category 1 with letter 3 in style 2 gives
// BlueLineSticker1_3_2.png whatever the design is, while category 7 with design 4 gives
// BlueLineSticker7_4.png.
DesignPictures DesignPicturesFor(int category, int design, int letter, int letterStyle, int digit, int digitStyle) {
    if (category == kAlphabetCategory) return Named(category, letter, letterStyle);
    if (category == kNumberCategory) return Named(category, digit, digitStyle);
    return Named(category, design);
}

DesignPictures ChosenDesignPictures() {
    return DesignPicturesFor(SelectedCategory, SelectedTattoo, WhichAlphabet, SelectedAlphabet, WhichNumber,
                             SelectedNumber);
}
