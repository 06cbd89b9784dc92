// What the phone host's callbacks do in the game, independent of JNI: the exported JNI functions
// convert their arguments and call these, and the desktop host calls them to simulate the phone.
// They run on whichever thread the host calls from and only touch the save and the host globals.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace HostCallbacks {

// A rewarded video was watched to the end: the item named under "TempItem" is paid out.
void getReward(int amount);
void videoFailCallback();
void FullAdClosedCallback(bool closed);
void PauseView();
void ResumeView();
// The host mounted (obb) or downloaded content into a directory: assets are looked up there too.
void getMountFilePath(const std::string& path);
void downloadFIleSuccess(const std::string& path);
bool isSoundFIleExist(const std::string& path);
std::string GetAccessModifier();
void ScaleMyView(const std::string& number);
void getMorePath(const std::string& path);
void getMoreAppImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls);
void getMoreAppBtnImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls);
void getMoreAppExtras(const std::vector<int>& extras);
void isMoreAppShowFromService(bool show);
void isshowFullAdAtLevelScreenFromService(bool show);
void FirebaseAuthFailed();

// Held while a callback changes the host globals (two host threads may call at once, and a list is
// replaced as a whole); whoever reads them off the host's threads holds it too.
std::mutex& globalsMutex();

// Leading decimal integer of the text, 0 when it does not start with one or does not fit an int.
int parseLeadingInt(const std::string& text);

}  // namespace HostCallbacks
