/*
 * Defines the shared globals with their launch values, a reset that assigns the same values again,
 * and the builders for numbered save keys. The launch values are written twice, in the
 * initialisers and in ResetGameGlobals, so the two places must change together. Nothing here
 * touches the key-value store: a reset leaves the save as it is, and the builders only return text
 * for the store helpers to use.
 */
#include "app/GameState.h"

#include <algorithm>

int WhichCharacter = 2;
int SelectedBodyPart = 3;
int SelectedCategory = 73;
int SelectedColor1 = 1;
int SelectedColor2 = 1;
int SelectedColor3 = 1;
int ColorPreference = 0;

// These count from 0, so 2 is the third design, letter or style; for WhichNumber it is the digit 2
// itself.
int SelectedTattoo = 2;
int WhichAlphabet = 2;
int SelectedAlphabet = 2;
int WhichNumber = 2;
int SelectedNumber = 2;

int WhichSeason = 1;
int WhichDay = 1;
int nextPrevCount[5] = {0, 0, 0, 0, 0};
int charServeCount = 1;
int ServedCharacter = 0;
bool TattooDone = false;
int DeductCoin = 0;
bool isHintRunning = false;

int music = 1;
int effects = 1;
int notifaction = 1;

bool isIphone5 = false;
float BtnScaleY = 1.0f;
int I5_Height = 0;
int Selected_Section = 0;
unsigned TagSFX = 0;
ParticleSetup* MSParObj = nullptr;

bool isMoreAppShowFromService = false;
bool isshowFullAdAtLevelScreenFromService = false;
bool FullAdClosed = false;
float ScalePixels = 100.0f;
std::string MoreAppPath;
std::vector<std::string> MoreAppImgPath;
std::vector<std::string> MoreAppImgUrl;
std::vector<std::string> MoreAppBTNImgPath;
std::vector<std::string> MoreAppBTNImgUrl;
std::vector<int> MoreAppExtras;
int MoreInterstitialDisplayRate = 3;
int MoreInterstitialRefreshRate = 3;
int MoreBTNRefreshRate = 3;

// A global left out here would carry its value from one test into the next.
void ResetGameGlobals()
{
    WhichCharacter = 2;
    SelectedBodyPart = 3;
    SelectedCategory = 73;
    SelectedColor1 = SelectedColor2 = SelectedColor3 = 1;
    ColorPreference = 0;
    SelectedTattoo = 2;
    WhichAlphabet = SelectedAlphabet = 2;
    WhichNumber = SelectedNumber = 2;
    WhichSeason = 1;
    WhichDay = 1;
    std::fill(std::begin(nextPrevCount), std::end(nextPrevCount), 0);
    charServeCount = 1;
    ServedCharacter = 0;
    TattooDone = false;
    DeductCoin = 0;
    isHintRunning = false;
    music = effects = notifaction = 1;
    isIphone5 = false;
    BtnScaleY = 1.0f;
    I5_Height = 0;
    Selected_Section = 0;
    TagSFX = 0;
    // Only the pointer is dropped; the layer it pointed to is not released here.
    MSParObj = nullptr;
    isMoreAppShowFromService = false;
    isshowFullAdAtLevelScreenFromService = false;
    FullAdClosed = false;
    ScalePixels = 100.0f;
    // No lock is taken, so the host's thread must not be writing these strings and vectors during
    // a reset.
    MoreAppPath.clear();
    MoreAppImgPath.clear();
    MoreAppImgUrl.clear();
    MoreAppBTNImgPath.clear();
    MoreAppBTNImgUrl.clear();
    MoreAppExtras.clear();
    MoreInterstitialDisplayRate = MoreInterstitialRefreshRate = MoreBTNRefreshRate = 3;
}

namespace Key {
// The prefixes are part of the save format: changing one makes values already stored under the old
// key read as missing.
std::string CategoryUnlock(int category) { return "CategoryUnlock" + std::to_string(category); }
std::string SeasonUnlock(int season) { return "SeasonUnlock" + std::to_string(season); }
// The underscore between the numbers keeps keys distinct: season 1, level 12 gives
// LevelUnlocked_1_12, while season 11, level 2 gives LevelUnlocked_11_2.
std::string LevelUnlocked(int season, int level)
{
    return "LevelUnlocked_" + std::to_string(season) + "_" + std::to_string(level);
}
std::string CongratulationPopupOpen(int season) { return "CongratulationPopupOpen" + std::to_string(season); }
std::string Item(int n) { return "Item" + std::to_string(n); }
std::string UnlockLevel(int category) { return "UnlockLevel" + std::to_string(category); }
std::string UnlockAlphaLevel(int style) { return "UnlockAlphaLevel" + std::to_string(style); }
std::string UnlockNumLevel(int style) { return "UnlockNumLevel" + std::to_string(style); }
std::string SpineDataFlag(const std::string& name) { return "SpineDataFlag_" + name; }
}  // namespace Key
