// A tag change inside an action sequence: the target's tag becomes the given value when the sequence
// gets there (the design books use it to clear their busy marker at the end of their opening animation).
#pragma once

#include "engine/scene/Action.h"

class VuTagChange : public eng::ActionInterval {
public:
    static VuTagChange* create(unsigned tag);

    VuTagChange* clone() const override { return create(tag_); }
    VuTagChange* reverse() const override { return create(tag_); }
    // The tag is set when the action starts: on the action step that reaches it, not at runAction.
    void startWithTarget(eng::Node* target) override;

    // The new tag's storage (the name is the one the sound action uses for its own payload).
    virtual unsigned& getFileName() { return tag_; }
    virtual bool initWithTag(unsigned tag);

private:
    unsigned tag_ = 0;
};
