// The conversation at the counter between the called customer and Susanne, the artist. It draws the
// customer's order (body part, category, colours) when it opens and tells it in seven typed lines;
// after the last one the category board takes its place.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class CommonClass;

class TalkingPopup : public eng::Layer {
public:
    static constexpr int kLastStep = 6;

    static TalkingPopup* create();
    bool init() override;

    void Conversation();
    void StartStory(float delay);
    // Step 5: draws the colour wish into ColorPreference and says it.
    void ColourWish();

    // For tests and the player bot.
    int step() const { return step_; }
    const std::string& line() const { return line_; }
    eng::Sprite* nextButton() const { return next_; }
    eng::Sprite* menuButton() const { return menu_; }
    eng::Sprite* backdrop() const { return backdrop_; }
    eng::Sprite* bodyPartPicture() const { return bodyPart_; }
    eng::Sprite* artistPanel() const { return artistPanel_; }
    eng::Sprite* customerPanel() const { return customerPanel_; }
    eng::Label* dialogue() const { return dialogue_; }
    eng::Label* colourLabel(int i) const { return colours_[i]; }

private:
    void DrawOrder();
    eng::Sprite* Panel(const char* picture, float frameX, float pictureX, float pictureY, float plateX, float plateY,
                       const std::string& name);
    void Speaker(bool artist);
    // Types the line over `seconds`, then runs `after` from a sequence on the backdrop.
    void Say(const std::string& text, float seconds, std::function<void()> after);
    void ShowNext();
    void HandOverToCategories();
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);

    int step_ = 0;
    std::string line_;
    std::string voice_ = "Hello Julia.mp3";
    float lineTime_ = 0;
    float typed_ = 0;  // seconds since the line began

    float topOffset_ = 0;
    CommonClass* scorePanel_ = nullptr;
    eng::Sprite* menu_ = nullptr;
    eng::Sprite* backdrop_ = nullptr;
    eng::Sprite* bodyPart_ = nullptr;
    eng::Sprite* artistPanel_ = nullptr;
    eng::Sprite* customerPanel_ = nullptr;
    eng::Sprite* next_ = nullptr;
    eng::Label* dialogue_ = nullptr;
    std::array<eng::Label*, 3> colours_{};
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};
