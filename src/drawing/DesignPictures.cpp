#include "drawing/DesignPictures.h"

#include "app/ContentTables.h"
#include "app/GameState.h"

namespace {

DesignPictures Named(const std::string& numbers) {
    return DesignPictures{"BlueLineSticker" + numbers + ".png", "DarkLineSticker" + numbers + ".png",
                          "BlackLineSticker" + numbers + ".png"};
}

}  // namespace

DesignPictures DesignPicturesFor(int category, int design, int letter, int letterStyle, int digit, int digitStyle) {
    const std::string c = std::to_string(category) + "_";
    if (category == kAlphabetCategory) return Named(c + std::to_string(letter) + "_" + std::to_string(letterStyle));
    if (category == kNumberCategory) return Named(c + std::to_string(digit) + "_" + std::to_string(digitStyle));
    return Named(c + std::to_string(design));
}

DesignPictures ChosenDesignPictures() {
    return DesignPicturesFor(SelectedCategory, SelectedTattoo, WhichAlphabet, SelectedAlphabet, WhichNumber,
                             SelectedNumber);
}
