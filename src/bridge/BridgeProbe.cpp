// A small entry point through which the JVM harness drives the library the way the game would (asking
// for a video, switching multi-touch, writing keys on "the game's" thread) and reads back the save,
// the search paths and the host globals. The phone host never calls it.
#include <jni.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/GameApplication.h"
#include "app/GameState.h"
#include "bridge/HostCallbacks.h"
#include "app/demoClass.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/platform/JniHelper.h"
#include "engine/store/KeyValueStore.h"
#include "engine/scene/Scene.h"

namespace {

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "|" : "") + items[i];
    return out;
}

std::string join(const std::vector<int>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "|" : "") + std::to_string(items[i]);
    return out;
}

std::string number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string global(const std::string& name)
{
    static const std::map<std::string, std::function<std::string()>> globals = {
        {"ScalePixels", [] { return number(ScalePixels); }},
        {"FullAdClosed", [] { return std::string(FullAdClosed ? "true" : "false"); }},
        {"isMoreAppShowFromService", [] { return std::string(isMoreAppShowFromService ? "true" : "false"); }},
        {"isshowFullAdAtLevelScreenFromService",
         [] { return std::string(isshowFullAdAtLevelScreenFromService ? "true" : "false"); }},
        {"MoreAppPath", [] { return MoreAppPath; }},
        {"MoreAppImgPath", [] { return join(MoreAppImgPath); }},
        {"MoreAppImgUrl", [] { return join(MoreAppImgUrl); }},
        {"MoreAppBTNImgPath", [] { return join(MoreAppBTNImgPath); }},
        {"MoreAppBTNImgUrl", [] { return join(MoreAppBTNImgUrl); }},
        {"MoreAppExtras", [] { return join(MoreAppExtras); }},
        {"MoreInterstitialDisplayRate", [] { return std::to_string(MoreInterstitialDisplayRate); }},
        {"MoreInterstitialRefreshRate", [] { return std::to_string(MoreInterstitialRefreshRate); }},
        {"MoreBTNRefreshRate", [] { return std::to_string(MoreBTNRefreshRate); }},
    };
    // "A+B" reads several at one moment, as no callback on another thread can change them in between.
    std::lock_guard lock(HostCallbacks::globalsMutex());
    std::string out;
    size_t start = 0;
    for (size_t plus = name.find('+'); ; plus = name.find('+', start)) {
        auto found = globals.find(name.substr(start, plus - start));
        out += (start ? "#" : "") + (found == globals.end() ? std::string("?") : found->second());
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return out;
}

std::string run(JNIEnv* env, const std::string& op, const std::string& arg)
{
    auto* store = eng::KeyValueStore::getInstance();
    auto* director = eng::Director::getInstance();
    if (op == "openStore") return store->open(arg) ? "ok" : "failed";
    if (op == "closeStore") return store->close(), "ok";
    if (op == "getBool") return store->getBool(arg) ? "true" : "false";
    if (op == "getInt") return std::to_string(store->getInt(arg));
    if (op == "getString") return store->getString(arg);
    if (op == "hasKey") return store->hasKey(arg) ? "true" : "false";
    if (op == "setString") {
        size_t eq = arg.find('=');
        saveString(arg.substr(0, eq), eq == std::string::npos ? "" : arg.substr(eq + 1));
        return "ok";
    }
    if (op == "addSearchPath") return eng::FileUtils::getInstance()->addSearchPath(arg), "ok";
    if (op == "searchPaths") return join(eng::FileUtils::getInstance()->getSearchPaths());
    if (op == "global") return global(arg);
    if (op == "resetGlobals") return ResetGameGlobals(), "ok";
    // The game's own writes, as the main thread makes them while the host calls back on another one.
    if (op == "gameWrites") {
        int count = std::stoi(arg);
        for (int i = 0; i < count; ++i) {
            saveBool("GameWrite" + std::to_string(i), true);
            INCCoin(1);
        }
        return "ok";
    }
    if (op == "showVideoAd") return demoClass::showVideoAd(arg), "ok";
    if (op == "isItemUnlock") return demoClass::isItemUnlock(arg) ? "true" : "false";
    if (op == "setMultiTouchOn") return demoClass::setMultiTouchOn(arg == "true"), "ok";
    if (op == "getInstance") return demoClass::getInstance(), "ok";
    if (op == "ShowFullScreenAd") return demoClass::ShowFullScreenAd(), "ok";
    if (op == "ShowHomeScreenPopup") return demoClass::QelPromotion_ShowHomeScreenPopup(arg == "true"), "ok";
    // Any static "()V" method, named "class/path method", through the same seam as demoClass.
    if (op == "callHost") {
        size_t space = arg.find(' ');
        if (space == std::string::npos) return "want \"class method\"";
        eng::Host::get()->callStaticVoidMethod(arg.substr(0, space), arg.substr(space + 1), "()V");
        return "ok";
    }
    if (op == "isAnimating") return director->isAnimating() ? "true" : "false";
    if (op == "runScene") {
        director->runWithScene(eng::Scene::create());
        director->step(0.0f);  // scene changes take effect in a step
        return director->getRunningScene() ? "ok" : "no scene";
    }
    if (op == "endScenes") return eng::Director::destroyInstance(), "ok";
    // The phone's start: the start-up hook with this thread's environment, then the engine's calls.
    if (op == "launch") {
        ink_parlour_app_init(env);
        eng::Application* app = eng::Application::getInstance();
        if (!app) return "no application";
        app->initGLContextAttrs();
        return app->applicationDidFinishLaunching() ? "ok" : "launch failed";
    }
    // Frames at 1/60 s; answers with the running screen.
    if (op == "step") {
        for (int i = std::stoi(arg); i > 0; --i) director->step(1.0f / 60.0f);
        eng::Scene* running = director->getRunningScene();
        return running ? running->getScreenName() : "no scene";
    }
    if (op == "shutdown") {
        eng::Director::destroyInstance();
        ink_parlour_app_shutdown();
        return "ok";
    }
    return "unknown op " + op;
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_org_inkparlour_harness_BridgeProbe_call(JNIEnv* env, jclass, jstring op,
                                                                                   jstring arg)
{
    std::string result = run(env, eng::JniHelper::toString(env, op), eng::JniHelper::toString(env, arg));
    return env->NewStringUTF(result.c_str());
}
