// Input scripts as anyone may write them: a script either parses into commands the player can run, or
// is refused with a message that names the script and a line. What parses is played, frame by frame.
#include "FuzzCheck.h"

#include "InputScript.h"
#include "ScriptPlayer.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!InputScript::parse(text, "fuzz.txt", script, error)) {
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    for (const ScriptCommand& c : script.commands) {
        FUZZ_CHECK(c.line > 0);
        for (float v : c.args) FUZZ_CHECK(std::isfinite(v));
        if (c.kind == ScriptCommand::Kind::Shot)
            FUZZ_CHECK(!c.name.empty() && c.name.find('/') == std::string::npos && c.name[0] != '.');
    }
    // A long wait is a count of frames to skip; the first frames of any script show its gestures.
    ScriptPlayer player(std::move(script), 1.0 / 60.0);
    for (int frame = 0; frame < 2000 && !player.isFinished(); ++frame) {
        FrameInput input = player.nextFrame();
        for (const InputEvent& e : input.events)
            for (const Finger& f : e.fingers) FUZZ_CHECK(std::isfinite(f.x) && std::isfinite(f.y));
    }
    return 0;
}
