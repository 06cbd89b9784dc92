/*
 * Turns reports from the phone host into changes of the save, the search paths and the host
 * globals. Rewards and arrived content are recorded in the save, while advert, promotion and scale
 * values go into global variables written under one shared mutex. Pausing, resuming and the scale
 * report also reach for the director. The remaining functions answer a question or just log.
 */
#include "bridge/HostCallbacks.h"

#include <charconv>

#include "app/AppConfig.h"
#include "app/GameState.h"
#include "app/demoClass.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"

namespace HostCallbacks {
namespace {
constexpr const char* kLogTag = "bridge";

void log(const std::string& text) { eng::Log::debug(kLogTag, text); }

// The path itself serves as a save key, so each directory gets its own flag beside the general
// success flag. The directory joins the search paths before the flags are set, so code that sees a
// flag can already look files up there.
void contentArrived(const std::string& path, bool mounted)
{
    log(path + " ==> Downloaded");
    log("FileName " + path);
    auto* files = eng::FileUtils::getInstance();
    files->addSearchPath(path);
    for (const std::string& searchPath : files->getSearchPaths()) log("search path " + searchPath);
    saveBool(path, true);
    saveBool(Key::isFileDownloadSuccess, true);
    if (mounted) saveBool(Key::isObbLoaded, true);
}

// The caller must hold globalsMutex, since the list is replaced and then read again for the log.
void replaceList(std::vector<std::string>& list, const std::vector<std::string>& values, const char* what)
{
    list = values;
    for (const std::string& value : list) log(std::string(what) + " " + value);
}
}  // namespace

std::mutex& globalsMutex()
{
    // Built on the first call; the language guarantees a single construction even when two threads
    // arrive together.
    static std::mutex mutex;
    return mutex;
}

// The amount is merely logged; what gets unlocked depends on the item name stored earlier under
// TempItem.
void getReward(int amount)
{
    std::string item = eng::KeyValueStore::getInstance()->getString(Key::TempItem, "");
    saveBool(item, true);
    log("Reward getReward : " + std::to_string(amount));
}

void videoFailCallback() { log("Reward Video Fail Callback"); }

void FullAdClosedCallback(bool closed)
{
    std::lock_guard lock(globalsMutex());
    ::FullAdClosed = closed;
}

void PauseView() { eng::Director::getInstance()->stopAnimation(); }

void ResumeView() { eng::Director::getInstance()->startAnimation(); }

void getMountFilePath(const std::string& path) { contentArrived(path, true); }

void downloadFIleSuccess(const std::string& path) { contentArrived(path, false); }

bool isSoundFIleExist(const std::string& path) { return eng::FileUtils::getInstance()->isFileExist(path); }

std::string GetAccessModifier() { return AppConfig::get().accessPassPhrase; }

int parseLeadingInt(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\n\r");
    if (start == std::string::npos) return 0;
    const char* first = text.data() + start;
    // std::from_chars accepts a minus sign but neither leading blanks nor a plus, so those are
    // skipped by hand: " +12px" gives 12, "1.9" gives 1, and "99999999999" overflows and gives 0.
    if (*first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

void ScaleMyView(const std::string& number)
{
    int value = parseLeadingInt(number);
    {
        // The text "2" stores 3.0. The lock ends with this block, before the call out to Java: the
        // mutex is not recursive, so a locking callback made from there on the same thread would
        // deadlock.
        std::lock_guard lock(globalsMutex());
        ::ScalePixels = static_cast<float>(value) + 1.0f;
    }
    // Looked at, not created: the host thread must not bring up the engine's director.
    auto* director = eng::Director::peekInstance();
    if (!director || !director->getRunningScene())
        eng::Host::get()->callStaticVoidMethod(HostJava::AndroidJNI, "taskbarRemoveCallback", HostJava::VoidSignature);
    log(std::to_string(value) + " View Scale");
}

void getMorePath(const std::string& path)
{
    std::lock_guard lock(globalsMutex());
    ::MoreAppPath = path;
    log("MoreAppPath " + path);
}

void getMoreAppImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls)
{
    // One lock spans both lists, so a reader holding the mutex never sees the paths of one call
    // beside the urls of another.
    std::lock_guard lock(globalsMutex());
    replaceList(::MoreAppImgPath, paths, "MoreAppImgPath");
    replaceList(::MoreAppImgUrl, urls, "MoreAppImgUrl");
}

void getMoreAppBtnImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls)
{
    std::lock_guard lock(globalsMutex());
    replaceList(::MoreAppBTNImgPath, paths, "MoreAppBTNImgPath");
    replaceList(::MoreAppBTNImgUrl, urls, "MoreAppBTNImgUrl");
}

void getMoreAppExtras(const std::vector<int>& extras)
{
    std::lock_guard lock(globalsMutex());
    ::MoreAppExtras = extras;
    // A short array leaves the later rates as they were: {30, 60} sets the first two and keeps
    // MoreBTNRefreshRate.
    if (extras.size() >= 1) ::MoreInterstitialDisplayRate = extras[0];
    if (extras.size() >= 2) ::MoreInterstitialRefreshRate = extras[1];
    if (extras.size() >= 3) ::MoreBTNRefreshRate = extras[2];
}

void isMoreAppShowFromService(bool show)
{
    // The global needs its :: below, because inside this namespace the plain name means this
    // function.
    std::lock_guard lock(globalsMutex());
    ::isMoreAppShowFromService = show;
}

void isshowFullAdAtLevelScreenFromService(bool show)
{
    std::lock_guard lock(globalsMutex());
    ::isshowFullAdAtLevelScreenFromService = show;
}

void FirebaseAuthFailed() { log("SignIn"); }

}  // namespace HostCallbacks
