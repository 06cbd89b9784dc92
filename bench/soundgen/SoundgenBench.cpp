// Costs of the pieces of the sound generator, so the whole asset build stays within its time budget on a
// two-core machine: a tune (render and encode separately), the effect set, one spoken line, the particle files.
#include "Effects.h"
#include "Mp3Encoder.h"
#include "Music.h"
#include "ParticleFiles.h"
#include "ParticleTextures.h"
#include "Voices.h"

#include <benchmark/benchmark.h>

namespace {

using namespace soundgen;

void BM_RenderSong(benchmark::State& state)
{
    const SongDef& song = songTable()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(renderSong(song));
    state.SetLabel(song.file);
}
BENCHMARK(BM_RenderSong)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_EncodeSong(benchmark::State& state)
{
    const Samples s = renderSong(songTable()[0]);
    for (auto _ : state) benchmark::DoNotOptimize(encodeMp3(s, kSampleRate, 128));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_EncodeSong)->Unit(benchmark::kMillisecond);

void BM_AllEffects(benchmark::State& state)
{
    for (auto _ : state)
        for (const EffectDef& fx : effectTable()) benchmark::DoNotOptimize(encodeMp3(fx.make(), kSampleRate, 128));
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

void BM_SpokenLine(benchmark::State& state)
{
    const VoiceDef& line = voiceTable()[0];
    for (auto _ : state) {
        auto s = renderVoice(line);
        if (!s) {
            state.SkipWithError("espeak-ng failed");
            break;
        }
        benchmark::DoNotOptimize(encodeMp3(*s, kSampleRate, 128));
    }
}
BENCHMARK(BM_SpokenLine)->Unit(benchmark::kMillisecond);

void BM_ParticleFiles(benchmark::State& state)
{
    for (auto _ : state)
        for (const ParticleDef& p : particleTable()) {
            const auto png = renderParticleTexture(particleTextureTable()[0]);
            benchmark::DoNotOptimize(writeParticlePlist(p, png));
        }
}
BENCHMARK(BM_ParticleFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
