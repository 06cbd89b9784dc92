// Process-wide game state shared by every screen, the keys of the save, and the coin and unlock helpers.
// Screens talk to each other through these globals and the key-value store; each screen reads what it
// needs when it is created. The globals start from fixed values at every launch and are never restored
// from the save.
#pragma once

#include <string>
#include <vector>

class ParticleSetup;

// --- current customer and order -------------------------------------------------------------------
extern int WhichCharacter;    // customer being served, 1-6
extern int SelectedBodyPart;  // 1-17
extern int SelectedCategory;  // 1-87; 1 = letters, 52 = digits
extern int SelectedColor1;    // 1-8
extern int SelectedColor2;
extern int SelectedColor3;
extern int ColorPreference;   // 1 = no colour wish, 2 = wants the three colours

// --- chosen design ----------------------------------------------------------------------------------
extern int SelectedTattoo;    // 0-based inside SelectedCategory
extern int WhichAlphabet;     // letter 0-25
extern int SelectedAlphabet;  // letter style 0-4
extern int WhichNumber;       // digit 0-9
extern int SelectedNumber;    // digit style 0-4

// --- progress in the running season and level ------------------------------------------------------
extern int WhichSeason;         // 1-4
extern int WhichDay;            // level 1-20
extern int nextPrevCount[5];    // level-screen page per season, indexed by WhichSeason (0 unused)
extern int charServeCount;      // customers to serve in this level
extern int ServedCharacter;     // customers served so far
extern bool TattooDone;         // drawing screen finished a job; the shop floor clears it
extern int DeductCoin;          // provisional coins of the running level, taken back if abandoned
extern bool isHintRunning;

// --- settings (not saved; every launch starts with all on) -----------------------------------------
extern int music;
extern int effects;
extern int notifaction;

// --- layout and sound bookkeeping -------------------------------------------------------------------
extern bool isIphone5;
extern float BtnScaleY;
extern int I5_Height;
extern int Selected_Section;
extern unsigned TagSFX;          // id of the last effect started by playSFX
extern ParticleSetup* MSParObj;  // the main screen's particle layer

// --- values reported by the phone host (written from the host's thread; no screen reads them) -------
extern bool isMoreAppShowFromService;
extern bool isshowFullAdAtLevelScreenFromService;
extern bool FullAdClosed;
extern float ScalePixels;
extern std::string MoreAppPath;
extern std::vector<std::string> MoreAppImgPath;
extern std::vector<std::string> MoreAppImgUrl;
extern std::vector<std::string> MoreAppBTNImgPath;
extern std::vector<std::string> MoreAppBTNImgUrl;
extern std::vector<int> MoreAppExtras;
extern int MoreInterstitialDisplayRate;
extern int MoreInterstitialRefreshRate;
extern int MoreBTNRefreshRate;

// --- keys of the save -------------------------------------------------------------------------------
// Keys with a number in them are formed with the helpers below so that every screen spells them alike.
namespace Key {
inline constexpr const char* GameCoin = "GameCoin";
inline constexpr const char* FirstInstall = "FirstInstall";
inline constexpr const char* TempItem = "TempItem";
inline constexpr const char* ExtraCoin = "ExtraCoin";
inline constexpr const char* CurrentDay = "CurrentDay";
inline constexpr const char* isFirstTimeHintForSeason = "isFirstTimeHintForSeason";
inline constexpr const char* isFirstTimeHintForCharacter = "isFirstTimeHintForCharacter";
inline constexpr const char* isClockRunningShop = "isClockRunningShop";
inline constexpr const char* ShopGlobalTimerSavedMonth = "ShopGlobalTimerSavedMonth";
inline constexpr const char* ShopGlobalTimerSavedMonthOfTheDay = "ShopGlobalTimerSavedMonthOfTheDay";
inline constexpr const char* ShopGlobalTimerSavedHour = "ShopGlobalTimerSavedHour";
inline constexpr const char* ShopGlobalTimerSavedMin = "ShopGlobalTimerSavedMin";
inline constexpr const char* ShopGlobalTimerSavedSec = "ShopGlobalTimerSavedSec";
inline constexpr const char* isObbLoaded = "isObbLoaded";
inline constexpr const char* isFileDownloadSuccess = "isFileDownloadSuccess";
inline constexpr const char* AdScaleRatio = "AdScaleRatio";
inline constexpr const char* Scale_Ratio = "Scale_Ratio";
inline constexpr const char* Ad_Gravity_Bottom = "Ad_Gravity_Bottom";
inline constexpr const char* SpineResetData = "SpineResetData";
inline constexpr const char* SpineIndex = "SpineIndex";
inline constexpr const char* IsAppOpenFirsTime_Spine = "IsAppOpenFirsTime_Spine";

std::string CategoryUnlock(int category);              // "CategoryUnlock%d"
std::string SeasonUnlock(int season);                  // "SeasonUnlock%d"
std::string LevelUnlocked(int season, int level);      // "LevelUnlocked_%d_%d"
std::string CongratulationPopupOpen(int season);       // "CongratulationPopupOpen%d"
std::string Item(int n);                               // "Item%d"
std::string UnlockLevel(int category);                 // "UnlockLevel%d"
std::string UnlockAlphaLevel(int style);               // "UnlockAlphaLevel%d"
std::string UnlockNumLevel(int style);                 // "UnlockNumLevel%d"
std::string SpineDataFlag(const std::string& name);    // "SpineDataFlag_%s"
}  // namespace Key

// Puts every global above back to its launch value (tests start each case from a fresh process state).
void ResetGameGlobals();

// --- the save: every write is flushed at once ----------------------------------------------------
void saveInt(const std::string& key, int value);
void saveBool(const std::string& key, bool value);
void saveFloat(const std::string& key, float value);
void saveString(const std::string& key, const std::string& value);

// --- coins and unlocks (each write is flushed at once) ---------------------------------------------
int getCoin();
void INCCoin(int n);
void DECCoin(int n);  // no lower bound: callers compare getCoin() with the price first
bool isExtraCoinGive();
void ExtraCoinVarReset();
void ExtraCoinVarTrue();
bool getSeasonUnlock(int season);
void setSeasonUnlock(int season);
bool getLevelUnlock(int season, int level);
void setLevelUnlock(int season, int level);
