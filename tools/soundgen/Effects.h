// The game's one-shot sound effects, each synthesised from scratch.
#pragma once

#include "Synth.h"

#include <string>
#include <vector>

namespace soundgen {

struct EffectDef {
    const char* file;
    Samples (*make)();
};

const std::vector<EffectDef>& effectTable();

}  // namespace soundgen
