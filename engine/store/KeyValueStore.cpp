#include "engine/store/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

// Marks a file as ours, so that some other SQLite database left under our name is not mistaken for a save.
constexpr int kApplicationId = 0x494E4B50; // "INKP"

enum class Kind : int { Int = 0, Bool = 1, Float = 2, String = 3 };

std::string floatText(float v) {
    if (std::isnan(v)) return "nan"; // whatever its sign and payload, which the file does not keep
    char buf[32];
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point to_chars: the fewest digits that read back
    // as the same float.
    for (int digits = 6;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (digits >= 9 || std::strtof(buf, nullptr) == v) return buf;
    }
#else
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#endif
}

std::string valueText(const std::variant<int, bool, float, std::string>& v) {
    switch (v.index()) {
    case 0: return std::to_string(std::get<int>(v));
    case 1: return std::get<bool>(v) ? "true" : "false";
    case 2: return floatText(std::get<float>(v));
    default: return std::get<std::string>(v);
    }
}

// A string counts as a number only when all of it is one, so "12abc" stays a string.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && !std::isnan(out);
}

// Not a number reads as the default; beyond the int range as the nearest end of it.
int clampToInt(double d, int fallback) {
    if (std::isnan(d)) return fallback;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(d);
}

// A double beyond the float range becomes the infinity of its sign instead of undefined behaviour; one
// that rounds to the largest float (as the text of that float reads back) becomes that float.
float toFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    const double roundsToMax = kMax + std::ldexp(1.0, 103); // half a step of the float's last place up there
    if (std::fabs(d) > kMax) {
        const float end = std::fabs(d) < roundsToMax ? std::numeric_limits<float>::max()
                                                      : std::numeric_limits<float>::infinity();
        return d < 0 ? -end : end;
    }
    return static_cast<float>(d);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs a one-row query and returns its first column as text ("" when there is none or it fails).
bool queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc = sqlite3_step(st);
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return ok;
}

std::string freeAsideName(const std::string& path) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".unreadable-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool isTroubleOfTheDisk(int code) {
    switch (code) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyValueStore* KeyValueStore::getInstance() {
    // Made once and never destroyed: a static object elsewhere may still reach it while the program exits.
    static KeyValueStore* const store = new KeyValueStore();
    return store;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() { closeDb(); }

void KeyValueStore::closeDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::closeAndForget() {
    // A last try for what the disk refused so far, also for a save whose folder could not be written when
    // the run began: the disk may take writes again by now, and no later write would bring them.
    if (db_ || !reopenPath_.empty()) sync();
    closeDb();
    pending_.clear();
    reopenPath_.clear();
    unsavedSince_ = false;
    values_.clear();
    path_.clear();
    setAsidePath_.clear();
    writeFailed_ = false;
}

void KeyValueStore::close() {
    std::lock_guard lock(mutex_);
    closeAndForget();
}

std::string KeyValueStore::getFilePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::string KeyValueStore::getSetAsidePath() const {
    std::lock_guard lock(mutex_);
    return setAsidePath_;
}

bool KeyValueStore::open(const std::string& dataDir) {
    std::lock_guard lock(mutex_);
    closeAndForget();

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string path = (std::filesystem::path(dataDir) / kFileName).string();

    std::string why;
    if (openFile(path, why)) return true;
    // A file another program holds locked is someone's live save, not a broken one: moving it (and its
    // journal) aside would lose it. This run keeps its save in memory and leaves the file alone.
    const int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
    if (why.empty() && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
        closeDb();
        values_.clear();
        Log::debug("store", path + " is in use by another program; keeping the save in memory for this run");
        return false;
    }
    // A full disk, a read-only or unreadable folder or a failing device says nothing about the file: it
    // may be a good save that simply cannot be opened for writing now. Moving it aside would lose the
    // player's progress on the next run, so it is left as it is and this run keeps its save in memory.
    if (why.empty() && isTroubleOfTheDisk(code)) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "cannot open";
        closeDb();
        values_.clear();
        // What the file holds is still the player's: read it if the disk lets us, play on from it, and
        // write it back with everything new once the folder can be written again.
        const bool read = readOnly(path);
        unsavedSince_ = true;
        reopenPath_ = path;
        for (const auto& [key, value] : values_) pending_.insert(key);
        Log::debug("store", "cannot keep the save in " + path + " (" + reason + "): the file is left as it is, " +
                                (read ? "the game plays on from it" : "the game plays on") +
                                " and writes its progress there once it can");
        return false;
    }
    if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : "cannot open";
    closeDb();
    values_.clear();
    std::error_code existsEc;
    if (std::filesystem::exists(path, existsEc)) {
        setAside(path, why);
        if (openFile(path, why)) return true;
        closeDb();
        values_.clear();
    }
    Log::debug("store", "cannot use " + path + ", keeping the save in memory");
    return false;
}

void KeyValueStore::setAside(const std::string& path, const std::string& why) {
    std::string aside = freeAsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::debug("store", path + " is not a readable store (" + why + ") and could not be moved aside: " +
                                ec.message());
        return;
    }
    // The journal files belong to the old file; left behind they would be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code e;
        if (std::filesystem::exists(path + suffix, e)) std::filesystem::rename(path + suffix, aside + suffix, e);
    }
    setAsidePath_ = aside;
    Log::debug("store", path + " is not a readable store (" + why + "); moved aside to " + aside +
                            ", starting on defaults");
}

bool KeyValueStore::openFile(const std::string& path, std::string& why) {
    why.clear();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);

    // Reading the header is the first thing that fails on a file that is not a database.
    std::string appId, tables, check, mode;
    if (!queryText(db_, "PRAGMA application_id", appId)) return false;
    if (!queryText(db_, "SELECT count(*) FROM sqlite_master", tables)) return false;
    // Some other program's database under our name is set aside like a broken file, never changed.
    if (appId != std::to_string(kApplicationId) && tables != "0") {
        why = "another program's database";
        return false;
    }
    // The whole check, not the quick one: a file whose rows are out of key order passes the quick check,
    // and every key written to it afterwards would come back with its old value beside the new.
    if (!queryText(db_, "PRAGMA integrity_check(1)", check)) return false;
    if (check != "ok") {
        why = "damaged: " + check;
        return false;
    }

    // WAL: a commit is one append to the log, and an interrupted one is simply not there on reopening.
    // NORMAL skips the fsync at each commit: a killed process loses nothing, a power cut at worst the
    // last commits, and the file always opens.
#ifdef __EMSCRIPTEN__
    // In the browser the file lives in memory and is copied to the browser's storage after each change;
    // there is no shared memory for a WAL index, and a rollback journal keeps the file whole at every copy.
    if (!queryText(db_, "PRAGMA journal_mode=DELETE", mode)) return false;
#else
    if (!queryText(db_, "PRAGMA journal_mode=WAL", mode)) return false;
#endif
    if (!exec(db_, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL")) return false;
    if (tables == "0") {
        std::string setId = "PRAGMA application_id=" + std::to_string(kApplicationId);
        if (!exec(db_, setId.c_str())) return false;
    }
    if (!exec(db_, "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                   "value) WITHOUT ROWID"))
        return false;
    if (!prepareStatements() || !loadAll()) return false;
    path_ = path;
    return true;
}

bool KeyValueStore::readOnly(const std::string& path) {
    // First as it is, which takes in a journal a killed game left; then, on a disk where SQLite cannot
    // even make its shared-memory file, as a file that nothing changes.
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[c & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    for (const std::string& name : {path, uri}) {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (name == uri ? SQLITE_OPEN_URI : 0);
        std::string appId;
        bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK &&
                  queryText(db, "PRAGMA application_id", appId) && appId == std::to_string(kApplicationId);
        if (ok) {
            std::swap(db, db_);
            ok = loadAll();
            std::swap(db, db_);
        }
        sqlite3_close_v2(db);
        if (ok) return true;
        values_.clear();
    }
    return false;
}

bool KeyValueStore::writeOne(const std::string& key) {
    const auto it = values_.find(key);
    sqlite3_stmt* st = it == values_.end() ? remove_ : upsert_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
        const Value& value = it->second;
        sqlite3_bind_int(st, 2, static_cast<int>(value.index()));
        switch (value.index()) {
        case 0: sqlite3_bind_int(st, 3, std::get<int>(value)); break;
        case 1: sqlite3_bind_int(st, 3, std::get<bool>(value) ? 1 : 0); break;
        case 2: sqlite3_bind_double(st, 3, std::get<float>(value)); break;
        default: {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        }
    }
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

void KeyValueStore::sync() {
    if (pending_.empty()) return;
    if (!db_ && !reopenPath_.empty()) {
        // The folder could not be written when the game started: try again, keeping what this run holds
        // over whatever the file has.
        auto held = std::move(values_);
        values_.clear();
        std::string why;
        if (openFile(reopenPath_, why)) {
            // What the file has and this run never read stays; what this run holds goes over the file.
            for (auto& [key, value] : held) values_[key] = std::move(value);
            reopenPath_.clear();
        } else {
            closeDb();
            path_.clear();
            values_ = std::move(held);
        }
    }
    if (!db_) {
        // A store that lives in memory by design has nothing to write; one waiting for its disk fails.
        if (reopenPath_.empty()) pending_.clear();
        else writeFailed_ = true;
        return;
    }
    // The keys the disk refused before go with the new one, all or none.
    const bool together = pending_.size() > 1;
    bool ok = !together || exec(db_, "BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeOne(*it);
    if (ok && together) ok = exec(db_, "COMMIT");
    if (!ok) {
        const std::string reason = sqlite3_errmsg(db_);
        if (together) exec(db_, "ROLLBACK");
        writeFailed_ = true;
        if (!unsavedSince_) {
            Log::debug("store", "cannot write the save " + path_ + " (" + reason +
                                    "): the game plays on and writes its progress there once it can");
        }
        unsavedSince_ = true;
        return;
    }
    pending_.clear();
    if (unsavedSince_) Log::debug("store", "the save " + path_ + " is written again");
    unsavedSince_ = false;
}

bool KeyValueStore::prepareStatements() {
    return sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO store(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                              SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_, "DELETE FROM store WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                              nullptr) == SQLITE_OK;
}

bool KeyValueStore::loadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM store", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        std::string key(reinterpret_cast<const char*>(k), sqlite3_column_bytes(st, 0));
        switch (static_cast<Kind>(sqlite3_column_int(st, 1))) {
        case Kind::Int: values_[key] = sqlite3_column_int(st, 2); break;
        case Kind::Bool: values_[key] = sqlite3_column_int(st, 2) != 0; break;
        // SQLite keeps a NaN as NULL; it comes back as the NaN it was, which reads as the default.
        case Kind::Float:
            values_[key] = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                     : toFloat(sqlite3_column_double(st, 2));
            break;
        default: {
            const unsigned char* t = sqlite3_column_text(st, 2);
            values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(st, 2));
        }
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

const KeyValueStore::Value* KeyValueStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    switch (v->index()) {
    case 0: return std::get<int>(*v);
    case 1: return std::get<bool>(*v) ? 1 : 0;
    case 2: return clampToInt(std::get<float>(*v), defaultValue);
    default: {
        double d;
        return parseNumber(std::get<std::string>(*v), d) ? clampToInt(d, defaultValue) : defaultValue;
    }
    }
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    switch (v->index()) {
    case 0: return std::get<int>(*v) != 0;
    case 1: return std::get<bool>(*v);
    case 2: return std::isnan(std::get<float>(*v)) ? defaultValue : std::get<float>(*v) != 0.0f;
    default: {
        const std::string& s = std::get<std::string>(*v);
        if (s == "true") return true;
        if (s == "false") return false;
        double d;
        return parseNumber(s, d) ? d != 0.0 : defaultValue;
    }
    }
}

float KeyValueStore::getFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    switch (v->index()) {
    case 0: return static_cast<float>(std::get<int>(*v));
    case 1: return std::get<bool>(*v) ? 1.0f : 0.0f;
    case 2: return std::isnan(std::get<float>(*v)) ? defaultValue : std::get<float>(*v);
    default: {
        double d;
        return parseNumber(std::get<std::string>(*v), d) ? toFloat(d) : defaultValue;
    }
    }
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    return v ? valueText(*v) : defaultValue;
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

void KeyValueStore::setInt(const std::string& key, int value) { write(key, value); }
void KeyValueStore::setBool(const std::string& key, bool value) { write(key, value); }
void KeyValueStore::setFloat(const std::string& key, float value) { write(key, value); }
void KeyValueStore::setString(const std::string& key, const std::string& value) { write(key, value); }

void KeyValueStore::write(const std::string& key, const Value& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    pending_.insert(key);
    // Traced before it is committed: a kill between the two leaves a value the trace has shown.
    Trace::line("store " + key + "=" + valueText(value));
    sync();
}

void KeyValueStore::deleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    pending_.insert(key);
    sync();
}

bool KeyValueStore::flush() {
    std::lock_guard lock(mutex_);
    bool ok = !writeFailed_;
    writeFailed_ = false;
    return ok;
}

} // namespace eng
