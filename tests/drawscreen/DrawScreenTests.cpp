// The drawing screen's layout and the phases of one job, played through the touch dispatcher.
#include <gtest/gtest.h>

#include "DrawScreenFixture.h"
#include "app/GameState.h"
#include "drawing/EXZoomController.h"
#include "drawing/VuSpriteFloodFill.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

using DrawScreen = DrawScreenFixture;

TEST_F(DrawScreen, OneJobFromStickerToDone) {
    Open(Job{});
    Shot("draw-1-opening.png");
    TattoDrawView* view = View();
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Sizing);
    PassOpening();
    Shot("draw-2-sizing.png");
    FinishSizing();
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Peeling);
    Shot("draw-3-peeling.png");
    PeelSticker();
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Tracing);
    Shot("draw-4-tools.png");
    TakeMachine();
    MachineMoves(120);
    Shot("draw-5-tracing.png");
    MachineMoves(TattoDrawView::kTracedOpacity - 120);
    LiftMachine();
    EXPECT_EQ(view->darkLineSticker1()->getOpacity(), 255);
    Advance(0.6f);
    Shot("draw-6-traced.png");
    TakeColourTool();
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Colouring);
    Shot("draw-7-colouring.png");
    TapAt(WindowOf(view->darkLineSticker1()));
    Shot("draw-8-filled.png");
    const int served = ServedCharacter;
    TapAt(WindowOf(view->finalDoneButton()));
    EXPECT_EQ(ServedCharacter, served + 1);
    EXPECT_TRUE(TattooDone);
    Advance(0.6f);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), 1u);
}

}  // namespace
