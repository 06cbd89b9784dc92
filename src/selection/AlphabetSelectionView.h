// The second book for a letter or a digit: five styles of the one chosen in the design book, on two
// spreads, with the coin total on top. Styles 2-4 are locked until a video is watched.
#pragma once

#include "selection/TattooSelectionView.h"

class CommonClass;

class AlphabetSelectionView : public TattooSelectionView {
public:
    static constexpr int kStyles = 5;

    static eng::Scene* createScene();
    static AlphabetSelectionView* create();

    void Redirect(int style) override;

    CommonClass* getScorePanel() const { return scorePanel; }

protected:
    Contents BookContents() const override;
    // Numbered by the style chosen last (SelectedAlphabet / SelectedNumber), not by the letter or digit.
    std::string UnlockKey() const override;
    void BeforeBook() override;
    void AdjustButtons() override;
    int HitDesign(const eng::Vec2& point) const override;
    eng::FiniteTimeAction* PressAnimation() const override;
    float HandOverDelay() const override { return 0.0f; }
    bool LockedTapPausesTouches(bool) const override { return false; }

private:
    // The digits' book; any other category shows letters.
    bool Digits() const { return category == 52; }

    CommonClass* scorePanel = nullptr;
};
