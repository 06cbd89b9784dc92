// The spoken lines: the artist's praise, the title voice-over and the conversation murmur.
#pragma once

#include "Speech.h"

#include <optional>
#include <vector>

namespace soundgen {

struct VoiceDef {
    const char* file;
    VoiceLine line;
    float lowPassHz;   // 0: none; the murmur is muffled so it reads as chatter, not words
    float maxSeconds;  // the game's timing around the line
};

const std::vector<VoiceDef>& voiceTable();

// Speaks and tidies one line (trimmed, gentle edges, levelled). Null when espeak-ng failed.
std::optional<Samples> renderVoice(const VoiceDef& def);

}  // namespace soundgen
