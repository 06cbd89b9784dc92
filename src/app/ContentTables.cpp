/*
 * Holds the fixed texts as plain arrays of string literals, with no code to run. The array sizes
 * come from the counts in the header, so an extra entry fails to compile, but a forgotten one
 * leaves a null pointer at the end instead of an error.
 */
#include "app/ContentTables.h"

// Constant-initialised: the tables are ready before any other static initialiser can look at them.

const char* const charName[kCharacterCount + 1] = {
    "", "Bruno", "Lola", "Stella", "Dexter", "Hunter", "Daziy",
};

const char* const bodyPart[kBodyPartCount + 1] = {
    "",     "ANKLE", "ARMS", "BACK",    "BICEP",   "CALF",     "EAR",     "FOOT",  "FOREARM", "HAND",
    "KNEE", "LEG",   "NECK", "RIBCAGE", "SHOULDER", "STOMACH", "THIGH",   "WRIST",
};

// Runs parallel to bodyPart, so both must keep the same order: 9 is "HAND" there and "My hand will
// be great." here.
const char* const CustomerBodyPart[kBodyPartCount + 1] = {
    "",
    "I want to have a tattoo on my ankle.",
    "I want my arm tattooed.",
    "On my back.",
    "My biceps will be great.",
    "My Calf.",
    "I want to have a tattoo on my ear.",
    "I want my foot tattooed.",
    "On my forearm.",
    "My hand will be great.",
    "My knee.",
    "I want to have a tattoo on my leg.",
    "I want my neck tattooed.",
    "On my ribcage.",
    "My shoulder will be great.",
    "My stomach.",
    "I want to have a tattoo on my thigh.",
    "I want my wrist tattooed.",
};

const char* const CustomerTattooColor[kTattooColorCount + 1] = {
    "", "BLUE", "GREEN", "ORANGE", "YELLOW", "PURPLE", "RED", "GREY", "PINK",
};

// The position is the category number, and the save's CategoryUnlock keys use that number too.
// "ALPHABET" must stay at kAlphabetCategory (1) and "NUMBER" at kNumberCategory (52); a name
// inserted between them would shift the later ones and their saved unlocks.
const char* const tattooCategory[kCategoryCount + 1] = {
    "",
    "ALPHABET", "ANATOMY", "ANCHOR", "ANGEL", "ANIMAL", "AQUARIUS", "ARIS", "ASTRONOMY", "AWARENESS",
    "BARCODE", "BIRD", "BOOK", "BUDDHA", "CANCER", "CAR", "CAT", "CELESTIAL", "CHERRY", "CLOCK", "CROSS",
    "CRYSTALGEMS", "DAGGER", "DEMON", "DINOSAUR", "DOG", "DOVE", "DRAGON", "DRAGONFLY", "EAGLE", "EYES",
    "FIRE", "FISH", "FLOWER", "FOOTBALL", "GEOMETRY", "GUN", "HAND", "HEART", "INFINITY", "INSECTS",
    "JELLYFISH", "KOI", "LION", "LOTUS", "MANDALA", "MERMAID", "MOON", "MOTH", "MOTORCYCLES", "MUSIC",
    "NATURE", "NUMBER", "OCEAN", "OCTOPUS", "OTHER", "OWL", "PATRIOTIC", "PEACE", "PEACOCK", "PEONY",
    "PHOENIX", "PRAYING", "REPTILE", "ROSE", "SACRED", "SCIENCE", "SCORPION", "SEMICOLON", "SHELLS", "SHIPS",
    "SKULL", "SPACE", "SPARROW", "SPIDER", "SPORTS", "STAR", "SUN", "SURFBOARD", "SYMBOLS", "TIGER",
    "TRAVEL", "TREE", "TRIBAL", "TURTLE", "WAVE", "WINGS", "WOLF",
};
