/*
 * Builds a modal yes/no panel out of colour layers and labels and turns the first answer into one
 * callback. Touches arrive through touchBegan, which compares them with the two buttons, and the
 * back key goes straight to close. Both paths share answered_, so whichever comes first wins and
 * later input is swallowed without effect. Yes leaves the prompt on screen and calls quit_; No
 * removes it and calls closed_.
 */
#include "QuitPrompt.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kFont = "BD_Cartoon_Shout.ttf";

eng::Label* text(const std::string& words, float size, const eng::Size& box) {
    eng::Label* label = eng::Label::createWithTTF(words, kFont, size, box, eng::TextHAlignment::CENTER,
                                                  eng::TextVAlignment::CENTER);
    // Without the game's font the prompt still reads, in the system's.
    if (!label)
        label = eng::Label::createWithSystemFont(words, "DejaVu Sans", size, box, eng::TextHAlignment::CENTER,
                                                 eng::TextVAlignment::CENTER);
    return label;
}

// The layer is placed by its corner, so half the size comes off the centre: Yes, centred on 264,
// 452, spans 169 to 359 across and 412 to 492 up. Null when the layer can't be created; a missing
// label still leaves a working button.
eng::LayerColor* button(eng::Node* parent, const std::string& words, const eng::Color4B& colour, eng::Vec2 centre) {
    const eng::Size size = QuitPrompt::kButton;
    eng::LayerColor* box = eng::LayerColor::create(colour, size.width, size.height);
    if (!box) return nullptr;
    box->setPosition(centre.x - size.width / 2, centre.y - size.height / 2);
    parent->addChild(box, 2);
    if (eng::Label* label = text(words, 40, size)) {
        label->setPosition(size.width / 2, size.height / 2);
        label->setTextColor(eng::Color4B{255, 255, 255, 255});
        box->addChild(label);
    }
    return box;
}

// A button that could not be created is null and is never hit. The point must be in the prompt's
// own space, where the buttons were placed.
bool inside(const eng::Node* box, const eng::Vec2& at) {
    return box && box->getBoundingBox().containsPoint(at);
}

} // namespace

QuitPrompt* QuitPrompt::create(std::function<void()> quit, std::function<void()> closed) {
    auto* prompt = new QuitPrompt();
    if (prompt->init(std::move(quit), std::move(closed))) {
        prompt->autorelease();
        return prompt;
    }
    delete prompt;
    return nullptr;
}

bool QuitPrompt::init(std::function<void()> quit, std::function<void()> closed) {
    if (!eng::Layer::init()) return false;
    quit_ = std::move(quit);
    closed_ = std::move(closed);
    const eng::Size screen = eng::Director::getInstance()->getWinSize();
    if (auto* dimmer = eng::LayerColor::create(eng::Color4B{0, 0, 0, 160}, screen.width, screen.height))
        addChild(dimmer, 0);
    const eng::Size panel{520, 300};
    // The layout hangs off the buttons' height: 452 + 70 puts the centre at 522, so the board
    // spans 352 to 652 and the title sits at 592. Moving kYes moves the board and title with it,
    // but not kNo.
    const eng::Vec2 centre{screen.width / 2, (kYes.y + 70)};
    if (auto* board = eng::LayerColor::create(eng::Color4B{255, 243, 224, 255}, panel.width, panel.height)) {
        board->setPosition(centre.x - panel.width / 2, centre.y - panel.height / 2 - 20);
        addChild(board, 1);
    }
    if (eng::Label* title = text("Quit Ink Parlour?", 44, eng::Size{480, 80})) {
        title->setPosition(centre.x, centre.y + 70);
        title->setTextColor(eng::Color4B{120, 40, 20, 255});
        addChild(title, 2);
    }
    yes_ = button(this, "Yes", eng::Color4B{205, 70, 60, 255}, kYes);
    no_ = button(this, "No", eng::Color4B{70, 160, 80, 255}, kNo);

    auto* events = eng::Director::getInstance()->getEventDispatcher();
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return touchBegan(t->getLocation()); };
    events->addEventListenerWithSceneGraphPriority(touch, this);
    // Escape is No; no key gets past the prompt to the screen below.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [](eng::KeyCode, eng::Event* e) { e->stopPropagation(); };
    // Answering on the release keeps this listener in place for both halves of the key press.
    // Closing on the press would let the release reach the screen below.
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event* e) {
        e->stopPropagation();
        if (key == eng::KeyCode::BACK) {
            eng::Log::debug("desktop", "quit prompt: no");
            close();
        }
    };
    events->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

bool QuitPrompt::touchBegan(const eng::Vec2& at) {
    if (answered_) return true;
    const eng::Vec2 local = convertToNodeSpace(at);
    if (inside(yes_, local)) {
        // Set before the callback runs, so a second touch or a back key can't answer again.
        answered_ = true;
        eng::Log::debug("desktop", "quit prompt: yes");
        if (quit_) quit_();
    } else if (inside(no_, local)) {
        eng::Log::debug("desktop", "quit prompt: no");
        close();
    }
    return true; // every touch is the prompt's while it is shown
}

void QuitPrompt::close() {
    if (answered_) return;
    answered_ = true;
    // Copied to a local because removeFromParent may drop the last reference and destroy this
    // object, closed_ included. No member may be used after that call.
    auto closed = closed_;
    removeFromParent();
    if (closed) closed();
}
