#include "KillSoak.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "ProgramRun.h"
#include "SqliteIntegrity.h"
#include "drawing/TattooGallery.h"
#include "engine/render/Image.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// Every key in the file with its value as the game reads it back.
std::map<std::string, std::string> SavedValues(const std::string& dataDir) {
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
    const std::string file = (fs::path(dataDir) / eng::KeyValueStore::kFileName).string();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM store", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                  sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    eng::KeyValueStore store;
    if (!store.open(dataDir)) return values;
    for (const std::string& key : keys) values[key] = store.getString(key);
    return values;
}

bool StoreLine(const std::string& line, std::string& key, std::string& value) {
    if (line.rfind("store ", 0) != 0) return false;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = line.substr(6, eq - 6);
    value = line.substr(eq + 1);
    return true;
}

}  // namespace

KillSoakFigures RunKillSoak(const std::string& dataDir, int rounds, uint32_t seed, long lastLine,
                            const std::function<void(int, const KillSoakFigures&)>& progress) {
    KillSoakFigures figures;
    std::mt19937 random(seed);
    // Most kills land while the bot plays its first levels of the run, some during the start-up writes.
    std::uniform_int_distribution<long> line(1, lastLine);
    std::uniform_int_distribution<int> job(1, 3);
    // The worker encodes and writes the picture while the game prints its next dozen lines or so.
    std::uniform_int_distribution<long> after(0, 15);
    std::map<std::string, std::set<std::string>> written;  // every value the game ever traced for a key
    const fs::path gallery = fs::path(dataDir) / "gallery";

    auto remember = [&written](const ProgramRun& run) {
        for (const std::string& l : run.lines) {
            std::string key, value;
            if (StoreLine(l, key, value)) written[key].insert(value);
        }
    };

    for (int round = 1; round <= rounds; ++round) {
        const std::string where = "round " + std::to_string(round) + ": ";
        auto fault = [&](const std::string& text) { figures.faults.push_back(where + text); };
        // One round in four is killed while a finished tattoo goes to the gallery (a few lines after the
        // job's done button); the others at a line of the output.
        const bool atGallery = random() % 4 == 0;
        const long atLine = line(random);
        const int atJob = job(random);
        const long linesAfter = after(random);
        int jobsDone = 0;
        long doneAt = 0;
        const KillWhen when = [&](const std::string& l, long number) {
            if (!atGallery) return number >= atLine;
            if (l.rfind("game done ", 0) == 0 && ++jobsDone == atJob) doneAt = number;
            return doneAt > 0 && number >= doneAt + linesAfter;
        };
        const ProgramRun run = RunProgram(
            dataDir, {"--trace", "--seed", std::to_string(seed + round), "--autoplay", "80"}, when);
        ++figures.rounds;
        figures.kills += run.killed;
        figures.galleryKills += run.killed && atGallery;
        figures.linesSeen += static_cast<long>(run.lines.size());
        remember(run);
        if (!run.killed) fault("the run ended by itself with " + std::to_string(run.exitCode) + " before its kill");

        const std::string file = (fs::path(dataDir) / eng::KeyValueStore::kFileName).string();
        const std::string integrity = testing_support::SqliteIntegrity(file, /*writable=*/true);
        if (integrity != "ok") {
            fault("the save's integrity check says " + integrity);
            break;
        }

        // The last value traced for each key is in the file; only the write the kill caught in flight
        // (traced, not yet committed) may still hold the value before it.
        std::string inFlight;
        for (auto it = run.lines.rbegin(); it != run.lines.rend() && inFlight.empty(); ++it) {
            std::string key, value;
            if (StoreLine(*it, key, value)) inFlight = key;
        }
        const auto saved = SavedValues(dataDir);
        for (const auto& [key, value] : run.LastStoreValues()) {
            const auto it = saved.find(key);
            if (it != saved.end() && it->second == value) continue;
            if (key == inFlight && (it == saved.end() || written[key].count(it->second))) continue;
            fault(key + " holds " + (it == saved.end() ? std::string("nothing") : it->second) +
                  " where the trace last wrote " + value);
        }
        for (const auto& [key, value] : saved)
            if (!written[key].count(value)) fault(key + " holds " + value + ", which the game never wrote");

        int open = 0;
        for (const auto& [key, value] : saved) open += key.rfind("LevelUnlocked_", 0) == 0 && value == "true";
        if (open < figures.levelsOpen) fault("levels open fell from " + std::to_string(figures.levelsOpen) +
                                             " to " + std::to_string(open));
        figures.levelsOpen = open;

        // The gallery holds whole pictures only; a write the kill cut short lies under its hidden name.
        std::error_code ec;
        figures.pictures = 0;
        bool partial = false;
        for (fs::directory_iterator it(gallery, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (TattooGallery::IsPartialName(name)) {
                partial = true;
                continue;
            }
            eng::Image picture;
            if (!picture.initWithImageFile(it->path().string())) fault("the gallery picture " + name + " is broken");
            else ++figures.pictures;
        }
        figures.partialsLeft += partial;

        // The game starts again on what the kill left, and goes on from there (the next round plays on).
        const ProgramRun restart = RunProgram(dataDir, {"--trace", "--seed", "1", "--frames", "90"});
        remember(restart);
        if (restart.exitCode != 0) fault("the game did not start again: exit " + std::to_string(restart.exitCode));
        for (const std::string& l : restart.lines)
            if (l.rfind("log store ", 0) == 0) fault("the restart says: " + l);
        if (progress) progress(round, figures);
        if (figures.faults.size() > 20) break;
    }
    return figures;
}
