#pragma once
// The save: a typed key-value store kept in one SQLite file in the data directory.
// Every set* is committed before it returns, so a killed process keeps it; reads come from memory.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    // The file the store keeps inside the data directory.
    static constexpr const char* kFileName = "ink-parlour.sqlite";

    // The process's store. Until open() it lives in memory only.
    static KeyValueStore* getInstance();

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the store file in dataDir, creating the directory if needed. A file that is
    // not a readable store is renamed aside and the store starts empty. Returns false when even a fresh
    // file cannot be made, or when another program holds the file locked (it is then left untouched);
    // the store then keeps working in memory.
    bool open(const std::string& dataDir);
    // Back to an empty in-memory store (tests, shutdown).
    void close();
    // The file in use; empty while in memory.
    std::string getFilePath() const;
    // Where the last unreadable file was moved; empty when none was.
    std::string getSetAsidePath() const;

    // Reads: an absent key gives the default. A value of another type is converted: numbers convert
    // to each other (a bool is 0 or 1, a float read as int is truncated, any non-zero number reads as
    // true), a string reads as a number when it is wholly one and as the default otherwise, and a
    // number reads as its decimal text ("true"/"false" for a bool). A float that is not a number reads
    // as the default as a number or a flag, and as "nan" in text.
    int getInt(const std::string& key, int defaultValue = 0) const;
    bool getBool(const std::string& key, bool defaultValue = false) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string getString(const std::string& key, const std::string& defaultValue = std::string()) const;
    bool hasKey(const std::string& key) const;

    // Writes: committed to the file before returning; each emits the trace line "store KEY=VALUE".
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);

    // Every write is already on its way to the file when set* returns; flush reports whether all the
    // writes since the previous flush reached it (false after, say, a full disk).
    bool flush();

private:
    using Value = std::variant<int, bool, float, std::string>;

    void write(const std::string& key, const Value& value);
    bool openFile(const std::string& path, std::string& why);
    bool loadAll();
    bool prepareStatements();
    // Loads the values of a save that can only be read; false (and nothing loaded) when it is not ours.
    bool readOnly(const std::string& path);
    // Writes the value of `key` (or its absence) with the prepared statements.
    bool writeOne(const std::string& key);
    // Brings the file up to date with every key not yet written; the caller holds the lock.
    void sync();
    void closeDb();
    // closeDb, and the values, paths and write failure go with it; the caller holds the lock.
    void closeAndForget();
    void setAside(const std::string& path, const std::string& why);
    const Value* find(const std::string& key) const;

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    std::string setAsidePath_;
    bool writeFailed_ = false;
    // Keys whose value in memory the file does not have yet (the disk was full or read-only).
    std::set<std::string, std::less<>> pending_;
    // The save that could not be opened for writing at start; tried again at each write.
    std::string reopenPath_;
    // The player has been told that the save cannot be written; cleared when it is written again.
    bool unsavedSince_ = false;
};

} // namespace eng
