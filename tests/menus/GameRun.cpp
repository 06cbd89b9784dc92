/*
 * Plays an input script in a child process and turns what it prints into lines that tests search
 * by exact text or prefix. A sandbox owns one temporary directory: seeding writes the save there,
 * Play puts the script beside it and starts the program on it, and reading opens the save again
 * afterwards. Seeding and reading share the process-wide store, which each call opens and closes,
 * so it is shut again before the child starts.
 */
#include "GameRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

bool GameRun::Has(const std::string& line) const {
    return Find(line) >= 0;
}

int GameRun::Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

// `from` must be 0 or more, as it indexes without a check: test an earlier result for -1 before
// passing it on. The line at `from` counts too, so looking for the next equal line needs the last
// hit plus 1.
int GameRun::Find(const std::string& line, int from) const {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i] == line) return i;
    return -1;
}

int GameRun::FindPrefix(const std::string& prefix, int from) const {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

std::vector<std::string> GameRun::Scenes() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind("scene ", 0) == 0) out.push_back(l.substr(6));
    return out;
}

std::vector<std::string> GameRun::StoreWrites(const std::string& key) const {
    std::vector<std::string> out;
    // The "=" ends the key, so SeasonUnlock1 does not also collect "store SeasonUnlock10=true".
    const std::string prefix = "store " + key + "=";
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

std::string GameRun::Dump() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

GameSandbox::GameSandbox() {
    // mkdtemp fills in the X's in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "ink-menus-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) dir_ = made;
    fs::create_directories(shotDir());
}

std::string GameSandbox::shotDir() const {
    // INK_MENU_SHOTS keeps the screenshots somewhere they can be looked at.
    if (const char* keep = std::getenv("INK_MENU_SHOTS"); keep && *keep) return keep;
    return dir_ + "/shots";
}

GameSandbox::~GameSandbox() {
    // Being set is enough here, even to an empty value.
    if (std::getenv("INK_KEEP_SANDBOX")) return;
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void GameSandbox::SeedInts(const std::map<std::string, int>& ints) {
    auto* store = eng::KeyValueStore::getInstance();
    store->open(dir_);
    for (const auto& [key, value] : ints) store->setInt(key, value);
    store->flush();
    store->close();
}

void GameSandbox::SeedBools(const std::map<std::string, bool>& bools) {
    auto* store = eng::KeyValueStore::getInstance();
    store->open(dir_);
    for (const auto& [key, value] : bools) store->setBool(key, value);
    store->flush();
    store->close();
}

int GameSandbox::ReadInt(const std::string& key) const {
    auto* store = eng::KeyValueStore::getInstance();
    store->open(dir_);
    const int value = store->getInt(key);
    store->close();
    return value;
}

bool GameSandbox::ReadBool(const std::string& key) const {
    auto* store = eng::KeyValueStore::getInstance();
    store->open(dir_);
    const bool value = store->getBool(key);
    store->close();
    return value;
}

GameRun GameSandbox::Play(const std::string& script, const std::string& now,
                          const std::vector<std::string>& moreOptions) const {
    GameRun run;
    const std::string scriptFile = dir_ + "/script.txt";
    // The leading newline puts quit on a line of its own even when the script does not end with
    // one. The temporary stream closes with this statement, so the file is complete before the
    // child starts.
    std::ofstream(scriptFile) << script << "\nquit\n";

    // Only the frames a shot is taken of are drawn: the flows are about events, not pictures.
    std::vector<std::string> args = {INK_PARLOUR_EXE, "--headless",  "--draw-shots-only", "--trace", "--seed", "7",
                                     "--assets",      INK_ASSET_DIR, "--data-dir",        dir_,      "--now",  now,
                                     "--script",      scriptFile,    "--screenshot-dir",  shotDir()};
    args.insert(args.end(), moreOptions.begin(), moreOptions.end());
    testing_support::ChildProcess child(args);
    // The exit code is still -1 here, so a test that expects 0 fails.
    if (!child.started()) return run;
    // Output is read to its end before waiting, since a child stuck writing to a full pipe would
    // never exit.
    const std::string text = child.ReadAll();
    run.exitCode = child.Wait();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

std::string Wait(float seconds) {
    std::ostringstream s;
    s << "wait " << seconds << "\n";
    return s.str();
}

// Only y is squeezed: Tap(160, 388) gives 512 - 124 * 0.8, so "tap 160 412.8".
std::string Tap(float x, float y) {
    std::ostringstream s;
    s << "tap " << x << " " << SquashedY(y) << "\n";
    return s.str();
}
