// Where a design goes on each body part: the sticker's largest scale, the sticker's centre and the
// colouring layer's origin (the design's bottom-left corner), both in the sticker layer. Customers 1, 4
// and 5 are men, whose bodies put some stickers elsewhere.
#pragma once

#include "engine/base/Types.h"

struct StickerPlacement {
    float largestScale = 1.0f;
    eng::Vec2 stickerCentre;
    eng::Vec2 colouringOrigin;
};

bool IsMaleCustomer(int character);
// Body parts are numbered 1 to 17; any other number gets the first body part's placement.
StickerPlacement PlacementFor(int bodyPart, bool male);
