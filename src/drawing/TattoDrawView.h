// The drawing screen, where one tattoo job is done: the chosen design goes on the customer's body part as
// a sticker, the player sizes it, peels the paper off, traces the line art with the tattoo machine and
// fills the areas with colours. The design books push it; the final done button pops back to the shop.
#pragma once

#include <string>
#include <vector>

#include "drawing/ColourShadePanels.h"
#include "drawing/DesignPictures.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class CommonClass;
class EXZoomController;
class HintAnimation;
class ParticleSetup;
class VuSpriteFloodFill;

class TattoDrawView : public eng::Layer {
public:
    // Tags the phases leave on the sticker, the tracing tool and the colour-tool marker.
    static constexpr int kActive = 10;
    static constexpr int kIdle = -1;
    // The dark-line stickers' opacity at which the tracing is complete.
    static constexpr int kTracedOpacity = 251;
    static constexpr float kSmallestScale = 0.2f;

    enum class Phase { Opening, Sizing, Peeling, Tracing, Colouring, Finished };

    static eng::Scene* createScene();
    static TattoDrawView* create();
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    void ViewStart();
    void EnableTouch();
    void DisableTouch();
    void EnabledKeyBack();
    void UINevigate(int which);
    void HintShow();
    void ColorPanelEntry() { panels_.ColorPanelEntry(); }

    // Read by tests and tools.
    Phase phase() const { return phase_; }
    bool maleCustomer() const { return male_; }
    float topOffset() const { return topOffset_; }
    float smallestScale() const { return smallestScale_; }
    float largestScale() const { return largestScale_; }
    float stickerSquare() const { return stickerSquare_; }
    bool pinchFlag() const { return pinch_; }
    bool fillArmed() const { return fillArmed_; }
    bool zoomMode() const { return zoomMode_; }
    const DesignPictures& pictures() const { return pictures_; }
    const ColourShadePanels& panels() const { return panels_; }
    eng::Sprite* background() const { return background_; }
    eng::Sprite* exitButton() const { return exitButton_; }
    eng::Sprite* finalDoneButton() const { return finalDone_; }
    eng::Sprite* sizeDoneButton() const { return sizeDone_; }
    eng::Layer* bodyLayer() const { return bodyLayer_; }
    eng::Layer* stickerLayer() const { return stickerLayer_; }
    eng::Sprite* body() const { return body_; }
    eng::Sprite* blueLineSticker() const { return blueSticker_; }
    eng::Sprite* darkLineSticker1() const { return darkSticker1_; }
    eng::Sprite* darkLineSticker2() const { return darkSticker2_; }
    eng::Sprite* stickerPaper() const { return paper_; }
    eng::Sprite* tracingTool() const { return tracingTool_; }
    eng::Sprite* colourTool() const { return colourTool_; }
    eng::Sprite* colourToolMarker() const { return marker_; }
    eng::Sprite* markerColour() const { return markerColour_; }
    eng::Sprite* tattooMachine() const { return machine_; }
    eng::Sprite* pinchPointer() const { return pinchPointer_; }
    eng::Sprite* handIndicator() const { return handIndicator_; }
    eng::Label* instructionLabel() const { return label_; }
    EXZoomController* zoomController() const { return zoom_; }
    VuSpriteFloodFill* colouringLayer() const { return colouring_; }
    HintAnimation* hintAnimation() const { return hint_; }
    eng::EventListenerTouchAllAtOnce* touchListener() const { return touches_; }

private:
    void BuildNodes();
    void BuildTools();
    void StartPinchHint();
    void SetPhase(Phase phase);
    // Touches off for `seconds`: the listener is disabled and one pending EnableTouch replaces any other.
    void TouchesOff(float seconds);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    // The steps of a beginning touch, in the order they are tested; false stops the handling.
    void TestButtons(const eng::Touch* touch);
    void TestSticker(const std::vector<eng::Touch*>& touches);
    void TestTools(const eng::Touch* touch);
    void TestMarker();
    bool PinchCentredOnSticker(const std::vector<eng::Touch*>& touches) const;

    void FinishJob();
    void EndSizing();
    void Peel();
    void ToolStep();
    void TakeTracingTool();
    void TakeColourTool();
    void TraceAt(const eng::Vec2& at);
    void CompleteTracing();
    void PutMachineDown();
    void FillAt(const eng::Vec2& world);

    eng::Vec2 ToScreen(const eng::Node* node) const;  // a node's position in the screen's coordinates
    bool HitInParent(const eng::Node* node, const eng::Vec2& world) const;

    Phase phase_ = Phase::Opening;
    bool male_ = false;
    float topOffset_ = 0;
    eng::Vec2 touch_;
    eng::Vec2 touchStart_;
    float smallestScale_ = kSmallestScale;
    float largestScale_ = 1.0f;
    float pinchFrom_ = 0;  // the sticker's scale when the pinch on it began
    bool pinch_ = false;
    float stickerSquare_ = 0;
    bool fillArmed_ = false;
    bool zoomMode_ = false;
    bool pinchHintShown_ = false;
    bool touchesWhenEntered_ = false;  // touches came due while the fade into the screen still ran
    DesignPictures pictures_;
    ColourShadePanels panels_;

    ParticleSetup* particles_ = nullptr;
    HintAnimation* hint_ = nullptr;
    CommonClass* hintPanel_ = nullptr;
    eng::Sprite* background_ = nullptr;
    eng::Sprite* exitButton_ = nullptr;
    eng::Sprite* finalDone_ = nullptr;
    eng::Layer* bodyLayer_ = nullptr;
    eng::Layer* stickerLayer_ = nullptr;
    eng::Sprite* body_ = nullptr;
    eng::Sprite* sizeDone_ = nullptr;
    eng::Sprite* blueSticker_ = nullptr;
    eng::Sprite* darkSticker1_ = nullptr;
    eng::Sprite* darkSticker2_ = nullptr;
    eng::Sprite* paper_ = nullptr;
    eng::Sprite* lowerPanel_ = nullptr;
    eng::Sprite* toolPanel_ = nullptr;
    eng::Sprite* tracingTool_ = nullptr;
    eng::Sprite* colourTool_ = nullptr;
    eng::Sprite* marker_ = nullptr;
    eng::Sprite* markerColour_ = nullptr;
    eng::Sprite* machine_ = nullptr;
    eng::Sprite* pinchPointer_ = nullptr;
    eng::Sprite* handIndicator_ = nullptr;
    eng::Label* label_ = nullptr;
    EXZoomController* zoom_ = nullptr;
    VuSpriteFloodFill* colouring_ = nullptr;
    eng::EventListenerKeyboard* keys_ = nullptr;
    eng::EventListenerTouchAllAtOnce* touches_ = nullptr;
};
