// soundgen: writes every sound, particle file and font of the game into the asset folder.
//
//   soundgen OUTPUT_DIR [-j THREADS] [--fonts DIR] [--docs DIR]
//
// --fonts and --docs name where Debian keeps font files and package copyright files (the usual places by default).
// Every file is a pure function of this program, so two runs give the same bytes; a file whose bytes did not
// change is left alone (its time stamp too).
#include "Effects.h"
#include "Fonts.h"
#include "Mp3Encoder.h"
#include "Music.h"
#include "ParticleFiles.h"
#include "ParticleTextures.h"
#include "Voices.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// One output file and the recipe for its bytes. The recipe runs later on a worker thread, possibly
// beside any other, so it must not depend on another job having finished. It reports failure by
// returning nothing rather than by throwing, because an exception that leaves a thread ends the
// whole program.
struct Job {
    std::string file;
    std::function<std::vector<uint8_t>()> make;  // empty result: failed
};

// Returns true when the bytes are already in place or have been swapped in. The old file is read
// in full and compared, and an equal one is never opened for writing, which is what preserves its
// time stamp.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    // Write beside and rename, so a reader never sees half a file.
    fs::path tmp = path;
    // Appends to the whole name, so "a.png" becomes "a.png.part" in the same folder. Staying in
    // one folder lets the rename replace the target without copying across file systems.
    tmp += ".part";
    {
        // The enclosing block closes this stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// A file that can't be opened and one with no content both give an empty result, which the workers
// count as a failure.
std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Passes an empty buffer on as an empty result, so a sound that failed to render is reported
// instead of encoded.
std::vector<uint8_t> mp3(const Samples& s) { return s.empty() ? std::vector<uint8_t>{} : encodeMp3(s, kSampleRate, 128); }

// Only collects recipes; nothing is rendered here. The lambdas hold references to table entries,
// so the tables must outlive the jobs, while the two root paths are copied into the lambdas that
// need them.
std::vector<Job> allJobs(const fs::path& fontRoot, const fs::path& docRoot)
{
    std::vector<Job> jobs;
    // Longest first, so the threads finish together.
    for (const SongDef& song : songTable())
        jobs.push_back({song.file, [&song] { return encodeMp3(renderSong(song), kSampleRate, 128); }});
    for (const VoiceDef& voice : voiceTable())
        jobs.push_back({voice.file, [&voice] {
                            auto s = renderVoice(voice);
                            return s ? mp3(*s) : std::vector<uint8_t>{};
                        }});
    for (const EffectDef& fx : effectTable()) jobs.push_back({fx.file, [&fx] { return mp3(fx.make()); }});
    for (const ParticleTexture& tex : particleTextureTable())
        jobs.push_back({tex.file, [&tex] { return renderParticleTexture(tex); }});
    for (const ParticleDef& p : particleTable())
        jobs.push_back({p.file, [&p] {
                            // The particle file needs the texture's bytes, so it renders them
                            // again instead of reading the PNG that another job writes, which may
                            // not exist yet. An unknown texture name gives an empty result and
                            // fails this job alone.
                            const auto& textures = particleTextureTable();
                            auto it = std::find_if(textures.begin(), textures.end(),
                                                   [&](const ParticleTexture& t) { return std::strcmp(t.file, p.texture) == 0; });
                            if (it == textures.end()) return std::vector<uint8_t>{};
                            auto png = renderParticleTexture(*it);
                            if (png.empty()) return png;
                            return bytesOf(writeParticlePlist(p, png));
                        }});
    for (const FontDef& f : fontTable())
        jobs.push_back({f.file, [&f, fontRoot] { return readFile(fontRoot / f.source); }});
    jobs.push_back({"LICENSES.txt", [docRoot] { return bytesOf(fontLicences(docRoot.string())); }});
    return jobs;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path outDir;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
    // assumed.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    fs::path fontRoot = "/usr/share/fonts";
    fs::path docRoot = "/usr/share/doc";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-j" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, which the lower bound turns into one
            // thread.
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (a.size() > 2 && a.compare(0, 2, "-j") == 0) {
            threads = static_cast<unsigned>(std::max(1, std::atoi(a.c_str() + 2)));
        } else if (a == "--fonts" && i + 1 < argc) {
            fontRoot = argv[++i];
        } else if (a == "--docs" && i + 1 < argc) {
            docRoot = argv[++i];
        } else if (outDir.empty() && !a.empty() && a[0] != '-') {
            outDir = a;
        } else {
            std::fprintf(stderr, "usage: soundgen OUTPUT_DIR [-j THREADS] [--fonts DIR] [--docs DIR]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR [-j THREADS] [--fonts DIR] [--docs DIR]\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }

    const std::vector<Job> jobs = allJobs(fontRoot, docRoot);
    std::atomic<size_t> next{0};
    std::mutex errorsLock;
    std::vector<std::string> errors;
    auto worker = [&] {
        // Each fetch-and-increment hands an index to exactly one worker, so the job list itself
        // needs no lock. Every worker stops on its first index past the end: 3 jobs and 2 threads
        // leave the counter at 5.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const std::vector<uint8_t> bytes = jobs[i].make();
            // An empty result skips the write, so a failed job leaves the file from an earlier run
            // untouched.
            if (bytes.empty() || !writeIfChanged(outDir / jobs[i].file, bytes)) {
                std::lock_guard<std::mutex> lock(errorsLock);
                errors.push_back(jobs[i].file);
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<size_t>(threads, jobs.size()); ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so the errors can be read without the lock.
    for (std::thread& t : pool) t.join();

    // The list of what this program owns in the asset folder, for the asset manifest.
    std::string list;
    std::vector<std::string> names;
    // Taken from the jobs rather than from their results, so a file that failed is still listed.
    for (const Job& j : jobs) names.push_back(j.file);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) list += n + "\n";
    writeIfChanged(outDir / "soundgen-files.txt", bytesOf(list));

    if (!errors.empty()) {
        // Failures arrive in the order the threads met them; sorting makes the messages
        // repeatable.
        std::sort(errors.begin(), errors.end());
        for (const std::string& e : errors) std::fprintf(stderr, "soundgen: could not make \"%s\"\n", e.c_str());
        return 1;
    }
    return 0;
}
