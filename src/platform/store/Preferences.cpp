#include "platform/store/Preferences.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// The type tag written next to each value. The value column has no declared type, so SQLite keeps
// each value's own storage class; the tag is what decides the type on reading, which keeps a string
// "12" a string.
enum StoredType : int { kStoredInt = 0, kStoredFloat = 1, kStoredString = 2 };

// Durability: WAL with synchronous=FULL syncs the log on every commit, so a save the game has been
// told succeeded survives a power cut or an OS crash, not only a killed process (NORMAL would give
// that too, but may drop the last saves when the power goes). Saves happen on rare player actions
// (a purchase, a gift, a settings change), so the extra fraction of a millisecond per commit is
// worth keeping the player's money.
constexpr const char* kSetupSql =
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS preferences("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kForeignSql = "SELECT count(*) FROM sqlite_schema WHERE name <> 'preferences';";
constexpr const char* kSelectSql = "SELECT key, type, value FROM preferences;";
constexpr const char* kUpsertSql = "INSERT OR REPLACE INTO preferences(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* kDeleteSql = "DELETE FROM preferences WHERE key = ?1;";
constexpr int kBusyTimeoutMs = 2000;

struct Store {
    std::unordered_map<std::string, Value> values;
    // Keys changed since the last save; a key missing from `values` was deleted.
    std::unordered_set<std::string> dirty;
    bool clearAll = false;

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::string path;

    ~Store() { Detach(); }

    void Detach() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
        path.clear();
    }
};

Store& S() {
    static Store s;
    return s;
}

enum class OpenOutcome { Ok, Damaged, Unavailable };

struct Opened {
    OpenOutcome outcome = OpenOutcome::Unavailable;
    std::string reason;
    sqlite3* db = nullptr;
    std::unordered_map<std::string, Value> values;
};

// Codes that say the file itself is not a usable store, as opposed to a store that is busy or a
// disk that is full for now: only the first kind is moved aside.
bool MeansDamaged(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_ERROR:  // e.g. a database of another program whose tables do not fit
            return true;
        default:
            return false;
    }
}

std::optional<Value> DecodeRow(sqlite3_stmt* st) {
    int type = sqlite3_column_int(st, 1);
    int storage = sqlite3_column_type(st, 2);
    switch (type) {
        case kStoredInt: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return Value{static_cast<int>(v)};
        }
        case kStoredFloat:
            // SQLite stores a NaN as NULL.
            if (storage == SQLITE_NULL) return Value{std::numeric_limits<float>::quiet_NaN()};
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
            return Value{static_cast<float>(sqlite3_column_double(st, 2))};
        case kStoredString: {
            if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return std::nullopt;
            const void* p = storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, 2))
                                                   : sqlite3_column_blob(st, 2);
            int n = sqlite3_column_bytes(st, 2);
            return Value{std::string(static_cast<const char*>(p), p ? static_cast<size_t>(n) : 0)};
        }
        default:
            return std::nullopt;
    }
}

Opened TryOpen(const std::string& path) {
    Opened r;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string reason) {
        r.outcome = MeansDamaged(code) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
        r.reason = std::move(reason);
        sqlite3_close(db);
        r.db = nullptr;
        r.values.clear();
        return r;
    };
    if (rc != SQLITE_OK) return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Nothing is written before the file is known to be a sound store of ours, so a file that gets
    // moved aside keeps exactly the bytes it had. The first statement reads the header, so garbage
    // shows up here.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return fail(rc, msg);
    }
    std::string check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (check != "ok") {
        for (char& c : check) c = c == '\n' ? ' ' : c;  // keep the log entry on one line
        return fail(SQLITE_CORRUPT, "integrity check: " + check);
    }

    rc = sqlite3_prepare_v2(db, kForeignSql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return fail(rc, msg);
    }
    int foreign = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (foreign != 0) return fail(SQLITE_ERROR, "the file holds tables of another program");
    // A table of ours must have our columns; preparing the read checks that without writing.
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'preferences';", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW) {
        rc = sqlite3_prepare_v2(db, kSelectSql, -1, &st, nullptr);
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    } else if (rc != SQLITE_DONE) {
        return fail(rc, sqlite3_errmsg(db));
    }

    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL;", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return fail(rc, msg);
    }
    std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (mode != "wal") {
        // Commits are still atomic with a rollback journal; only concurrency and speed differ.
        Log::Warning("Preference store " + path + " runs with journal mode " + mode + " instead of WAL");
    }

    char* err = nullptr;
    rc = sqlite3_exec(db, kSetupSql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return fail(rc, msg);
    }

    rc = sqlite3_prepare_v2(db, kSelectSql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", k ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0);
        if (auto v = DecodeRow(st)) {
            r.values[key] = std::move(*v);
        } else {
            Log::Warning("Preference \"" + key + "\" in " + path +
                         " holds an unreadable value; it reads as unset");
        }
    }
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return fail(rc, msg);
    }
    sqlite3_finalize(st);

    r.outcome = OpenOutcome::Ok;
    r.db = db;
    return r;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the store and its WAL and shared-memory files to one free "<path>.damaged-<time>" name, so
// the damaged file can still be opened (with its log) by hand later. Returns the new name, or empty
// if the store could not be moved: then nothing may be created in its place.
std::string MoveAside(const std::string& path, std::string& error) {
    std::string base = path + ".damaged-" + Timestamp();
    std::string aside = base;
    for (int n = 2; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        // A log left behind would be replayed into the fresh store.
        if (ec) {
            error = "could not move " + path + suffix + ": " + ec.message();
            return "";
        }
    }
    return aside;
}

bool Prepare(Store& s) {
    return sqlite3_prepare_v3(s.db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v3(s.db, kDeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &s.remove, nullptr) ==
               SQLITE_OK;
}

bool Attach(Store& s, Opened& o, const std::string& path) {
    s.db = o.db;
    s.path = path;
    s.values = std::move(o.values);
    if (!Prepare(s)) {
        Log::Error("Preference store " + path + " could not prepare its statements (" + sqlite3_errmsg(s.db) +
                   "); keeping preferences in memory only");
        s.Detach();
        return false;
    }
    return true;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool WriteOne(Store& s, const std::string& key) {
    auto it = s.values.find(key);
    sqlite3_stmt* st = it == s.values.end() ? s.remove : s.upsert;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != s.values.end()) {
        const Value& v = it->second;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(st, 2, kStoredInt);
            sqlite3_bind_int(st, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(st, 2, kStoredFloat);
            sqlite3_bind_double(st, 3, *f);
        } else {
            const std::string& str = std::get<std::string>(v);
            sqlite3_bind_int(st, 2, kStoredString);
            sqlite3_bind_text(st, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
        }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

template <typename T>
void Set(const std::string& key, T value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end() && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value)
        return;
    s.values[key] = Value{std::move(value)};
    s.dirty.insert(key);
}

template <typename T>
T Get(const std::string& key, const T& def) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

}  // namespace

bool Preferences::Open(const std::string& filePath) {
    Store& s = S();
    if (s.db) Close();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;

    if (filePath.empty()) {
        Log::Error("Preference store path is empty; keeping preferences in memory only");
        return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(filePath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (fs::is_directory(filePath, ec)) {
        Log::Error("Preference store " + filePath + " is a folder; keeping preferences in memory only");
        return false;
    }

    Opened o = TryOpen(filePath);
    if (o.outcome == OpenOutcome::Ok) return Attach(s, o, filePath);
    if (o.outcome == OpenOutcome::Unavailable || !Exists(filePath)) {
        Log::Error("Preference store " + filePath + " could not be opened (" + o.reason +
                   "); keeping preferences in memory only");
        return false;
    }

    std::string moveError;
    std::string aside = MoveAside(filePath, moveError);
    if (aside.empty()) {
        Log::Error("Preference store " + filePath + " is damaged (" + o.reason +
                   ") and could not be moved aside (" + moveError + "); keeping preferences in memory only");
        return false;
    }
    Log::Error("Preference store " + filePath + " is damaged (" + o.reason + "); moved it to " + aside +
               " and starting with defaults");

    Opened fresh = TryOpen(filePath);
    if (fresh.outcome != OpenOutcome::Ok) {
        Log::Error("Preference store " + filePath + " could not be created (" + fresh.reason +
                   "); keeping preferences in memory only");
        return false;
    }
    return Attach(s, fresh, filePath);
}

void Preferences::Close() {
    Store& s = S();
    if (!s.db) return;
    Save();
    s.Detach();
}

bool Preferences::IsOpen() {
    return S().db != nullptr;
}

std::string Preferences::FilePath() {
    return S().path;
}

std::string Preferences::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/leanline";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
            homeDir = found->pw_dir;
        }
    }
    if (homeDir.empty()) return "";
    return homeDir + "/.local/share/leanline";
}

std::string Preferences::FileIn(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir + kFileName;
    return dir + "/" + kFileName;
}

bool Preferences::HasKey(const std::string& key) {
    return S().values.count(key) != 0;
}

int Preferences::GetInt(const std::string& key, int def) {
    return Get<int>(key, def);
}
float Preferences::GetFloat(const std::string& key, float def) {
    return Get<float>(key, def);
}
std::string Preferences::GetString(const std::string& key, const std::string& def) {
    return Get<std::string>(key, def);
}

void Preferences::SetInt(const std::string& key, int value) {
    Set<int>(key, value);
}
void Preferences::SetFloat(const std::string& key, float value) {
    Set<float>(key, value);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Set<std::string>(key, value);
}

void Preferences::DeleteKey(const std::string& key) {
    Store& s = S();
    if (s.values.erase(key) != 0) s.dirty.insert(key);
}

void Preferences::DeleteAll() {
    Store& s = S();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

bool Preferences::HasUnsavedChanges() {
    Store& s = S();
    return s.clearAll || !s.dirty.empty();
}

bool Preferences::Save() {
    Store& s = S();
    if (!s.db) {
        s.dirty.clear();
        s.clearAll = false;
        return true;
    }
    if (!HasUnsavedChanges()) return true;

    bool ok = Exec(s.db, "BEGIN IMMEDIATE;");
    if (ok && s.clearAll) ok = Exec(s.db, "DELETE FROM preferences;");
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) ok = WriteOne(s, *it);
    if (ok) ok = Exec(s.db, "COMMIT;");
    if (!ok) {
        std::string msg = sqlite3_errmsg(s.db);
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK;");
        Log::Error("Preference store " + s.path + " could not be saved (" + msg +
                   "); the changes are kept for the next save");
        return false;
    }
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

}  // namespace engine
