// The fill's stack of pending runs.
#include <gtest/gtest.h>

#include "drawing/VuSpriteFloodFill.h"

namespace {

struct StackFixture : ::testing::Test {
    _vuRangeStack stack;
    ~StackFixture() override { freeStack(stack); }
};

TEST_F(StackFixture, PushWritesPastTheFirstSlotAndPopsNewestFirst) {
    ASSERT_TRUE(allocStack(stack, 10 * sizeof(_vuRange)));
    EXPECT_TRUE(checkStack(stack));
    // A mark in the first slot, so that a write there shows whatever the fresh memory held.
    stack.memory[0] = _vuRange{-7, -8, -9};
    ASSERT_TRUE(pushRange(stack, _vuRange{1, 2, 3}));
    EXPECT_EQ(stack.top, stack.memory + 1);
    EXPECT_EQ(stack.memory[0].first, -7) << "the slot at memory stays unused";
    EXPECT_EQ(stack.memory[0].row, -9);
    ASSERT_TRUE(pushRange(stack, _vuRange{4, 5, 6}));
    EXPECT_FALSE(checkStack(stack));

    _vuRange r{};
    ASSERT_TRUE(popRange(stack, r));
    EXPECT_EQ(r.first, 4);
    EXPECT_EQ(r.row, 6);
    ASSERT_TRUE(popRange(stack, r));
    EXPECT_EQ(r.last, 2);
    EXPECT_TRUE(checkStack(stack));
    EXPECT_FALSE(popRange(stack, r));
}

TEST_F(StackFixture, ResetEmptiesIt) {
    ASSERT_TRUE(allocStack(stack, 10 * sizeof(_vuRange)));
    pushRange(stack, _vuRange{1, 1, 1});
    resetStack(stack);
    EXPECT_TRUE(checkStack(stack));
    EXPECT_EQ(stack.top, stack.memory);
}

// The memory is sized from the picture, but nothing bounds the pending runs: a full stack grows instead
// of writing past its end (ASan would report the overrun).
TEST_F(StackFixture, GrowsWhenFullAndKeepsEveryRun) {
    ASSERT_TRUE(allocStack(stack, 3 * sizeof(_vuRange)));
    EXPECT_EQ(stackCapacity(stack), 2u);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(pushRange(stack, _vuRange{i, i + 1, -i}));
    EXPECT_GE(stackCapacity(stack), 1000u);
    for (int i = 999; i >= 0; --i) {
        _vuRange r{};
        ASSERT_TRUE(popRange(stack, r));
        EXPECT_EQ(r.first, i);
        EXPECT_EQ(r.row, -i);
    }
    EXPECT_TRUE(checkStack(stack));
}

TEST_F(StackFixture, RoomForLessThanTwoRunsIsRefused) {
    EXPECT_FALSE(allocStack(stack, sizeof(_vuRange) + 4));
    EXPECT_TRUE(checkStack(stack));
    EXPECT_EQ(stackCapacity(stack), 0u);
}

} // namespace
