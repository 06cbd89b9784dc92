/*
 * Passes the game's requests to static Java methods through callHost, except isItemUnlock, which
 * reads the local store.
 */
#include "app/demoClass.h"

#include "app/GameState.h"
#include "engine/platform/Host.h"
#include "engine/store/KeyValueStore.h"

namespace {
void callHost(const char* className, const char* method)
{
    // The signature is fixed to no arguments and no result, so callers send a flag by choosing
    // between two method names.
    eng::Host::get()->callStaticVoidMethod(className, method, HostJava::VoidSignature);
}
}  // namespace

void demoClass::getInstance() { callHost(HostJava::AppActivity, "getInstance"); }

void demoClass::QelPromotion_ShowHomeScreenPopup(bool onMainScreen)
{
    callHost(HostJava::AppActivity, onMainScreen ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::ShowFullScreenAd() { callHost(HostJava::QelActivity, "showInterstitialAd"); }

void demoClass::showVideoAd(const std::string& item)
{
    saveString(Key::TempItem, item);
    callHost(HostJava::QelActivity, "showVideoAd");
}

bool demoClass::isItemUnlock(const std::string& item)
{
    // A key that was never stored reads as false, so its item counts as locked.
    return eng::KeyValueStore::getInstance()->getBool(item, false);
}

void demoClass::setMultiTouchOn(bool on) { callHost(HostJava::SurfaceView, on ? "multitouchon" : "multitouchoff"); }
