// Every sound decodes through SDL2_mixer (as the game loads it), lasts as long as its use needs, is neither
// silent nor clipped, starts and stops without a click, and the music loops without a seam.
#include "AssetDir.h"
#include "AssetNameScanner.h"
#include "Music.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using soundtest::assetDir;

enum class Kind { OneShot, Loop };

struct Expected {
    const char* file;
    float minSeconds;
    float maxSeconds;
    Kind kind;
};

// Lengths follow how the game plays each sound: the machine restarts its buzz every 3.6 s, the title
// voice-over has 2.64 s before the next step, timed sounds inside panel moves last about 0.2-0.5 s.
const Expected kSounds[] = {
    {"common tap.mp3", 0.05f, 0.4f, Kind::OneShot},
    {"color selection main panel tap.mp3", 0.05f, 0.4f, Kind::OneShot},
    {"color selection sub panel tap.mp3", 0.05f, 0.4f, Kind::OneShot},
    {"color selection up down arrow tap.mp3", 0.04f, 0.4f, Kind::OneShot},
    {"tattoo selection tap.mp3", 0.05f, 0.5f, Kind::OneShot},
    {"level popup tool pop.mp3", 0.05f, 0.4f, Kind::OneShot},
    {"Color fill tap.mp3", 0.05f, 0.5f, Kind::OneShot},
    {"ToolApplyParticle.mp3", 0.3f, 1.5f, Kind::OneShot},
    {"ViewCmplt_StarParticle.mp3", 0.8f, 3.0f, Kind::OneShot},
    {"coin put.mp3", 0.1f, 1.0f, Kind::OneShot},
    {"coin add sound.mp3", 0.2f, 1.5f, Kind::OneShot},
    {"level popup up in.mp3", 0.3f, 1.0f, Kind::OneShot},
    {"object exit.mp3", 0.2f, 1.0f, Kind::OneShot},
    {"panel entry.mp3", 0.15f, 0.6f, Kind::OneShot},
    {"panel exit.mp3", 0.15f, 0.6f, Kind::OneShot},
    {"tool entry in panel.mp3", 0.1f, 0.4f, Kind::OneShot},
    {"tattoo sticker remove tap.mp3", 0.3f, 1.5f, Kind::OneShot},
    {"tattoo machine sound.mp3", 3.6f, 4.5f, Kind::OneShot},
    {"well done.mp3", 0.4f, 2.5f, Kind::OneShot},
    {"YOU ARE BRILLIENT .mp3", 0.4f, 2.5f, Kind::OneShot},
    {"OOO HOO I FOUND IT.mp3", 0.4f, 2.5f, Kind::OneShot},
    {"AHAPPY .mp3", 0.4f, 2.5f, Kind::OneShot},
    {"EXCELLENT WORK .mp3", 0.4f, 2.5f, Kind::OneShot},
    {"quorvel simulator game.mp3", 0.5f, 2.64f, Kind::OneShot},
    {"Hello Julia.mp3", 0.4f, 2.5f, Kind::OneShot},
    {"main screen music.mp3", 20.0f, 40.0f, Kind::Loop},
    {"level screen music.mp3", 20.0f, 40.0f, Kind::Loop},
    {"selection area music.mp3", 20.0f, 40.0f, Kind::Loop},
    {"play area music.mp3", 20.0f, 40.0f, Kind::Loop},
};

constexpr int kRate = 44100;

// Opens the mixer once for the whole run: mono floats at 44.1 kHz, so decoded chunks are plain samples. No sound
// card is needed; the dummy driver is enough to decode.
bool mixerReady()
{
    static const bool ready = [] {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_MP3);
        return Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 1, 1024, nullptr, 0) == 0;
    }();
    return ready;
}

std::vector<float> decode(const std::string& file)
{
    if (!mixerReady()) return {};
    const std::string path = (assetDir() / file).string();
    std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk(Mix_LoadWAV(path.c_str()), Mix_FreeChunk);
    if (!chunk) return {};
    const float* data = reinterpret_cast<const float*>(chunk->abuf);
    return std::vector<float>(data, data + chunk->alen / sizeof(float));
}

float rms(const std::vector<float>& s, size_t from, size_t to)
{
    double acc = 0;
    for (size_t i = from; i < to; ++i) acc += double(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(acc / (to - from))) : 0.0f;
}

// The step between neighbouring samples that only one in a thousand steps exceeds: what the music itself does.
float typicalLargeStep(const std::vector<float>& s)
{
    std::vector<float> steps(s.size() - 1);
    for (size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
    auto at = steps.begin() + static_cast<long>(steps.size() * 0.999);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

void PrintTo(const Expected& e, std::ostream* os) { *os << e.file; }

class SoundFile : public ::testing::TestWithParam<Expected> {};

TEST_P(SoundFile, DecodesWithItsLengthAndLevel)
{
    const Expected& e = GetParam();
    const std::vector<float> s = decode(e.file);
    ASSERT_FALSE(s.empty()) << e.file << ": " << Mix_GetError();

    const float seconds = static_cast<float>(s.size()) / kRate;
    EXPECT_GE(seconds, e.minSeconds) << e.file;
    EXPECT_LE(seconds, e.maxSeconds) << e.file;

    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.999f) << e.file << " clips";
    EXPECT_GT(rms(s, 0, s.size()), 0.02f) << e.file << " is nearly silent";

    if (e.kind == Kind::OneShot) {
        // Starting or cutting a sound away from zero is heard as a click (a little coding noise is fine).
        EXPECT_LT(std::fabs(s.front()), 0.05f) << e.file;
        EXPECT_LT(std::fabs(s.back()), 0.05f) << e.file;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFile, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.file; *c && *c != '.'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

// The tunes the game loops are the generator's songs, so each is checked for its seam below.
TEST(MusicLoop, EveryLoopedTuneIsASong)
{
    std::set<std::string> songs, loops;
    for (const soundgen::SongDef& song : soundgen::songTable()) songs.insert(song.file);
    for (const Expected& e : kSounds)
        if (e.kind == Kind::Loop) loops.insert(e.file);
    ASSERT_FALSE(loops.empty());
    EXPECT_EQ(songs, loops);
}

TEST(MusicLoop, DecodesToExactlyOneLoopAndJoinsWithoutAJump)
{
    for (const soundgen::SongDef& song : soundgen::songTable()) {
        SCOPED_TRACE(song.file);
        const std::vector<float> s = decode(song.file);
        ASSERT_FALSE(s.empty()) << Mix_GetError();
        // The encoder's lead-in and padding must be dropped, or every repeat would start with a gap.
        EXPECT_EQ(static_cast<long>(s.size()), soundgen::loopSamples(song));

        const float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, std::max(0.02f, typicalLargeStep(s)));
        // No fade at the join either: the tune keeps playing up to the last sample and from the first. (The
        // downbeat is louder than the end of a bar, so only a real dip fails this.)
        const size_t window = kRate / 10;
        const float before = rms(s, s.size() - window, s.size());
        const float after = rms(s, 0, window);
        EXPECT_GT(before, 0.15f * after);
        EXPECT_GT(after, 0.15f * before);
    }
}

TEST(MusicLoop, OpensAsStreamedMusic)
{
    ASSERT_TRUE(mixerReady()) << Mix_GetError();
    for (const soundgen::SongDef& song : soundgen::songTable()) {
        const std::string path = (assetDir() / song.file).string();
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        EXPECT_NE(music, nullptr) << song.file << ": " << Mix_GetError();
        if (music) {
            EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
            Mix_FreeMusic(music);
        }
    }
}

TEST(SoundSet, GeneratorMakesExactlyTheSoundsTheGameNames)
{
    const std::set<std::string> named = scanGameSource(std::filesystem::path(INK_SOURCE_DIR) / "src").endingIn(".mp3");
    ASSERT_GE(named.size(), 20u) << "the game's code should name its sounds";
    std::set<std::string> generated;
    for (const std::string& f : soundtest::generatedFiles())
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".mp3") == 0) generated.insert(f);
    EXPECT_EQ(generated, named);
    // Every sound the game plays has its length and level checked above.
    std::set<std::string> checked;
    for (const Expected& e : kSounds) checked.insert(e.file);
    for (const std::string& f : named) EXPECT_TRUE(checked.count(f)) << f << " has no expected length";
}

}  // namespace
