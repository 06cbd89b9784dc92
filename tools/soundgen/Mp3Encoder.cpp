/*
 * Turns float samples into a constant-bitrate mono MP3 in memory: set up LAME, convert to 16-bit,
 * encode in chunks, flush, then write the tag over the first frame. The order matters, as the tag
 * describes the finished stream.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace soundgen {

std::vector<uint8_t> encodeMp3(const Samples& samples, int sampleRate, int kbps)
{
    // The deleter closes the encoder on every return path, including the early failures.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) return {};
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_brate(lame.get(), kbps);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) return {};

    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        // Clamping first keeps the value inside a short; 0.5 becomes 16384 and -1 becomes -32767.
        return static_cast<short>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });

    // LAME's documented worst case for one call: 1.25 * samples + 7200 bytes.
    std::vector<uint8_t> out(pcm.size() * 5 / 4 + 7200 + 16384);
    const int chunk = 1 << 16;
    size_t used = 0;
    // 150000 samples go in as 65536, 65536 and 18928. Empty input skips the loop and goes straight
    // to the flush.
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        const int n = static_cast<int>(std::min<size_t>(chunk, pcm.size() - at));
        const int room = static_cast<int>(out.size() - used);
        const int wrote = lame_encode_buffer(lame.get(), pcm.data() + at, pcm.data() + at, n, out.data() + used, room);
        if (wrote < 0) return {};
        used += wrote;
    }
    // LAME holds back samples between calls; without the flush the end of the sound would be lost.
    const int tail = lame_encode_flush(lame.get(), out.data() + used, static_cast<int>(out.size() - used));
    if (tail < 0) return {};
    used += tail;
    out.resize(used);

    // The first frame was reserved for the Info tag, which LAME can only fill in now.
    unsigned char tag[4096];
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag, tag + tagSize, out.begin());
    return out;
}

}  // namespace soundgen
