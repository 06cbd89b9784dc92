// The numbering of customers, body parts, colours and design categories, and the texts that go with it.
// Each table is indexed by the thing's own number: entry n is at [n], and slot 0 holds an empty string,
// so `CustomerBodyPart[SelectedBodyPart]` reads the sentence for the chosen body part directly.
// No table checks its index; callers pass numbers inside the ranges below.
#pragma once

inline constexpr int kCharacterCount = 6;
inline constexpr int kBodyPartCount = 17;
inline constexpr int kTattooColorCount = 8;
inline constexpr int kCategoryCount = 87;
inline constexpr int kAlphabetCategory = 1;
inline constexpr int kNumberCategory = 52;

extern const char* const charName[kCharacterCount + 1];
extern const char* const bodyPart[kBodyPartCount + 1];
extern const char* const CustomerBodyPart[kBodyPartCount + 1];
extern const char* const CustomerTattooColor[kTattooColorCount + 1];
extern const char* const tattooCategory[kCategoryCount + 1];
