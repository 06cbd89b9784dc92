// A tag change inside an action sequence: the target's tag becomes the given value when the sequence
// gets there (the design books use it to clear their busy marker at the end of their opening animation).
#pragma once

#include "engine/Action.h"

class VuTagChange : public eng::ActionInterval {
public:
    static VuTagChange* create(unsigned tag);

    VuTagChange* clone() const override { return create(tag_); }
    VuTagChange* reverse() const override { return create(tag_); }
    // The tag is set when the action acts, at the action step after it was reached, not at runAction.
    void update(float t) override;

    unsigned& getFileName() { return tag_; }
    bool initWithTag(unsigned tag);

private:
    unsigned tag_ = 0;
};
