// The engine itself loads the generated particle files and fonts: each particle system emits, the bursts finish
// (so auto-removal takes them away) and the endless ones keep going; each font lays out a label.
#include "AssetDir.h"

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/base/Ref.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class EngineLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        context_ = eng::GLContext::createHeadless(64, 64);
        eng::FileUtils::getInstance()->addSearchPath(soundtest::assetDir().string());
    }
    static void TearDownTestSuite()
    {
        eng::TextureCache::destroyInstance();
        context_.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(context_) << "no headless EGL context";
        ASSERT_TRUE(context_->makeCurrent());
        eng::Director::getInstance()->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
    }
    void TearDown() override
    {
        eng::TextureCache::destroyInstance();
        eng::Director::destroyInstance();
        eng::AutoreleasePool::getInstance().clear();
    }
    static std::unique_ptr<eng::GLContext> context_;
};
std::unique_ptr<eng::GLContext> EngineLoad::context_;

struct ParticleCase {
    const char* file;
    bool ends;  // false: runs until the game stops it
};

const ParticleCase kParticles[] = {
    {"ToolApplyParticle.plist", true},  {"ViewCmplt_StarParticle.plist", true}, {"MarkerParticle.plist", true},
    {"SkyParticle.plist", false},       {"CoinMoveParticle.plist", false},      {"StoreMoveParticle.plist", false},
    {"LevelScreenUnlockParticle.plist", false},
};

// Steps the system at 60 frames a second; returns the most particles alive at once.
int run(eng::ParticleSystem* ps, float seconds)
{
    int most = 0;
    for (float t = 0; t < seconds; t += 1.0f / 60) {
        ps->update(1.0f / 60);
        most = std::max(most, ps->getParticleCount());
    }
    return most;
}

TEST_F(EngineLoad, EveryParticleFileEmitsAndEndsAsItsUseNeeds)
{
    for (const ParticleCase& c : kParticles) {
        SCOPED_TRACE(c.file);
        eng::ParticleSystem* ps = eng::ParticleSystem::create(c.file);
        ASSERT_NE(ps, nullptr);
        ps->retain();
        ps->resetSystem();
        EXPECT_GE(run(ps, 1.0f), 3);
        // Longest life in any of the files is under 20 s.
        run(ps, 20.0f);
        if (c.ends) {
            EXPECT_TRUE(ps->isFinished());
        } else {
            EXPECT_TRUE(ps->isActive());
            EXPECT_GT(ps->getParticleCount(), 0);
        }
        ps->release();
    }
}

TEST_F(EngineLoad, EveryFontLaysOutALabel)
{
    for (const char* font : {"BD_Cartoon_Shout.ttf", "GROBOLD.ttf", "ARLRDBD.TTF"}) {
        eng::Label* label = eng::Label::createWithTTF("SETTiNG 1234 coins", font, 30);
        ASSERT_NE(label, nullptr) << font;
        EXPECT_GT(label->getContentSize().width, 100) << font;
        EXPECT_GT(label->getContentSize().height, 20) << font;
    }
}

}  // namespace
