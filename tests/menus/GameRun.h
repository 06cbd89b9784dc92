// Runs the desktop program headless on an input script and keeps its trace, for the menu flow tests.
#pragma once

#include <map>
#include <string>
#include <vector>

struct GameRun {
    std::vector<std::string> lines;  // trace lines in order
    int exitCode = -1;

    bool Has(const std::string& line) const;
    int Count(const std::string& line) const;
    // Index of the first line equal to `line` at or after `from`; -1 when there is none.
    int Find(const std::string& line, int from = 0) const;
    // Index of the first line starting with `prefix` at or after `from`; -1 when there is none.
    int FindPrefix(const std::string& prefix, int from = 0) const;
    // The "scene NAME" lines, in order.
    std::vector<std::string> Scenes() const;
    // Every "store KEY=VALUE" line for the key, values in order.
    std::vector<std::string> StoreWrites(const std::string& key) const;
    std::string Dump() const;
};

// A fresh data directory (and screenshot directory inside it) for one test.
class GameSandbox {
public:
    GameSandbox();
    ~GameSandbox();
    const std::string& dataDir() const { return dir_; }
    std::string shotDir() const;

    // Writes keys into the save before the game starts (ints, or "true"/"false" for bools).
    void SeedInts(const std::map<std::string, int>& ints);
    void SeedBools(const std::map<std::string, bool>& bools);
    int ReadInt(const std::string& key) const;
    bool ReadBool(const std::string& key) const;

    // Plays the script; `now` is "YYYY-MM-DD HH:MM:SS".
    GameRun Play(const std::string& script, const std::string& now = "2026-03-10 12:00:00",
                 const std::vector<std::string>& moreOptions = {}) const;

private:
    std::string dir_;
};

// Screen coordinates of a point of a screen layer that is squeezed vertically by 0.8 about the middle.
inline float SquashedY(float y) {
    return 512.0f + (y - 512.0f) * 0.8f;
}

// Script lines for the flows: a wait, and a tap at point (x, y) of a squeezed screen layer.
std::string Wait(float seconds);
std::string Tap(float x, float y);
