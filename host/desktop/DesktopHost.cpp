/*
 * Receives the game's host calls by method name, traces each one and acts on the few it knows.
 * Videos run on the director's scheduler and end in HostCallbacks, while quitting goes through a
 * prompt added to the running scene. The host keeps its own reference to that prompt, so the
 * pointer stays valid after the scene has dropped it.
 */
#include "DesktopHost.h"

#include "QuitPrompt.h"

#include "bridge/HostCallbacks.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Trace.h"

namespace {
constexpr const char* kVideoTimer = "desktop-host-video";
}

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost()
{
    // The timer's callback captures this, so it must not outlive the host; peekInstance may give
    // null when there is no director.
    if (auto* director = eng::Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(&timerOwner_);
    if (eng::Host::get() == this) eng::Host::set(nullptr);
    if (prompt_) prompt_->release();
}

void DesktopHost::callStaticVoidMethod(const std::string&, const std::string& method, const std::string&)
{
    eng::Trace::line("host " + method);
    if (method == "showVideoAd") playVideo();
    else if (method == "multitouchon") multiTouch_ = true;
    else if (method == "multitouchoff") multiTouch_ = false;
    else if (method == "getInstance" && options_.quit) askToQuit();
}

QuitPrompt* DesktopHost::quitPrompt() const
{
    // The retained prompt may have left its scene, so having a parent is what tells that it is
    // shown.
    return prompt_ && prompt_->getParent() ? prompt_ : nullptr;
}

void DesktopHost::askToQuit()
{
    // One prompt at a time; a prompt gone with its screen is no longer shown.
    if (prompt_ && prompt_->getParent()) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The handler is copied into the prompt, so a later setQuitHandler does not change a prompt
    // already made.
    QuitPrompt* prompt = scene ? QuitPrompt::create([quit = options_.quit] { quit(); }, {}) : nullptr;
    if (!prompt) {
        // With no scene or no prompt to ask on, quits at once.
        options_.quit();
        return;
    }
    if (prompt_) prompt_->release();
    prompt_ = prompt;
    prompt_->retain();
    scene->addChild(prompt_, kPromptZ);
}

void DesktopHost::playVideo()
{
    // A second request while one plays restarts it, as a phone's ad network would show one video.
    videoPlaying_ = true;
    eng::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            // Cleared first, so game code run by the callback already sees the video as over.
            videoPlaying_ = false;
            if (options_.videoFails) HostCallbacks::videoFailCallback();
            else HostCallbacks::getReward(options_.rewardAmount);
        },
        &timerOwner_, 0.0f, 0, options_.videoSeconds, false, kVideoTimer);
}
