// Stores that are sound but not shaped the way this game writes them: each must keep the player's
// values and be saved to again, never be moved aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using leanline_test::StoreTest;

// Changes a store behind the back of Preferences, through a connection of its own. sqlite3_open
// creates a missing file, which the cases that build a table from nothing rely on. The function
// returns void because ASSERT_EQ needs that; a failed assertion leaves only this function, and the
// caller goes on.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string QueryOne(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        // The text belongs to the statement and must be copied before sqlite3_finalize frees it.
        out = t ? reinterpret_cast<const char*>(t) : "<null>";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class PreferencesSoundFile : public StoreTest {
  protected:
    // Leaves the store closed, so that the tests can then change the file with Sql or chmod. Close
    // does the saving.
    void WritePlayerStore(const std::string& path) {
        ASSERT_TRUE(Preferences::Open(path));
        Preferences::SetInt("Currency", 4321);
        Preferences::SetString("PlayerName", "Ayla");
        Preferences::SetInt("TrackUnlocked", 1);
        Preferences::Close();
        ResetStore();
    }
    // The getters are called without a default, so a lost key reads as 0 or an empty string and
    // fails the comparison.
    void ExpectPlayerValues() {
        EXPECT_EQ(Preferences::GetInt("Currency"), 4321);
        EXPECT_EQ(Preferences::GetString("PlayerName"), "Ayla");
        EXPECT_EQ(Preferences::GetInt("TrackUnlocked"), 1);
    }
    // Looks through the whole test folder, not just for one store's name, so a file moved aside by
    // an earlier case of a loop is found as well.
    bool NothingMovedAside() const {
        for (auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) return false;
        return true;
    }
};

struct ShapeCase {
    const char* name;
    // Changes a store of ours on disk (or builds one another way) holding the player's values.
    std::function<void(const std::string& path)> shape;
};

TEST_F(PreferencesSoundFile, StoresOfAnotherShapeKeepTheirValuesAndTakeSaves) {
    const char* kRowidTable =
        "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    // The type column must match what the setters write: 0 for an int and 2 for a string. With
    // another tag the getters would treat the row as unset.
    const char* kPlayerRows =
        "INSERT INTO preferences(key, type, value) VALUES('Currency', 0, 4321), ('PlayerName', 2, 'Ayla'),"
        "('TrackUnlocked', 0, 1);";
    const ShapeCase cases[] = {
        {"after ANALYZE", [](const std::string& p) { Sql(p, "ANALYZE;"); }},
        {"with an extra index",
         [](const std::string& p) { Sql(p, "CREATE INDEX byType ON preferences(type);"); }},
        {"with a table of another tool",
         [](const std::string& p) { Sql(p, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('x');"); }},
        {"in rollback mode", [](const std::string& p) { Sql(p, "PRAGMA journal_mode=DELETE;"); }},
        {"as a rowid table",
         [&](const std::string& p) {
             // The store written before already has a preferences table, so CREATE TABLE would
             // fail on it. Sql then starts a new file at the same path.
             std::filesystem::remove(p);
             Sql(p, std::string(kRowidTable) + kPlayerRows);
         }},
        {"as a rowid table without a unique key",
         [&](const std::string& p) {
             std::filesystem::remove(p);
             // Nothing in this table forbids two rows with the same key, so a save that counted on
             // a key conflict to replace the old row would add a second one. The count after the
             // two saves below catches that.
             Sql(p, std::string("CREATE TABLE preferences(key TEXT, type INTEGER, value);") + kPlayerRows);
         }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf(std::string("shape-") + std::to_string(&c - cases) + ".db");
        WritePlayerStore(path);
        c.shape(path);

        LogCapture log;
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
        EXPECT_TRUE(NothingMovedAside());
        EXPECT_FALSE(Preferences::IsReadOnly());
        ExpectPlayerValues();

        // Two saves of the same key leave one row for it whatever the table's shape.
        Preferences::SetInt("Currency", 5000);
        ASSERT_TRUE(Preferences::Save());
        // The first change goes out through Save and this one through Close, so both ways of
        // writing are tried on the table.
        Preferences::SetInt("Currency", 6000);
        Preferences::Close();
        EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM preferences WHERE key = 'Currency';"), "1");
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_EQ(Preferences::GetInt("Currency"), 6000);
        EXPECT_EQ(Preferences::GetString("PlayerName"), "Ayla");
        Preferences::Close();
        EXPECT_EQ(QueryOne(path, "PRAGMA integrity_check;"), "ok");
        ResetStore();
    }
}

// As root, only a file-system user other than root sees file permissions; the process switches to
// one for the span of the test.
struct NotRootForFiles {
    // setfsuid has no error result; it returns the previous id in every case. Passing -1, which is
    // no valid id, changes nothing and so just reads the current one.
    NotRootForFiles() : was(static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1)))) {
        // Leaving id 0 also takes away root's power to override file permissions, and going back
        // to 0 in the destructor restores it. On Linux this affects the calling thread only. A
        // user who is not root keeps the id they had.
        if (was == 0) setfsuid(65534);
    }
    ~NotRootForFiles() { setfsuid(was); }
    uid_t was;
};

TEST_F(PreferencesSoundFile, ReadOnlyStoreInRollbackModeIsReadAndNeverSetAside) {
    std::string path = PathOf("readonly.db");
    WritePlayerStore(path);
    // A store in write-ahead mode normally needs a shared-memory file beside it, which cannot be
    // created in a read-only folder. Rollback mode lets the file be read by itself. The switch is
    // recorded in the file, so the bytes to compare with are taken after it.
    Sql(path, "PRAGMA journal_mode=DELETE;");
    std::string before = ReadBytes(path);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    {
        // The permissions are set before the switch of user and put back after this block ends,
        // because the substitute user does not own the files and may not chmod them.
        NotRootForFiles user;
        // Tries a real open for writing, since the mode bits alone do not show whether this
        // process is held back by them.
        int probe = open(path.c_str(), O_WRONLY);
        if (probe >= 0) close(probe);
        ASSERT_LT(probe, 0) << "the test cannot make the file read-only here";
        LogCapture log;
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_TRUE(Preferences::IsOpen());
        EXPECT_TRUE(Preferences::IsReadOnly());
        ExpectPlayerValues();
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_NE(log.entries()[0].text.find("read-only"), std::string::npos) << log.entries()[0].text;
        EXPECT_NE(log.entries()[0].text.find("saving is off"), std::string::npos) << log.entries()[0].text;

        // A change lives in memory; saving reports failure and keeps it.
        Preferences::SetInt("Currency", 1);
        EXPECT_FALSE(Preferences::Save());
        EXPECT_TRUE(Preferences::HasUnsavedChanges());
        EXPECT_EQ(Preferences::GetInt("Currency"), 1);
        Preferences::Close();
        ResetStore();
    }
    chmod(dir_.c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_TRUE(NothingMovedAside());
    EXPECT_TRUE(ReadBytes(path) == before) << "a read-only store must keep its bytes";
    // The change to 1 was never written, so the file must still give 4321 now that it can be
    // written again.
    ASSERT_TRUE(Preferences::Open(path));
    ExpectPlayerValues();
}

// A value the game cannot read stays in the file; the save that replaces it keeps the old row in
// preferences_unreadable, and so does a reset of the whole store.
TEST_F(PreferencesSoundFile, UnreadableValuesAreKeptUntilReplacedAndThenSetAside) {
    std::string path = PathOf("unreadable.db");
    WritePlayerStore(path);
    // Three ways to be unreadable: a type tag the game does not know, text under the int tag, and
    // a value one byte longer than the longest string allowed. Each costs one warning at the next
    // open.
    Sql(path,
        "INSERT INTO preferences VALUES('PlayerVehicle', 7, 'from a newer game');"
        "INSERT INTO preferences VALUES('Laps', 0, 'three');"
        "INSERT INTO preferences VALUES('Huge', 2, zeroblob(" +
            std::to_string(Preferences::kMaxStringBytes + 1) + "));");

    LogCapture log;
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    for (const char* key : {"PlayerVehicle", "Laps", "Huge"}) EXPECT_FALSE(Preferences::HasKey(key)) << key;
    ExpectPlayerValues();

    // Saving other keys leaves the unreadable rows alone.
    Preferences::SetInt("Currency", 10);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(QueryOne(path, "SELECT value FROM preferences WHERE key = 'PlayerVehicle';"),
              "from a newer game");

    // Setting the key is what makes the save touch the unreadable row: the new value takes its
    // place, and the old row moves to the side table in the same save.
    Preferences::SetString("PlayerVehicle", "Bike");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(QueryOne(path, "SELECT value FROM preferences WHERE key = 'PlayerVehicle';"), "Bike");
    EXPECT_EQ(QueryOne(path, "SELECT value FROM preferences_unreadable WHERE key = 'PlayerVehicle';"),
              "from a newer game");

    // Laps and Huge were never set again, so until now their rows stayed in the main table. The
    // reset, written by Close, has to move them to the side table before it empties the main one.
    Preferences::DeleteAll();
    Preferences::Close();
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM preferences;"), "0");
    EXPECT_EQ(QueryOne(path, "SELECT value FROM preferences_unreadable WHERE key = 'Laps';"), "three");
    // For a blob, length counts bytes, so this shows that the oversized value was kept whole and
    // not cut to the limit.
    EXPECT_EQ(QueryOne(path, "SELECT length(value) FROM preferences_unreadable WHERE key = 'Huge';"),
              std::to_string(Preferences::kMaxStringBytes + 1));

    // The store with its side table opens as a sound store.
    LogCapture again;
    ASSERT_TRUE(Preferences::Open(path));
    // The first open gave three warnings. With the unreadable rows out of the main table, this one
    // must give none.
    EXPECT_EQ(again.Count(LogLevel::Error) + again.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(NothingMovedAside());
}

}  // namespace
