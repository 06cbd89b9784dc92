// What the bot sees of a real screen: the season screen, as the game builds it, read back through
// SceneView (pictures, places under the screen's squeeze, opacity, visibility, the popups on top).
#include <gtest/gtest.h>

#include <map>

#include "ScreenFixture.h"
#include "app/GameState.h"
#include "autoplay/SceneView.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Sprite.h"
#include "menus/MainLevelScreen.h"
#include "selection/CategoryPopup.h"

namespace {

class SceneViewTest : public ScreenFixture {};

TEST_F(SceneViewTest, SeesTheSeasonCardsWhereAndHowTheScreenShowsThem) {
    auto* store = eng::KeyValueStore::getInstance();
    store->setBool("isFirstTimeHintForSeason", true);
    store->setBool("SeasonUnlock2", true);
    Run(MainLevelScreen::createScene());
    Advance(1.2f);

    const SceneView view = SceneView::look();
    EXPECT_FALSE(view.inTransition());
    EXPECT_EQ(view.screen(), "MainLevelScreen");
    std::map<int, const ShownNode*> cards;
    for (auto [n, card] : view.numbered("MainLevelScreen%d.png")) cards[n] = card;
    ASSERT_EQ(cards.size(), 4u);
    const int opacities[] = {255, 255, 150, 150};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cards[n]->opacity, opacities[n - 1]);
        EXPECT_TRUE(cards[n]->visible);
        EXPECT_EQ(cards[n]->layer, "MainLevelScreen");  // the strip is a plain layer inside the screen
        // Side by side 500 apart in the strip, season 1 in the middle of the window: the screen's vertical
        // squeeze about the middle leaves the middle where it is.
        EXPECT_NEAR(cards[n]->centre.x, 384 + 500 * (n - 1), 0.5);
        EXPECT_NEAR(cards[n]->centre.y, 512, 0.5);
        EXPECT_EQ(SceneView::onScreen(cards[n]->centre), n == 1);
    }
    EXPECT_FLOAT_EQ(cards[1]->scale, 1.0f);
    EXPECT_FLOAT_EQ(cards[2]->scale, 0.7f);
    // The squeeze shows in the box: the card is drawn 0.8 as tall as it is wide here.
    EXPECT_NEAR(cards[1]->box.size.height, cards[1]->node->getContentSize().height * 0.8f, 0.5);

    // The score panel's balance is the label on its coin panel.
    const ShownNode* coins = view.find("CoinPanel.png");
    ASSERT_NE(coins, nullptr);
    const auto labels = view.labelsOn(coins->node);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->picture, std::to_string(getCoin()));
}

TEST_F(SceneViewTest, APopupIsTheTopLayerAndHiddenNodesAreNotShown) {
    eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForSeason", true);
    Run(MainLevelScreen::createScene());
    Advance(1.2f);
    eng::Node* screen = Find<MainLevelScreen>(running());
    ASSERT_NE(screen, nullptr);
    WhichSeason = 3;
    screen->addChild(CategoryPopup::create(), 100);
    Frames(1);

    SceneView view = SceneView::look();
    // Layers come bottom first: the popup after the screen and its score panel (the particle layer,
    // at z 1000, lies above them all).
    auto place = [&](const std::string& name) {
        const auto& layers = view.layers();
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].first == name) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(place("MainLevelScreen"), 0);
    ASSERT_GE(place("CommonClass"), 0);
    EXPECT_LT(place("MainLevelScreen"), place("CategoryPopup"));
    EXPECT_LT(place("CommonClass"), place("CategoryPopup"));
    EXPECT_LT(place("CategoryPopup"), place("ParticleSetup"));
    const ShownNode* title = view.find("CategoryTitle3.png", "CategoryPopup");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(view.find("CategoryTitle3.png", "MainLevelScreen"), nullptr);

    // A node hidden itself, or under a hidden parent, is in the tree but not shown.
    const ShownNode* shownHome = view.find("Setting_home.png");
    ASSERT_NE(shownHome, nullptr);
    eng::Node* home = shownHome->node;
    home->setVisible(false);
    title->node->getParent()->setVisible(false);
    view = SceneView::look();
    EXPECT_EQ(view.find("Setting_home.png"), nullptr);
    EXPECT_NE(view.findAny("Setting_home.png"), nullptr);
    EXPECT_EQ(view.find("CategoryTitle3.png"), nullptr);
    EXPECT_FALSE(view.findAny("CategoryTitle3.png")->visible);
}

}  // namespace
