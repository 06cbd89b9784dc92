// Runs the real ink-parlour program headless with the player bot and keeps what it printed: the trace
// (with --trace) and the bot's summary lines. It can also kill the program with SIGKILL part way.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
    std::vector<std::string> lines;  // standard output, line by line
    int exitCode = -1;               // 128 + signal when killed
    bool killed = false;

    int Count(const std::string& line) const;
    int CountPrefix(const std::string& prefix) const;
    bool Has(const std::string& line) const { return Count(line) > 0; }
    std::vector<std::string> WithPrefix(const std::string& prefix) const;
    // The value of the last "store KEY=VALUE" line for every key written.
    std::vector<std::pair<std::string, std::string>> LastStoreValues() const;
    std::string Dump() const;
};

// Says, for each whole line the program prints (and its number, from 1), whether to kill it there.
using KillWhen = std::function<bool(const std::string& line, long number)>;

// The program with the common headless options (assets, data directory, seed, fixed step, only the
// frames a shot is taken of drawn) and `more` after them. With `killWhen` it is sent SIGKILL as soon as
// that says so of a line it printed, unless it ended before: the moment is one of the program's own,
// not a moment of the clock, so the same choice kills the same run at the same place.
ProgramRun RunProgram(const std::string& dataDir, const std::vector<std::string>& more, KillWhen killWhen = {});
