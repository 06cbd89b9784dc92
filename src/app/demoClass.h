// The one place from which the game calls its phone host. Every call is a static Java method without
// arguments; the answers come back later through the exported host callbacks. No call waits.
#pragma once

#include <string>

class demoClass {
public:
    static void getInstance();  // back key on the main screen: the host shows its own exit prompt
    static void QelPromotion_ShowHomeScreenPopup(bool onMainScreen);
    static void ShowFullScreenAd();
    // Stores the item key under "TempItem" (flushed) before asking the host for the video, so that the
    // reward callback knows which key to pay out.
    static void showVideoAd(const std::string& item);
    static bool isItemUnlock(const std::string& item);  // reads the store; no host call
    static void setMultiTouchOn(bool on);

    // Cross-promotion and banner hooks the screens call; this build's host has nothing behind them.
    static void QelPromotion_HideMoreButton() {}
    static void QelPromotion_ShowMoreButton() {}
    static void LoadQelPromotion() {}
    static void Initialize_AdmobBanner() {}
};

// Java classes and methods of the host, as the host declares them.
namespace HostJava {
inline constexpr const char* AppActivity = "org/vandor/cpp/AppActivity";
inline constexpr const char* QelActivity = "org/vandor/lib/QelActivity";
inline constexpr const char* SurfaceView = "org/vandor/lib/VandorGLSurfaceView";
inline constexpr const char* AndroidJNI = "com/pelquin/vandor/jni/AndroidJNI";
inline constexpr const char* VoidSignature = "()V";
}  // namespace HostJava
