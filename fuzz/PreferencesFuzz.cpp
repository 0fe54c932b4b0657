// The preference store's reading of a file: the first byte picks raw bytes as the whole file, or a
// database of a chosen table shape whose rows (key, type tag, stored value of any storage class)
// come from the input. Whatever the file holds, opening it must not crash, and a value saved after
// opening must read back from a sound file.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/store/Preferences.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

// A cursor over the fuzz input, which it does not own. Reading past the end is allowed: Byte gives
// 0 and Bytes gives what is left. A loop must therefore test left itself, since the values read
// never signal the end.
struct Reader {
    const uint8_t* p;
    size_t left;
    uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    std::string Bytes(size_t n) {
        n = n < left ? n : left;
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
};

// The shapes differ in what they enforce. The first two refuse a repeated or null key, while the
// others accept duplicates. The last puts the columns in another order and adds a second table.
const char* const kShapes[] = {
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);",
    "CREATE TABLE preferences(key, type, value);",
    "CREATE TABLE preferences(key TEXT, type INTEGER, value); CREATE INDEX k ON preferences(key); ANALYZE;",
    "CREATE TABLE preferences(value, key, type); CREATE TABLE other(a); INSERT INTO other VALUES(1);",
};

// A database of one shape with the rows the input describes.
void WriteRows(const std::string& path, Reader& in) {
    sqlite3* db = nullptr;
    // SQLite can hand back a handle even when opening fails, so it is closed on this path too.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, kShapes[in.Byte() % std::size(kShapes)], nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Naming the columns lets one statement fit every shape, whatever its column order. If the
    // prepare fails, st stays null and the row loop is skipped.
    sqlite3_prepare_v2(db, "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3);", -1, &st, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    // Each pass reads at least one byte while any are left, so the loop ends.
    while (in.left && st) {
        std::string key = in.Bytes(in.Byte() % 24);
        // The signed cast lets tags below zero through: the range is -4 to 4. Byte 200 becomes
        // -56, and -56 % 5 is -1.
        int type = static_cast<int8_t>(in.Byte()) % 5;
        uint8_t storage = in.Byte();
        std::string value = in.Bytes(in.Byte());
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, type);
        switch (storage % 5) {
            case 0: {
                int64_t v = 0;
                // Copies at most eight bytes. A shorter value leaves the rest of v at zero, and an
                // empty one gives 0.
                std::memcpy(&v, value.data(), value.size() < sizeof v ? value.size() : sizeof v);
                sqlite3_bind_int64(st, 3, v);
                break;
            }
            case 1: {
                double v = 0;
                std::memcpy(&v, value.data(), value.size() < sizeof v ? value.size() : sizeof v);
                sqlite3_bind_double(st, 3, v);
                break;
            }
            case 2:
                sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                break;
            case 3:
                sqlite3_bind_blob(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(st, 3);
        }
        // A refused row, such as a duplicate key, is simply dropped. The reset readies the
        // statement for the next row, which binds all three parameters again.
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    if (in.Byte() & 1) sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Gives "ok" for a sound file, otherwise the first problem SQLite reports, or "cannot open" if the
// check could not run. Opening read-only also means a missing file is not created and then taken
// for sound.
std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    // The process id keeps fuzzers running side by side out of each other's folder.
    static const fs::path dir =
        fs::temp_directory_path() / ("leanline-fuzz-store-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = (dir / "preferences.db").string();

    Reader in{data, size};
    if (in.Byte() & 1) {
        std::string bytes = in.Bytes(in.left);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        WriteRows(path, in);
    }

    Preferences::Open(path);
    // The results are ignored: what matters is that reading keys of any stored type does not
    // crash.
    for (const char* key : {"", "Currency", "PlayerName", "PlayerVehicle", "Laps"}) {
        Preferences::HasKey(key);
        Preferences::GetInt(key, 1);
        Preferences::GetFloat(key, 1);
        Preferences::GetString(key, "d");
    }
    if (Preferences::IsOpen() && !Preferences::IsReadOnly()) {
        Preferences::SetInt("Currency", 123456);
        Preferences::SetString("PlayerName", "fuzz");
        if (Preferences::Save()) {
            // Closing and reopening makes the values come from the file and not from what the
            // store held in memory.
            Preferences::Close();
            fuzz::Check(IntegrityOf(path) == "ok", "a saved store fails its integrity check");
            Preferences::Open(path);
            fuzz::Check(
                Preferences::GetInt("Currency") == 123456 && Preferences::GetString("PlayerName") == "fuzz",
                "a saved value did not read back");
        }
    }
    // The store is reached through static calls, so it is closed and emptied here to keep one
    // input from affecting the next.
    Preferences::Close();
    Preferences::DeleteAll();
    Preferences::Save();
    fs::remove_all(dir, ec);
    return 0;
}
