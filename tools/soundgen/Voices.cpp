#include "Voices.h"

namespace soundgen {

const std::vector<VoiceDef>& voiceTable()
{
    // The artist, Susanne, says the praise; one cheerful female voice for all of it.
    static const std::vector<VoiceDef> table = {
        {"well done.mp3", {"Well done!", "en-us+f3", 62, 150}, 0, 2.0f},
        {"YOU ARE BRILLIENT .mp3", {"You are brilliant!", "en-us+f3", 64, 155}, 0, 2.5f},
        {"OOO HOO I FOUND IT.mp3", {"Ooh hoo! I found it!", "en-us+f3", 66, 155}, 0, 2.5f},
        {"AHAPPY .mp3", {"Ah, happy!", "en-us+f3", 64, 150}, 0, 2.0f},
        {"EXCELLENT WORK .mp3", {"Excellent work!", "en-us+f3", 62, 150}, 0, 2.5f},
        // Followed by a 2.64 s wait on the main screen, so it has to be over by then.
        {"quorvel simulator game.mp3", {"Ink Parlour!", "en-us+m3", 55, 140}, 0, 2.4f},
        {"Hello Julia.mp3", {"Mm hmm, hello there!", "en-us+f4", 70, 185}, 1400, 2.0f},
    };
    return table;
}

std::optional<Samples> renderVoice(const VoiceDef& def)
{
    auto spoken = speak(def.line);
    if (!spoken) return std::nullopt;
    Samples s = std::move(*spoken);
    trimSilence(s, 0.01f, 0.03f);
    onePoleHighPass(s, 80);
    if (def.lowPassHz > 0) filter(s, FilterMode::LowPass, def.lowPassHz, def.lowPassHz, 0.7f);
    const long limit = seconds(def.maxSeconds);
    if (static_cast<long>(s.size()) > limit) s.resize(limit);
    fadeEdges(s, 0.01f, 0.04f);
    normalise(s, 0.9f);
    return s;
}

}  // namespace soundgen
