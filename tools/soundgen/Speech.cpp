/*
 * Gets speech by running espeak-ng as a child process, capturing both of its output streams and
 * decoding the WAV it writes into float samples. The speaking function first checks that a
 * requested voice variant is installed, then runs the program, parses the result and doubles the
 * rate where that reaches the generator's. Each stage reports failure as an empty optional, and
 * the speaking function prints the reason. Silence trimming is a separate step that speaking does
 * not apply.
 */
#include "Speech.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cmath>
#include <cstring>

extern char** environ;

namespace soundgen {

namespace {

// Reads exactly four bytes, so callers check the length first. The top byte is widened to unsigned
// before the shift to keep it out of an int's sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Captured {
    std::vector<uint8_t> out;
    std::string err;
};

// Runs a program with the given arguments and returns everything it wrote to stdout and stderr; null when it
// could not be started or did not exit with success. Both pipes are drained together, so a chatty error
// output cannot stall the program.
std::optional<Captured> runCapture(const std::vector<std::string>& args)
{
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made on its stdout
    // and stderr do not inherit the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return std::nullopt;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // The child sees end of file at once if it reads its input, instead of waiting on the parent's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // These pointers borrow the strings in args, which outlive the spawn. args must not be empty,
    // since argv[0] names the program.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write ends, or read would never report end of file and the loop
    // below would not finish.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return std::nullopt;
    }
    Captured got;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    uint8_t buf[65536];
    // Counts the streams that have not ended yet; the loop runs until both have.
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (pollfd& f : fds) {
            // A hangup can arrive without POLLIN, and only a read returning 0 then shows that the
            // stream has ended.
            if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(f.fd, buf, sizeof buf);
            if (n > 0) {
                if (f.fd == outPipe[0]) got.out.insert(got.out.end(), buf, buf + n);
                else got.err.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                f.fd = -1;  // poll skips negative descriptors
                --open;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // Reaps the child, trying again if a signal interrupts the wait. A child killed by a signal
    // fails the WIFEXITED test below.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return got;
}

}  // namespace

// Walks the chunks in order and returns at the first data chunk. The format chunk must come before
// it, because channels, bits and rate are still 0 until then and the data branch rejects those
// values.
std::optional<Pcm> parseWav(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    size_t at = 12;
    int rate = 0, channels = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = le32(chunk + 4);
        at += 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || at + 16 > bytes.size()) return std::nullopt;
            if (le16(bytes.data() + at) != 1) return std::nullopt;  // PCM only
            channels = le16(bytes.data() + at + 2);
            rate = static_cast<int>(le32(bytes.data() + at + 4));
            bits = le16(bytes.data() + at + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels != 1 || bits != 16 || rate <= 0) return std::nullopt;
            // A streamed WAV cannot know its length up front; trust the bytes that actually arrived.
            const size_t avail = std::min<size_t>(size, bytes.size() - at) / 2;
            Pcm pcm;
            pcm.sampleRate = rate;
            pcm.samples.resize(avail);
            // Going through int16_t restores the sign, and dividing by 32768 maps -32768 to -1 and
            // 32767 to just under 1.
            for (size_t i = 0; i < avail; ++i)
                pcm.samples[i] = static_cast<int16_t>(le16(bytes.data() + at + 2 * i)) / 32768.0f;
            return pcm;
        }
        // Compares with the bytes left rather than adding to the offset, so a huge size cannot
        // carry it past the end.
        if (size > bytes.size() - at) return std::nullopt;
        // RIFF chunks are padded to an even length: a size of 5 advances 6 bytes.
        at += size + (size & 1);
    }
    return std::nullopt;
}

Samples upsample2(const Samples& in)
{
    constexpr int kHalf = 16;
    constexpr float kPi = 3.14159265358979f;
    float taps[2 * kHalf];
    for (int k = 0; k < 2 * kHalf; ++k) {
        // Taps for the point halfway between input samples, Hann-windowed.
        const float x = (k - kHalf) + 0.5f;
        // x runs from -15.5 to 15.5 in whole steps, so it is never 0 in the sinc's division, and
        // the window would reach zero one step further out at 16.5.
        const float w = 0.5f + 0.5f * std::cos(kPi * x / (kHalf + 0.5f));
        taps[k] = std::sin(kPi * x) / (kPi * x) * w;
    }
    const long n = static_cast<long>(in.size());
    Samples out(2 * in.size());
    for (long i = 0; i < n; ++i) {
        // Even outputs are the input unchanged; only the odd ones are interpolated.
        out[2 * i] = in[i];
        float acc = 0;
        for (int k = 0; k < 2 * kHalf; ++k) {
            // Taps 15 and 16 fall on in[i] and in[i + 1], the two neighbours of the new point.
            // Samples beyond either end count as silence.
            const long j = i + k - kHalf + 1;
            if (j >= 0 && j < n) acc += in[j] * taps[k];
        }
        out[2 * i + 1] = acc;
    }
    return out;
}

void trimSilence(Samples& s, float threshold, float keepSeconds)
{
    const auto loud = [threshold](float v) { return std::fabs(v) > threshold; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    // A clip with nothing above the threshold is left as it is, not emptied.
    if (first == s.end()) return;
    // base() of the reverse iterator points one past the last loud sample, so it serves directly
    // as an end. With loud samples 200 to 299 of 1000 and a margin of 50, the range kept is 150 up
    // to but not including 350.
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    const long keep = seconds(keepSeconds);
    const long from = std::max<long>(0, (first - s.begin()) - keep);
    const long to = std::min<long>(static_cast<long>(s.size()), (last - s.begin()) + keep);
    s = Samples(s.begin() + from, s.begin() + to);
}

std::optional<std::string> missingVariant(const std::string& voice, const std::string& variantListing)
{
    const size_t plus = voice.find('+');
    if (plus == std::string::npos) return std::nullopt;
    const std::string variant = voice.substr(plus + 1);
    // The listing's file column names each installed variant as "!v/NAME".
    const std::string file = "!v/" + variant;
    for (size_t at = variantListing.find(file); at != std::string::npos; at = variantListing.find(file, at + 1)) {
        const size_t end = at + file.size();
        // The name has to end here: looking for "f3" must not accept "!v/f31", so the search moves
        // on after such a partial match.
        if (end == variantListing.size() || std::isspace(static_cast<unsigned char>(variantListing[end])))
            return std::nullopt;
    }
    return "espeak-ng has no voice variant \"" + variant + "\"";
}

std::optional<Samples> speak(const VoiceLine& line)
{
    // Prints the reason and yields the empty result, so each failing step can leave in one return.
    const auto fail = [&line](const std::string& why) -> std::optional<Samples> {
        std::fprintf(stderr, "soundgen: cannot speak \"%s\": %s\n", line.text.c_str(), why.c_str());
        return std::nullopt;
    };
    // The listing is fetched again for every line whose voice has a variant; nothing is cached.
    if (line.voice.find('+') != std::string::npos) {
        const auto variants = runCapture({"espeak-ng", "--voices=variant"});
        if (!variants) return fail("espeak-ng did not list its voice variants");
        const std::string listing(variants->out.begin(), variants->out.end());
        if (auto why = missingVariant(line.voice, listing)) return fail(*why);
    }
    // The "--" ends the options, so text that begins with a dash is still spoken.
    auto wav = runCapture({"espeak-ng", "--stdout", "-v", line.voice, "-p", std::to_string(line.pitch), "-s",
                           std::to_string(line.speed), "--", line.text});
    if (!wav) return fail("espeak-ng could not be run or failed");
    // Its error output stays empty on a sound installation; anything there (a dictionary it cannot read, a
    // voice it does not know) means the speech is not what was asked for.
    if (!wav->err.empty()) return fail("espeak-ng said: " + wav->err);
    auto pcm = parseWav(wav->out);
    if (!pcm || pcm->samples.empty()) return fail("espeak-ng wrote no WAV speech");
    Samples s = std::move(pcm->samples);
    // espeak-ng speaks at 22050 Hz; anything else is taken as it comes only if it already matches.
    if (pcm->sampleRate * 2 == kSampleRate) {
        s = upsample2(s);
    } else if (pcm->sampleRate != kSampleRate) {
        return fail("espeak-ng spoke at an unexpected rate");
    }
    return s;
}

}  // namespace soundgen
