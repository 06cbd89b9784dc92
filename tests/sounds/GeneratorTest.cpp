// The generator gives the same bytes on every run, leaves unchanged files alone, and reads espeak-ng's
// streamed WAV output correctly.
#include "AssetDir.h"
#include "Speech.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <cstdlib>

// posix_spawn takes the child's environment as an explicit argument; passing this hands the
// generator the same variables the test runs with.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs the generator to completion and returns its exit code, or -1 when it could not be started
// or was ended by a signal.
int runGenerator(const fs::path& out)
{
    // argv needs writable char pointers, so the arguments live in named strings that outlast the
    // spawn call.
    std::string exe = SOUNDGEN_EXE, dir = out.string(), j = "-j", n = "4";
    char* argv[] = {exe.data(), dir.data(), j.data(), n.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    // Blocks until the child is gone, so the callers compare finished files.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FreshOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's output. The
        // directory is only cleared, not created, so the generator's first run starts from a path
        // that does not exist.
        dir_ = fs::temp_directory_path() / ("soundgen-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FreshOutput, SecondRunGivesTheBuildsBytesAndTouchesNothing)
{
    ASSERT_EQ(runGenerator(dir_), 0);
    // The names come from the build's own list, so an extra file that appears only in dir_ is not
    // noticed.
    const auto files = soundtest::generatedFiles();
    ASSERT_FALSE(files.empty());
    std::map<std::string, fs::file_time_type> stamps;
    for (const std::string& f : files) {
        EXPECT_EQ(soundtest::readBytes(dir_ / f), soundtest::readBytes(soundtest::assetDir() / f)) << f;
        // This overload throws if the file is missing, so a file absent from both directories,
        // which would compare equal as empty bytes, still fails the test.
        stamps[f] = fs::last_write_time(dir_ / f);
    }
    ASSERT_EQ(runGenerator(dir_), 0);
    for (const std::string& f : files) EXPECT_EQ(fs::last_write_time(dir_ / f), stamps[f]) << f << " was rewritten";
}

// Builds a 44-byte header with no samples after it: 12 bytes of RIFF/WAVE, 24 of "fmt " and 8 of
// "data". dataSize is only written down, so it may disagree with what the caller appends. For mono
// 16-bit, byteRate is 22050 * 1 * 16 / 8 = 44100 and align is 2.
std::vector<uint8_t> wavHeader(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataSize)
{
    std::vector<uint8_t> h;
    // Appends the value's bytes in host order, which matches WAV's little-endian fields on a
    // little-endian machine.
    auto put = [&h](const void* p, size_t n) { h.insert(h.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    const uint32_t riffSize = 0x7ffff024, fmtSize = 16, rate = 22050, byteRate = rate * channels * bits / 8;
    const uint16_t align = channels * bits / 8;
    put("RIFF", 4), put(&riffSize, 4), put("WAVE", 4), put("fmt ", 4), put(&fmtSize, 4);
    put(&format, 2), put(&channels, 2), put(&rate, 4), put(&byteRate, 4), put(&align, 2), put(&bits, 2);
    put("data", 4), put(&dataSize, 4);
    return h;
}

TEST(ParseWav, TakesTheBytesThatArrivedAndRejectsOtherFormats)
{
    // espeak-ng writing to a pipe puts a placeholder length in the header: the samples are what follows.
    std::vector<uint8_t> streamed = wavHeader(1, 1, 16, 0x7ffff000);
    // Samples are scaled by 32768: 16384 becomes 0.5 and -32768 becomes -1.0. The header claims
    // 0x7ffff000 bytes but only these 8 follow, hence four samples.
    const int16_t samples[] = {0, 16384, -32768, 32767};
    streamed.insert(streamed.end(), reinterpret_cast<const uint8_t*>(samples), reinterpret_cast<const uint8_t*>(samples) + sizeof samples);
    const auto pcm = soundgen::parseWav(streamed);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleRate, 22050);
    ASSERT_EQ(pcm->samples.size(), 4u);
    EXPECT_FLOAT_EQ(pcm->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(pcm->samples[2], -1.0f);

    struct Bad {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    // The three header cases each change one format field from the accepted mono, 16-bit, format
    // 1. The cut at 30 bytes falls inside the "fmt " body, which spans bytes 20 to 35, so the bit
    // depth and the data chunk are gone.
    const Bad bad[] = {
        {"empty", {}},
        {"stereo", wavHeader(1, 2, 16, 8)},
        {"8-bit", wavHeader(1, 1, 8, 8)},
        {"not PCM", wavHeader(3, 1, 16, 8)},
        {"cut inside the header", std::vector<uint8_t>(streamed.begin(), streamed.begin() + 30)},
    };
    for (const Bad& b : bad) EXPECT_FALSE(soundgen::parseWav(b.bytes)) << b.why;
}

// espeak-ng exits with success even when its data is half installed (a dictionary or a variant file
// missing), speaking something other than what was asked; such a line must fail, not come out different.
class FakeEspeak : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("fake-espeak-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("espeak-ng",
              "#!/bin/sh\n"
              "d=$(dirname \"$0\")\n"
              "if [ \"$1\" = \"--voices=variant\" ]; then cat \"$d/variants.txt\"; exit 0; fi\n"
              "cat \"$d/speech.wav\"\n"
              "if [ -f \"$d/complaint.txt\" ]; then cat \"$d/complaint.txt\" >&2; fi\n"
              "exit 0\n");
        // A file made through ofstream has no execute permission, and the script could not be run
        // from PATH without it.
        fs::permissions(dir_ / "espeak-ng", fs::perms::owner_all);
        std::vector<uint8_t> wav = wavHeader(1, 1, 16, 0x7ffff000);
        // Adds 400 two-byte samples, each 0x1010, so the speech is not silent.
        wav.resize(wav.size() + 2 * 400, 0x10);
        std::ofstream(dir_ / "speech.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
        write("variants.txt",
              "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
              " 5  variant         --/F      female3            !v/f3                \n");
        // getenv returns null for an unset variable, which must not reach std::string.
        oldPath_ = getenv("PATH") ? getenv("PATH") : "";
        // Goes in front so that the script wins over an installed espeak-ng; the old path stays
        // behind it because the script itself needs cat and dirname.
        setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override
    {
        // PATH belongs to the whole process, so later tests would otherwise search a deleted
        // directory.
        setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // Replaces any earlier content, and the temporary stream closes at the end of the statement,
    // so the text is on disk before the script reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    fs::path dir_;
    std::string oldPath_;
};

TEST_F(FakeEspeak, SpeaksOnlyWhenEspeakIsSoundAndHasTheVariant)
{
    const soundgen::VoiceLine line{"Excellent work!", "en-us+f3", 62, 150};
    const auto clean = soundgen::speak(line);
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->size(), 800u);  // 400 samples at 22050 Hz, doubled

    write("complaint.txt", "Can't read dictionary file: 'en_dict'\n");
    EXPECT_FALSE(soundgen::speak(line));
    // Removed so that the next failure can only come from the variant listing.
    fs::remove(dir_ / "complaint.txt");

    // Lists f30 but not f3: a plain substring search for "!v/f3" would wrongly find it.
    write("variants.txt", "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
                          " 5  variant         --/F      female3            !v/f30               \n");
    EXPECT_FALSE(soundgen::speak(line));
    EXPECT_TRUE(soundgen::speak({"Plain", "en-us", 50, 150}));  // no variant asked for
}

TEST(MissingVariant, FindsTheVariantInEspeaksListing)
{
    const std::string listing = " 5  variant  --/F  female3  !v/f3 \n 5  variant  --/M  male3  !v/m3\n";
    struct Case {
        const char* voice;
        bool missing;
    };
    // "en-us+f" is a mere prefix of the listed f3 and must count as missing; a voice without "+"
    // asks for no variant, so nothing can be missing.
    const Case cases[] = {{"en-us+f3", false}, {"en-us+m3", false}, {"en-us+f4", true},
                          {"en-us+f", true},   {"en-us", false}};
    for (const Case& c : cases) EXPECT_EQ(soundgen::missingVariant(c.voice, listing).has_value(), c.missing) << c.voice;
}

TEST(Upsample, KeepsASineAtTwiceTheRateWithoutLoss)
{
    // A 1 kHz tone at 22050 Hz must come out as the same tone at 44100 Hz: the in-between samples are interpolated.
    soundgen::Samples in(2205);
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * std::sin(2 * M_PI * 1000.0 * i / 22050.0);
    const soundgen::Samples out = soundgen::upsample2(in);
    ASSERT_EQ(out.size(), 2 * in.size());
    double worst = 0;
    // Skips 200 output samples at each end, where the tone starts and stops abruptly and
    // interpolation runs out of neighbours. The size check above also keeps the unsigned
    // subtraction from wrapping: 4410 - 200 = 4210.
    for (size_t i = 200; i < out.size() - 200; ++i)
        worst = std::max(worst, std::fabs(out[i] - 0.5 * std::sin(2 * M_PI * 1000.0 * i / 44100.0)));
    // The bound is 2% of the 0.5 amplitude. It also catches a shift in time: one output sample of
    // delay would give an error of about 0.07.
    EXPECT_LT(worst, 0.01);
}

}  // namespace
