#pragma once
// Input scripts: one command a line, "#" starts a comment, coordinates in design units (origin
// bottom-left). Parsed whole before the run starts, so a bad line stops the program before it changes anything.

#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Pinch, KeyBack, Shot, Quit };
    Kind kind;
    std::vector<float> args; // in the order the line gives them
    std::string name;        // shot file name
    int line = 0;
};

struct InputScript {
    std::vector<ScriptCommand> commands;

    // `source` names the script in messages ("demo.txt:4: ..."). False with `error` set on the first bad line.
    static bool parse(const std::string& text, const std::string& source, InputScript& out, std::string& error);
    static bool load(const std::string& file, InputScript& out, std::string& error);
};
