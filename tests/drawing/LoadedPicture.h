// A colouring layer on the running scene with a hand-drawn picture loaded the way the drawing screen
// loads one, and helpers that tap it and read its colouring state back as characters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "drawing/VuSpriteFloodFill.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"

namespace drawtest {

class LoadedPicture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the art, creates the layer and loads it (createTexture, then Change_Picture).
    void load(const std::vector<std::string>& art);
    // Taps column x of the art row counted from the top, in world coordinates through the layer's transform.
    void tap(int x, int rowFromTop, eng::Color4B colour);
    // The colouring state as art: '#' outline, '.' uncoloured, and the letter given for each painted colour
    // by paintLetter ('?' for any other).
    std::vector<std::string> state() const;
    // Every pixel of the colour texture's memory copy equals the colouring state.
    void expectTextureMatchesState() const;

    eng::Scene* scene = nullptr;
    VuSpriteFloodFill* layer = nullptr;
    eng::RecordingAudioBackend* audio = nullptr;
    std::string name;
    int loads = 0;
};

char paintLetter(eng::Color4B c);

constexpr eng::Color4B kRed{200, 30, 30, 255};
constexpr eng::Color4B kBlue{20, 40, 220, 255};
constexpr eng::Color4B kGreen{30, 200, 60, 255};

}  // namespace drawtest
