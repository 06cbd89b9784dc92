/*
 * Looks up where a sticker and its colouring layer go for a body part, from a table with one row
 * per part and a female and a male placement in each row. IsMaleCustomer turns a customer number
 * into the flag that PlacementFor takes. PlacementFor returns a copy, so a caller may change the
 * result without touching the table.
 */
#include "drawing/StickerPlacement.h"

#include "app/ContentTables.h"

namespace {

// The rows below fill these two fields by position, female first and male second. Both have the
// same type, so swapping them would still compile and would exchange the placements.
struct PlacementRow {
    StickerPlacement female;
    StickerPlacement male;
};

// Rows 1 to 17 in body-part order; the colouring origin is the sticker centre less half the design.
const PlacementRow kPlacements[kBodyPartCount + 1] = {
    {},
    {{0.42f, {486.38f, 716.76f}, {155.43f, 386.95f}}, {0.42f, {396.38f, 796.76f}, {65.43f, 466.95f}}},    // ANKLE
    {{0.45f, {392.89f, 638.67f}, {62.13f, 308.91f}}, {0.45f, {392.89f, 638.67f}, {62.13f, 308.91f}}},     // ARMS
    {{0.6f, {381.78f, 818.11f}, {50.92f, 488.36f}}, {0.9f, {381.78f, 643.11f}, {50.92f, 313.36f}}},       // BACK
    {{0.6f, {424.0f, 765.33f}, {93.33f, 435.33f}}, {0.6f, {424.0f, 765.33f}, {93.33f, 435.33f}}},         // BICEP
    {{0.44f, {381.73f, 1150.64f}, {52.18f, 821.09f}}, {0.44f, {381.73f, 1150.64f}, {52.18f, 821.09f}}},   // CALF
    {{0.5f, {308.0f, 456.0f}, {-22.5f, 126.0f}}, {0.5f, {308.0f, 456.0f}, {-22.5f, 126.0f}}},             // EAR
    {{0.5f, {386.0f, 850.0f}, {56.0f, 520.0f}}, {0.5f, {386.0f, 850.0f}, {56.0f, 520.0f}}},               // FOOT
    {{0.49f, {400.32f, 681.39f}, {69.71f, 351.73f}}, {0.49f, {400.32f, 681.39f}, {69.71f, 351.73f}}},     // FOREARM
    {{0.65f, {411.69f, 648.92f}, {80.92f, 318.95f}}, {0.65f, {411.69f, 648.92f}, {80.92f, 318.95f}}},     // HAND
    {{0.56f, {403.64f, 765.57f}, {73.28f, 435.21f}}, {0.56f, {403.64f, 765.57f}, {73.28f, 435.21f}}},     // KNEE
    {{0.42f, {460.0f, 474.0f}, {130.0f, 144.0f}}, {0.42f, {350.0f, 474.0f}, {20.0f, 144.0f}}},            // LEG
    {{0.55f, {425.11f, 502.0f}, {94.27f, 172.4f}}, {0.55f, {425.11f, 502.0f}, {94.27f, 172.4f}}},         // NECK
    {{0.65f, {453.23f, 588.92f}, {122.46f, 259.15f}}, {0.65f, {383.23f, 588.92f}, {52.46f, 259.15f}}},    // RIBCAGE
    {{0.7f, {585.43f, 646.29f}, {255.43f, 316.66f}}, {0.7f, {395.43f, 621.29f}, {65.43f, 291.66f}}},      // SHOULDER
    {{0.8f, {415.25f, 677.0f}, {84.0f, 347.0f}}, {0.8f, {355.25f, 677.0f}, {24.0f, 347.0f}}},             // STOMACH
    {{0.65f, {393.23f, 555.08f}, {62.46f, 225.31f}}, {0.45f, {393.23f, 635.08f}, {62.46f, 305.31f}}},     // THIGH
    {{0.7f, {458.28f, 594.86f}, {128.28f, 264.86f}}, {0.6f, {428.28f, 594.86f}, {98.28f, 264.86f}}},      // WRIST
};

}  // namespace

bool IsMaleCustomer(int character) {
    return character == 1 || character == 4 || character == 5;
}

// A number outside 1 to kBodyPartCount is replaced by 1 before indexing, so 0 and 18 both give the
// first row and the empty row 0 is never returned. For body part 3 the largest scale is 0.9 with
// male set and 0.6 without.
StickerPlacement PlacementFor(int bodyPart, bool male) {
    const PlacementRow& row = kPlacements[bodyPart >= 1 && bodyPart <= kBodyPartCount ? bodyPart : 1];
    return male ? row.male : row.female;
}
