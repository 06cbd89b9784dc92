/*
 * Does its work in startWithTarget; the duration is zero, so the action takes up no time in its
 * sequence.
 */
#include "app/VuTagChange.h"

#include <new>

#include "engine/scene/Node.h"

VuTagChange* VuTagChange::create(unsigned tag)
{
    auto* action = new (std::nothrow) VuTagChange();
    if (action && action->initWithTag(tag)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool VuTagChange::initWithTag(unsigned tag)
{
    initWithDuration(0.0f);
    tag_ = tag;
    return true;
}

void VuTagChange::startWithTarget(eng::Node* target)
{
    eng::ActionInterval::startWithTarget(target);
    // The tag is kept unsigned here but set as an int on the node: 4294967295 arrives as -1.
    if (_target) _target->setTag(static_cast<int>(tag_));
}
