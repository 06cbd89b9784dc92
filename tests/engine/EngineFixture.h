// A fresh director per test, stepped at a fixed 1/60 s, with the trace captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/base/Trace.h"

namespace enginetest {

constexpr float kFrame = 1.f / 60.f;

class EngineTest : public ::testing::Test {
public:
    void SetUp() override {
        eng::Clock::reset();
        eng::Clock::setMode(eng::Clock::Mode::Stepped);
        eng::Trace::setSink([this](const std::string& line) { trace.push_back(line); });
        director = eng::Director::getInstance();
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        eng::Trace::setSink(nullptr);
        eng::Clock::reset();
    }

    void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) director->step(dt);
    }

    // A running scene with one layer, entered (one step taken).
    eng::Layer* runLayer() {
        auto* scene = eng::Scene::create();
        auto* layer = eng::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        step();
        return layer;
    }

    eng::Director* director = nullptr;
    std::vector<std::string> trace;
};

}  // namespace enginetest
