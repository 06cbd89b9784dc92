// Shared set-up of the colouring tests: one headless GL context with the director on the 768 x 1024
// design area, the recording audio backend, and hand-drawn line-art fixtures written as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "engine/base/Types.h"

namespace eng {
class Texture2D;
}

namespace drawtest {

// Makes the GL context current and the director ready to draw; false when no GL is available.
bool ensureGL();
// A fresh running scene (so render targets and touch listeners work as on the drawing screen).
eng::Scene* freshScene();
// Steps the director at the fixed test step.
void stepFrames(int frames);
constexpr float kStep = 1.0f / 60.0f;

// A texture's GPU copy read back through a framebuffer: RGBA, rows as stored (the first uploaded row
// first); empty when it cannot be read.
std::vector<uint8_t> gpuPixels(const eng::Texture2D* texture);

eng::RecordingAudioBackend* recordAudio();
// Files started since recordAudio() (in order).
std::vector<std::string> effectsPlayed(eng::RecordingAudioBackend* audio);

// The directory the fixtures are written to; it is on the file search path.
const std::string& fixtureDir();
// Writes an RGBA picture (rows top row first) as fixtureDir()/name.
void writePng(const std::string& name, int width, int height, const std::vector<eng::Color4B>& topFirst);

// Line art drawn in characters, rows from the top as they appear in the picture:
// '#' black, '.' white, ' ' transparent, 'g' anti-aliasing grey (128), 'n' (9,9,9), 'r' (10,0,0).
// The file gets one extra column on the right and one extra row at the bottom, the pixels a loaded
// picture loses to its outline image being one pixel larger.
void writeArt(const std::string& name, const std::vector<std::string>& rows);

}  // namespace drawtest
