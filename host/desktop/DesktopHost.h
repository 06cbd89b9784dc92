// The phone host as the desktop program plays it: every call the game makes towards the host is traced
// as "host METHOD", and the ones with a visible effect are simulated. A rewarded video "plays" for a
// couple of seconds of game time and then pays out through the same path as the phone's reward callback
// (or fails, when the program was asked to fail videos); the back key on the main screen asks the
// player "Quit Ink Parlour?" and quits on yes.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/Host.h"
#include "engine/base/Ref.h"

class QuitPrompt;

class DesktopHost : public eng::Host {
public:
    struct Options {
        bool videoFails = false;       // --video-fail: every video reports failure instead of a reward
        float videoSeconds = 2.0f;     // how long a simulated video "plays"
        int rewardAmount = 1;          // what the simulated ad network reports
        std::function<void()> quit;    // called when the player says yes to quitting
    };

    explicit DesktopHost(Options options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature) override;

    void setVideoFails(bool fails) { options_.videoFails = fails; }
    void setQuitHandler(std::function<void()> quit) { options_.quit = std::move(quit); }
    bool isMultiTouchOn() const { return multiTouch_; }
    bool isVideoPlaying() const { return videoPlaying_; }
    // The quit prompt while it is shown, null otherwise.
    QuitPrompt* quitPrompt() const;

private:
    // Key for the director's scheduler: the video's timer belongs to the host, not to any screen, so a
    // scene change does not cancel it.
    struct TimerOwner : eng::Ref {};

    void playVideo();
    void askToQuit();

    // Above everything the game puts in a scene.
    static constexpr int kPromptZ = 1 << 30;

    Options options_;
    TimerOwner timerOwner_;
    bool multiTouch_ = false;
    bool videoPlaying_ = false;
    QuitPrompt* prompt_ = nullptr;
};
