#pragma once
// What SQLite's integrity check says of a database file ("ok" when it is whole), or "cannot open".
// Opened for writing, a connection may first roll back a journal the killed writer left behind.

#include <sqlite3.h>

#include <string>

namespace testing_support {

inline std::string SqliteIntegrity(const std::string& file, bool writable) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace testing_support
