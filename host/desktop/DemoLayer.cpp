/*
 * Builds a screen of tinted squares and turns raw touches into taps, drags and pinches. init()
 * makes one small white texture which the tiles share, and tile() scales and colours it. The touch
 * handlers keep the last position of each finger in fingers_, and the number of entries there
 * decides whether a movement drags or pinches. A pinch is measured against the distance and scale
 * saved when the second finger landed, so onTouchesBegan has to run before onTouchesMoved can
 * scale anything.
 */
#include "DemoLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/platform/UrlOpener.h"

#include <vector>

// A layer that could not be created leaves the scene empty; the result is null when the scene
// itself could not be made.
eng::Scene* DemoLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    DemoLayer* layer = DemoLayer::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

DemoLayer::~DemoLayer() {
    // Gives back the reference that new took in init(); white_ is still null when init() failed.
    if (white_) white_->release();
}

bool DemoLayer::init() {
    if (!eng::Layer::init()) return false;
    // 8 x 8 pixels of four bytes, all 255: opaque white, so a tile's tint shows as exactly that
    // colour.
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    white_ = new eng::Texture2D();
    if (!white_->initWithData(pixels.data(), pixels.size(), eng::PixelFormat::RGBA8888, 8, 8, eng::Size{8, 8})) {
        white_->release();
        // Cleared so that the destructor does not release the texture a second time.
        white_ = nullptr;
        return false;
    }
    if (eng::Sprite* bg = tile({40, 30, 60}, 384, 512, 1024)) bg->setScaleX(768.0f / 8.0f); // the whole area
    big_ = tile({200, 60, 80}, 384, 600, 240);
    sound_ = tile({60, 160, 90}, 192, 200, 160);
    link_ = tile({60, 90, 200}, 576, 200, 160);
    addMultiTouchListener();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode key, eng::Event* e) { onKeyPressed(key, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

eng::Sprite* DemoLayer::tile(const eng::Color3B& colour, float x, float y, float size) {
    eng::Sprite* s = eng::Sprite::createWithTexture(white_);
    if (!s) return nullptr;
    // size is the side wanted in scene units and the texture is 8 wide, so 240 gives a scale of
    // 30.
    s->setScale(size / 8.0f);
    s->setColor(colour);
    s->setPosition(x, y);
    addChild(s);
    return s;
}

void DemoLayer::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* t : touches) {
        fingers_[t->getId()] = t->getLocation();
        // The finger is already recorded here, so a lone finger counts as 1 and can tap; one
        // landing beside another cannot.
        if (fingers_.size() > 1) continue;
        eng::Vec2 p = t->getLocation();
        if (sound_ && sound_->getBoundingBox().containsPoint(p)) {
            eng::AudioEngine::getInstance()->playEffect("common tap.mp3");
            auto* store = eng::KeyValueStore::getInstance();
            store->setInt("DemoTaps", store->getInt("DemoTaps") + 1);
            store->flush();
        } else if (link_ && link_->getBoundingBox().containsPoint(p)) {
            eng::openURL("https://www.example.com/");
        }
    }
    if (fingers_.size() == 2 && big_) {
        pinchStart_ = fingers_.begin()->second.distance(std::next(fingers_.begin())->second);
        scaleStart_ = big_->getScale();
    }
}

void DemoLayer::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* t : touches) fingers_[t->getId()] = t->getLocation();
    if (!big_) return;
    if (fingers_.size() == 2 && pinchStart_ > 0) {
        float d = fingers_.begin()->second.distance(std::next(fingers_.begin())->second);
        // Scales from the start of the pinch, not from the last move, so rounding does not build
        // up: fingers 100 apart at scale 30 that spread to 150 give 45.
        big_->setScale(scaleStart_ * d / pinchStart_);
    } else if (fingers_.size() == 1 && touches.size() == 1) {
        big_->setPosition(big_->getPosition() + touches[0]->getDelta());
    }
}

void DemoLayer::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* t : touches) fingers_.erase(t->getId());
    // Ends the pinch when any finger lifts; the zero also keeps onTouchesMoved from dividing by a
    // stale or empty distance.
    pinchStart_ = 0;
}

void DemoLayer::onKeyPressed(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) eng::Director::getInstance()->end();
}
