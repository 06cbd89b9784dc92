// The three pictures of one design: the blue-line sticker as first placed, the dark-line art the tracing
// reveals, and the black-line art the colouring layer takes its outline from. Letters and digits carry
// their style in the name as a third number.
#pragma once

#include <string>

struct DesignPictures {
    std::string blueLine;
    std::string darkLine;
    std::string blackLine;
};

// category 1 names letter `letter` in style `letterStyle`, category 52 digit `digit` in style
// `digitStyle`; every other category names design `design` of that category.
DesignPictures DesignPicturesFor(int category, int design, int letter, int letterStyle, int digit, int digitStyle);
// The same for the design the books chose (SelectedCategory, SelectedTattoo, WhichAlphabet, ...).
DesignPictures ChosenDesignPictures();
