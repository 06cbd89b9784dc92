#include "DesktopHost.h"

#include "bridge/HostCallbacks.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Trace.h"

namespace {
constexpr const char* kVideoTimer = "desktop-host-video";
}

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost()
{
    if (auto* director = eng::Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(&timerOwner_);
    if (eng::Host::get() == this) eng::Host::set(nullptr);
}

void DesktopHost::callStaticVoidMethod(const std::string&, const std::string& method, const std::string&)
{
    eng::Trace::line("host " + method);
    if (method == "showVideoAd") playVideo();
    else if (method == "multitouchon") multiTouch_ = true;
    else if (method == "multitouchoff") multiTouch_ = false;
    else if (method == "getInstance" && options_.quit) options_.quit();
}

void DesktopHost::playVideo()
{
    // A second request while one plays restarts it, as a phone's ad network would show one video.
    videoPlaying_ = true;
    eng::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            videoPlaying_ = false;
            if (options_.videoFails) HostCallbacks::videoFailCallback();
            else HostCallbacks::getReward(options_.rewardAmount);
        },
        &timerOwner_, 0.0f, 0, options_.videoSeconds, false, kVideoTimer);
}
