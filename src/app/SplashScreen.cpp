/*
 * Shows a centred picture, then hands over to the main menu through a one-second timer set in
 * init.
 */
#include "app/SplashScreen.h"

#include "app/Effects.h"
#include "app/ScreenLinks.h"
#include "app/demoClass.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"

eng::Scene* SplashScreen::createScene()
{
    auto* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = SplashScreen::create()) scene->addChild(layer);
    return scene;
}

bool SplashScreen::init()
{
    if (!eng::Layer::init()) return false;
    demoClass::QelPromotion_HideMoreButton();

    auto* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();
    splash_ = eng::Sprite::create("Splash.png");
    if (splash_) {
        // Half the visible size is added to the visible origin, since that area need not start at
        // 0: origin 0, 100 and size 768 by 824 give 384, 512.
        splash_->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        splash_->setScaleX(DesignScaleX());
        splash_->setScaleY(DesignScaleY());
        addChild(splash_);
        splash_->setGlobalZOrder(100);
    }
    // Scheduled whether or not the picture loaded, so a missing file does not hold the game on
    // this screen.
    scheduleOnce([this](float dt) { RunMyScene(dt); }, 1.0f, "RunMyScene");
    return true;
}

void SplashScreen::RunMyScene(float)
{
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadQelPromotion();
    if (eng::Scene* next = MainMenuScene()) eng::Director::getInstance()->replaceScene(next);
}
