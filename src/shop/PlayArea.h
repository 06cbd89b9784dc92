// The shop floor of one level (a day in the studio): customers walk in, take the lowest free chair,
// are called to the counter for their conversation, and pay and leave once their tattoo is done.
// The last customer's exit opens the next level and returns to the level screen.
#pragma once

#include "menus/MenuKit.h"

#include <array>
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace eng {
class Animation;
class Sprite;
}  // namespace eng
class CommonClass;

class PlayArea : public eng::Layer {
public:
    static constexpr int kChairs = 6;
    static constexpr int kHintTag = 1212;

    enum class CustomerState { Entering, ToChair, Seated, Called, InService, Leaving, Gone };

    static eng::Scene* createScene();
    static PlayArea* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // A design book covers the whole shop: its backdrops can go before the book is built, so that they
    // and the book's pictures are never held at once. Taken back when no book came after all.
    void LetGoOfBackdrops() { backdrops_.LetGo(); }
    void TakeBackBackdrops() { backdrops_.TakeBack(); }
    void update(float dt) override;

    void ChracterCreate();
    void CharacterEnter();
    void SideCharWalk(int index, int character);
    void FrontCharWalk(int index, int character);
    void BackCharWalk(int index, int character);
    void SideCharIdle(int index, int character);
    void charSitOnChair1();
    void charSitOnChair2();
    void charSitOnChair3();
    void charSitOnChair4();
    void charSitOnChair5();
    void charSitOnChair6();
    void CharacterSit(int index, int character);
    void HintForCharacter(eng::Vec2 point);
    void Start_Vocal();
    void UINevigate(int which);
    void CustomerServed();
    void CoinEffect();
    void CharacterExit(int index, int character);

    // For tests and the player bot, which find the nodes a player taps in the scene graph.
    const std::vector<eng::Sprite*>& customers() const { return customers_; }
    CustomerState stateOf(int index) const { return states_[index]; }
    int chairOf(int index) const { return chairs_[index]; }
    bool chairTaken(int chair) const { return chairTaken_[chair - 1]; }
    eng::Sprite* chair(int n) const { return sofas_[n - 1]; }
    eng::Sprite* menuButton() const { return menu_; }
    eng::Sprite* artist() const { return artist_; }
    CommonClass* scorePanel() const { return scorePanel_; }
    bool serving() const { return serving_; }
    int servingIndex() const { return servingIndex_; }

private:
    // The shop's window-sized backdrops (7.5 MB), not drawn while the books and the drawing screen cover it.
    menus::CoveredPictures backdrops_;
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    void SitOnChair(int chair);
    void CallCustomer(int index);
    int FirstFreeChair() const;
    // Shows the first walking picture of `pattern` (by character and frame) on the customer and keeps the
    // rest as the next walk.
    void PrepareWalk(int index, const char* pattern, int character);
    eng::Animation* NextWalk(unsigned loops) const;
    void ArtistLoop(bool side);
    void CustomerInService();  // the conversation has opened for the called customer
    void Pay();
    void LevelComplete();

    float topOffset_ = 0;
    CommonClass* scorePanel_ = nullptr;
    eng::Sprite* menu_ = nullptr;
    std::array<eng::Sprite*, kChairs> sofas_{};
    std::array<bool, kChairs> chairTaken_{};
    eng::Sprite* artist_ = nullptr;

    std::vector<eng::Sprite*> customers_;
    std::vector<CustomerState> states_;
    std::vector<int> chairs_;  // the chair each customer walks to or sits on; 0 for none
    int currentIndex_ = -1;
    int currentCharacter_ = 0;
    int createState_ = 0;
    int customersEntered_ = 0;
    bool creationStarted_ = false;
    int servingIndex_ = -1;
    bool serving_ = false;
    // Pictures of the walk built last (its first picture is already shown when it is built).
    std::vector<std::string> walkFrames_;

    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
