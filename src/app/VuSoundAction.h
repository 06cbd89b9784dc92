// A sound inside an action sequence: the effect starts when the sequence reaches the action and is cut
// when the action's time is up (or its target's actions are stopped), however long the file is.
#pragma once

#include <string>

#include "engine/scene/Action.h"

class VuSoundAction : public eng::ActionInterval {
public:
    // Null when the timed part cannot be set up.
    static VuSoundAction* create(const std::string& fileName, float duration, int loop);
    ~VuSoundAction() override;

    VuSoundAction* clone() const override;
    VuSoundAction* reverse() const override;
    void startWithTarget(eng::Node* target) override;
    void stop() override;

    virtual const std::string& getFileName() const { return fileName_; }
    virtual unsigned getID() const { return soundId_; }
    virtual int getIDD() const { return loop_; }  // the loop flag
    virtual bool initWithFileName(const std::string& fileName, float duration, int loop);
    virtual VuSoundAction* clone() { return static_cast<const VuSoundAction*>(this)->clone(); }
    virtual VuSoundAction* reverse() { return static_cast<const VuSoundAction*>(this)->reverse(); }

private:
    std::string fileName_;
    unsigned soundId_ = 0;
    int loop_ = 0;
};
