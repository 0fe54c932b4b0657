#include "platform/store/Preferences.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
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
constexpr const char* kHasOurTableSql =
    "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences';";
// Tables of another program: anything but ours and SQLite's own (sqlite_stat1 after ANALYZE).
constexpr const char* kForeignSql =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name <> 'preferences' "
    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\';";
constexpr const char* kSelectSql = "SELECT key, type, value FROM preferences;";
// Delete, then insert: right for our table and for one made another way (a rowid table, one
// without a unique key), where INSERT OR REPLACE could leave two rows for a key.
constexpr const char* kInsertSql = "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* kDeleteSql = "DELETE FROM preferences WHERE key = ?1;";
// A row that could not be read is copied here before a save replaces or deletes it, so what another
// program (or a newer game) wrote is never lost without a trace.
constexpr const char* kUnreadableTableSql =
    "CREATE TABLE IF NOT EXISTS preferences_unreadable(key TEXT NOT NULL, type, value, replaced TEXT);";
constexpr const char* kKeepUnreadableSql =
    "INSERT INTO preferences_unreadable(key, type, value, replaced) "
    "SELECT key, type, value, datetime('now') FROM preferences WHERE key = ?1;";
constexpr int kBusyTimeoutMs = 2000;

// The keys changed since the last save, each once. A save empties the list but keeps its strings'
// storage, so a game that keeps setting the same keys (a lap record, say) allocates nothing after
// the first time. Few keys change between saves: a scan finds a repeat.
class ChangedKeys {
  public:
    void insert(const std::string& key) {
        for (size_t i = 0; i < count_; ++i)
            if (keys_[i] == key) return;
        if (count_ == keys_.size())
            keys_.push_back(key);
        else
            keys_[count_].assign(key);
        ++count_;
    }
    // Room for `more` keys of up to `length` bytes after the ones listed now: listing them later
    // allocates nothing.
    void MakeRoom(size_t more, size_t length) {
        if (keys_.size() < count_ + more) keys_.resize(count_ + more);
        for (size_t i = count_; i < count_ + more; ++i) keys_[i].reserve(length);
    }
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::vector<std::string>::const_iterator begin() const { return keys_.begin(); }
    std::vector<std::string>::const_iterator end() const {
        return keys_.begin() + static_cast<std::ptrdiff_t>(count_);
    }

  private:
    std::vector<std::string> keys_;
    size_t count_ = 0;
};

struct Store {
    std::unordered_map<std::string, Value> values;
    // Keys changed since the last save; a key missing from `values` was deleted.
    ChangedKeys dirty;
    // Keys the game will set later (MakeRoomFor), made ahead while unset: a node each, moved into
    // `values` when the key is first set, and the length of the longest.
    std::unordered_map<std::string, Value> spare;
    std::unordered_set<std::string> roomFor;
    size_t roomLength = 0;
    // Keys whose row in the file could not be read: they read as unset, and their row is kept aside
    // before a save overwrites it.
    std::unordered_set<std::string> unreadable;
    bool clearAll = false;
    bool readOnly = false;

    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::string path;

    ~Store() { Detach(); }

    void Detach() {
        sqlite3_finalize(insert);
        sqlite3_finalize(remove);
        insert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
        path.clear();
        readOnly = false;
        unreadable.clear();
    }
};

Store& S() {
    static Store s;
    return s;
}

// Damaged: the file is not a store whose values can be read, and is moved aside. Unavailable: the
// file may be fine but cannot be used now (locked, no permission, a full disk), and is left alone.
enum class OpenOutcome { Ok, Damaged, Unavailable };

struct Opened {
    OpenOutcome outcome = OpenOutcome::Unavailable;
    std::string reason;
    sqlite3* db = nullptr;
    bool readOnly = false;
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> unreadable;
};

// Result codes that say the bytes are not a database; everything else (busy, locked, read-only,
// permissions, I/O) says nothing about the file, which is then left where it is.
bool MeansDamaged(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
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
            if (n < 0 || static_cast<size_t>(n) > Preferences::kMaxStringBytes) return std::nullopt;
            return Value{std::string(static_cast<const char*>(p), p ? static_cast<size_t>(n) : 0)};
        }
        default:
            return std::nullopt;
    }
}

// Runs a statement that returns one row and hands back its first column as text. False (with the
// result code in `rc`) when it failed or gave no row.
bool QueryText(sqlite3* db, const char* sql, std::string& out, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    bool row = rc == SQLITE_ROW;
    if (row) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return row;
}

Opened TryOpen(const std::string& path) {
    Opened r;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](OpenOutcome outcome, std::string reason) {
        r.outcome = outcome;
        r.reason = std::move(reason);
        sqlite3_close(db);
        r.db = nullptr;
        r.values.clear();
        r.unreadable.clear();
        return r;
    };
    auto failCode = [&](int code, std::string reason) {
        return fail(MeansDamaged(code) ? OpenOutcome::Damaged : OpenOutcome::Unavailable, std::move(reason));
    };
    if (rc != SQLITE_OK) return failCode(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file may come from anywhere: its schema may not run functions or write the schema itself.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // Nothing is written before the file is known to be a sound store of ours, so a file that gets
    // moved aside keeps exactly the bytes it had. The first statement reads the header, so garbage
    // shows up here.
    std::string text;
    if (!QueryText(db, "PRAGMA integrity_check;", text, rc)) return failCode(rc, sqlite3_errmsg(db));
    if (text != "ok") {
        for (char& c : text) c = c == '\n' ? ' ' : c;  // keep the log entry on one line
        return fail(OpenOutcome::Damaged, "integrity check: " + text);
    }

    // Any shape of file that holds our table with our columns is a store: extra tables (ANALYZE's
    // statistics, a program's own), extra indexes, a rowid table.
    sqlite3_stmt* st = nullptr;
    bool ours = QueryText(db, kHasOurTableSql, text, rc);
    if (!ours && rc != SQLITE_DONE) return failCode(rc, sqlite3_errmsg(db));
    if (ours) {
        rc = sqlite3_prepare_v2(db, kSelectSql, -1, &st, nullptr);
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) {
            return fail((rc & 0xff) == SQLITE_ERROR ? OpenOutcome::Damaged : OpenOutcome::Unavailable,
                        std::string("the preferences table does not fit: ") + sqlite3_errmsg(db));
        }
    } else {
        if (!QueryText(db, kForeignSql, text, rc)) return failCode(rc, sqlite3_errmsg(db));
        if (text != "0") return fail(OpenOutcome::Damaged, "the file holds tables of another program");
    }

    // A file this process may not write (a read-only file or folder) is read and left as it is.
    r.readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (!r.readOnly) {
        if (!QueryText(db, "PRAGMA journal_mode=WAL;", text, rc)) return failCode(rc, sqlite3_errmsg(db));
        if (text != "wal") {
            // Commits are still atomic with a rollback journal; only concurrency and speed differ.
            Log::Warning("Preference store " + path + " runs with journal mode " + text + " instead of WAL");
        }
        char* err = nullptr;
        rc = sqlite3_exec(db, kSetupSql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return failCode(rc, msg);
        }
    } else if (!ours) {
        r.outcome = OpenOutcome::Ok;
        r.db = db;
        return r;
    }

    rc = sqlite3_prepare_v2(db, kSelectSql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return failCode(rc, sqlite3_errmsg(db));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", k ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0);
        if (auto v = DecodeRow(st)) {
            r.values[key] = std::move(*v);
            r.unreadable.erase(key);
        } else {
            r.values.erase(key);
            r.unreadable.insert(key);
            Log::Warning("Preference \"" + key.substr(0, 200) + "\" in " + path +
                         " holds an unreadable value; it reads as unset and stays in the file until it "
                         "is set again");
        }
    }
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return failCode(rc, msg);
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
    return sqlite3_prepare_v3(s.db, kInsertSql, -1, SQLITE_PREPARE_PERSISTENT, &s.insert, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v3(s.db, kDeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &s.remove, nullptr) ==
               SQLITE_OK;
}

// Room in `values` for every spare node and in the changed keys for every key given to
// MakeRoomFor, so that setting them allocates nothing.
void KeepRoom(Store& s) {
    s.values.reserve(s.values.size() + s.spare.size());
    s.dirty.MakeRoom(s.roomFor.size(), s.roomLength);
}

bool Attach(Store& s, Opened& o, const std::string& path) {
    s.db = o.db;
    s.path = path;
    s.values = std::move(o.values);
    KeepRoom(s);
    s.unreadable = std::move(o.unreadable);
    s.readOnly = o.readOnly;
    if (s.readOnly) {
        Log::Warning("Preference store " + path +
                     " is read-only: its preferences are read, but saving is off until the file can be "
                     "written");
        return true;
    }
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

bool Step(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

// Copies the unreadable row of `key` to preferences_unreadable before a save changes it.
bool KeepUnreadable(Store& s, const std::string& key) {
    if (!Exec(s.db, kUnreadableTableSql)) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.db, kKeepUnreadableSql, -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bool ok = Step(st);
    sqlite3_finalize(st);
    return ok;
}

bool WriteOne(Store& s, const std::string& key) {
    if (s.unreadable.count(key) && !KeepUnreadable(s, key)) return false;
    sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (!Step(s.remove)) return false;
    auto it = s.values.find(key);
    if (it == s.values.end()) return true;
    sqlite3_stmt* st = s.insert;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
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
    return Step(st);
}

template <typename T>
void Set(const std::string& key, T value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value) return;
        it->second = Value{std::move(value)};
    } else if (auto node = s.spare.extract(key)) {
        node.mapped() = Value{std::move(value)};
        s.values.insert(std::move(node));
    } else {
        s.values.emplace(key, Value{std::move(value)});
    }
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

void Preferences::MakeRoomFor(const std::string& key) {
    Store& s = S();
    if (!s.values.count(key)) s.spare.try_emplace(key);
    s.roomFor.insert(key);
    s.roomLength = std::max(s.roomLength, key.size());
    KeepRoom(s);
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
    // Said once, when the store was opened; the changes stay in memory.
    if (s.readOnly) return false;

    bool ok = Exec(s.db, "BEGIN IMMEDIATE;");
    if (ok && s.clearAll) {
        for (auto it = s.unreadable.begin(); ok && it != s.unreadable.end(); ++it)
            ok = KeepUnreadable(s, *it);
        if (ok) ok = Exec(s.db, "DELETE FROM preferences;");
    }
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) ok = WriteOne(s, *it);
    if (ok) ok = Exec(s.db, "COMMIT;");
    if (!ok) {
        std::string msg = sqlite3_errmsg(s.db);
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK;");
        Log::Error("Preference store " + s.path + " could not be saved (" + msg +
                   "); the changes are kept for the next save");
        return false;
    }
    for (const std::string& key : s.dirty) {
        if (s.unreadable.erase(key)) {
            Log::Warning("Preference \"" + key.substr(0, 200) +
                         "\" held an unreadable value; the old row is kept "
                         "in the table preferences_unreadable of " +
                         s.path);
        }
    }
    if (s.clearAll) s.unreadable.clear();
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

bool Preferences::IsReadOnly() {
    return S().readOnly;
}

}  // namespace engine
