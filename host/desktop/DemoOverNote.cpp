#include "DemoOverNote.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include <algorithm>

namespace {

constexpr float kWide = 640, kHigh = 84;
// Above everything a screen puts in its scene.
constexpr int kNoteZ = 1 << 29;

// A plain node holds the bar, so that the trace's "layer" lines stay the game's own.
eng::Node* makeNote() {
    eng::Node* note = eng::Node::create();
    eng::LayerColor* bar = eng::LayerColor::create(eng::Color4B{30, 20, 40, 200}, kWide, kHigh);
    if (!note || !bar) return nullptr;
    note->setCascadeOpacityEnabled(true);
    note->addChild(bar);
    bar->setPosition((768 - kWide) / 2, 40);
    bar->setCascadeOpacityEnabled(true);
    const eng::Size box{kWide - 40, kHigh - 10};
    eng::Label* text = eng::Label::createWithTTF(DemoOverNote::kText, "BD_Cartoon_Shout.ttf", 30, box,
                                                 eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!text)
        text = eng::Label::createWithSystemFont(DemoOverNote::kText, "DejaVu Sans", 30, box,
                                                eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (text) {
        text->setTextColor(eng::Color4B{255, 255, 255, 255});
        text->setPosition(kWide / 2, kHigh / 2);
        bar->addChild(text);
    }
    note->retain();
    return note;
}

} // namespace

DemoOverNote::~DemoOverNote() {
    if (!node_) return;
    node_->removeFromParent();
    node_->release();
}

void DemoOverNote::show() {
    if (!node_) node_ = makeNote();
    if (!node_) return;
    left_ = kSeconds;
    node_->setOpacity(255);
}

void DemoOverNote::hide() {
    left_ = 0;
    if (node_) node_->removeFromParent();
}

void DemoOverNote::step(float dt, eng::Scene* running) {
    if (!node_ || left_ <= 0) return;
    left_ -= dt;
    if (left_ <= 0) {
        hide();
        return;
    }
    node_->setOpacity(static_cast<uint8_t>(255 * std::min(1.0f, left_)));
    // A transition's scene is gone when it ends: the note waits for the screen it brings in.
    if (!running || dynamic_cast<eng::TransitionScene*>(running) || node_->getParent() == running) return;
    node_->removeFromParent();
    running->addChild(node_, kNoteZ);
}
