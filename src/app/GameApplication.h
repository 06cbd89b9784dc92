// The game's application object: what the engine calls when the surface is made, when launching has
// finished, and when the app goes to the background and comes back.
#pragma once

#include <jni.h>

#include "engine/platform/Application.h"

class GameApplication : public eng::Application {
public:
    GameApplication();
    // Also lets go of the drawing view the launch made, if it had to make one.
    ~GameApplication() override;

    void initGLContextAttrs() override;
    // Writes the start-of-day and first-install defaults, sets the design area and shows the splash.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

};

// The host glue calls this once before the engine starts: it creates the application (replacing any
// earlier one). The desktop program starts the game the same way.
extern "C" void ink_parlour_app_init(JNIEnv* env);
// Deletes the application; the desktop program and the tests call it when they are done.
extern "C" void ink_parlour_app_shutdown();
