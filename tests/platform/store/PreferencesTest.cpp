#include "platform/store/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "platform/core/Log.h"
#include "platform/store/StoreFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using leanline_test::StoreTest;

// What each typed getter returns for one key after a sequence of writes; nullopt = the default.
struct TypedCase {
    const char* name;
    std::function<void()> write;
    bool has;
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

std::vector<TypedCase> TypedCases() {
    return {
        {"int", [] { Preferences::SetInt("k", 42); }, true, 42, {}, {}},
        {"negative int", [] { Preferences::SetInt("k", -7); }, true, -7, {}, {}},
        {"float", [] { Preferences::SetFloat("k", 2.5f); }, true, {}, 2.5f, {}},
        {"whole float is not an int", [] { Preferences::SetFloat("k", 3.0f); }, true, {}, 3.0f, {}},
        {"numeric string stays a string", [] { Preferences::SetString("k", "12"); }, true, {}, {}, "12"},
        {"empty string is a value", [] { Preferences::SetString("k", ""); }, true, {}, {}, ""},
        {"int replaced by string",
         [] {
             Preferences::SetInt("k", 5);
             Preferences::SetString("k", "five");
         },
         true,
         {},
         {},
         "five"},
        {"string replaced by float",
         [] {
             Preferences::SetString("k", "x");
             Preferences::SetFloat("k", 0.1f);
         },
         true,
         {},
         0.1f,
         {}},
        {"deleted",
         [] {
             Preferences::SetInt("k", 1);
             Preferences::DeleteKey("k");
         },
         false,
         {},
         {},
         {}},
        {"never written", [] {}, false, {}, {}, {}},
        {"other key only", [] { Preferences::SetInt("K", 9); }, false, {}, {}, {}},
    };
}

class PreferencesTyped : public StoreTest, public testing::WithParamInterface<bool> {};

// Each case is checked straight after the writes and, with a file, after a save and a reopen: the
// type must survive the file as well as the memory copy.
TEST_P(PreferencesTyped, GettersGiveTheValueOfItsOwnTypeAndTheDefaultOtherwise) {
    const bool reopen = GetParam();
    for (const TypedCase& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        ResetStore();
        std::string path = PathOf(std::string("typed-") + c.name + ".db");
        if (reopen) {
            ASSERT_TRUE(Preferences::Open(path));
        }
        c.write();
        if (reopen) {
            ASSERT_TRUE(Preferences::Save());
            Preferences::Close();
            ASSERT_TRUE(Preferences::Open(path));
        }
        EXPECT_EQ(Preferences::HasKey("k"), c.has);
        EXPECT_EQ(Preferences::GetInt("k", -1), c.asInt.value_or(-1));
        EXPECT_EQ(Preferences::GetFloat("k", -1.5f), c.asFloat.value_or(-1.5f));
        EXPECT_EQ(Preferences::GetString("k", "dflt"), c.asString.value_or("dflt"));
        if (!c.has) {
            EXPECT_EQ(Preferences::GetInt("k"), 0);
            EXPECT_EQ(Preferences::GetFloat("k"), 0.0f);
            EXPECT_EQ(Preferences::GetString("k"), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, PreferencesTyped, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "File" : "Memory"; });

TEST_F(StoreTest, EdgeValuesAndHostileKeysSurviveTheFile) {
    const std::string nul("a\0b", 3);
    const std::string injection = "x'); DROP TABLE preferences; --";
    const std::string longText(100000, 'z');
    std::string path = PathOf("edge.db");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetInt("max", std::numeric_limits<int>::max());
    Preferences::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Preferences::SetFloat("big", std::numeric_limits<float>::max());
    Preferences::SetFloat("negzero", -0.0f);
    Preferences::SetFloat("inf", -std::numeric_limits<float>::infinity());
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetString("nul", nul);
    Preferences::SetString("utf8", "Çalıştı");
    Preferences::SetString("long", longText);
    Preferences::SetString(injection, "kept");
    Preferences::SetInt("", 11);
    Preferences::SetInt("0TruckColor", 3);  // keys differ only by case or digits
    Preferences::SetInt("0truckcolor", 4);
    Preferences::Close();

    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Preferences::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Preferences::GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::signbit(Preferences::GetFloat("negzero", 1.0f)));
    EXPECT_EQ(Preferences::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Preferences::HasKey("nan"));
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_EQ(Preferences::GetString("nul"), nul);
    EXPECT_EQ(Preferences::GetString("utf8"), "Çalıştı");
    EXPECT_EQ(Preferences::GetString("long"), longText);
    EXPECT_EQ(Preferences::GetString(injection), "kept");
    EXPECT_EQ(Preferences::GetInt(""), 11);
    EXPECT_EQ(Preferences::GetInt("0TruckColor"), 3);
    EXPECT_EQ(Preferences::GetInt("0truckcolor"), 4);
}

TEST_F(StoreTest, DeletesReachTheFileOnlyWhenSaved) {
    std::string path = PathOf("delete.db");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::SetString("c", "3");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::HasUnsavedChanges());

    Preferences::DeleteKey("b");
    Preferences::DeleteKey("missing");
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_TRUE(Preferences::HasUnsavedChanges());
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_TRUE(Preferences::HasKey("a"));
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_EQ(Preferences::GetString("c"), "3");

    // DeleteAll followed by new writes keeps exactly the new writes.
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("a"));
    Preferences::SetInt("after", 5);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_FALSE(Preferences::HasKey("c"));
    EXPECT_EQ(Preferences::GetInt("after"), 5);
}

// Saves one after another, each with its own set of changed keys (longer and shorter lists, long
// keys, a key changed twice, a key deleted after it was set): each save writes exactly its own
// changes, whatever the saves before it held.
TEST_F(StoreTest, EachSaveWritesItsOwnChangesWhateverCameBefore) {
    std::string path = PathOf("cycles.db");
    ASSERT_TRUE(Preferences::Open(path));
    const std::string longKey = "BestTimeFloatAKeyFarBeyondAShortString";
    Preferences::SetFloat(longKey, 61.5f);
    Preferences::SetInt("b", 1);
    Preferences::SetInt("c", 1);
    ASSERT_TRUE(Preferences::Save());

    Preferences::SetInt("d", 4);  // a shorter list than the last save's
    ASSERT_TRUE(Preferences::Save());

    Preferences::SetInt("b", 2);
    Preferences::SetInt("b", 3);  // twice between saves: the last value is the one kept
    Preferences::SetFloat(longKey, 60.25f);
    Preferences::SetInt("e", 5);
    Preferences::DeleteKey("e");
    Preferences::SetString("f", "six");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::HasUnsavedChanges());

    Preferences::Close();
    Preferences::DeleteAll();  // forget the memory copy: what follows is read from the file
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetFloat(longKey), 60.25f);
    EXPECT_EQ(Preferences::GetInt("b"), 3);
    EXPECT_EQ(Preferences::GetInt("c"), 1);
    EXPECT_EQ(Preferences::GetInt("d"), 4);
    EXPECT_FALSE(Preferences::HasKey("e"));
    EXPECT_EQ(Preferences::GetString("f"), "six");
}

// Room made ahead for keys (a track's lap record) changes nothing that is read or saved: such a key
// stays unset and unsaved until it is set, and then it is saved like any other, with exactly the
// other changes of its save.
TEST_F(StoreTest, RoomMadeForKeysChangesNothingUntilTheyAreSet) {
    const std::string path = PathOf("room.db");
    const std::string record = "BestTimeFloatARoomMadeAheadForThisTrack";
    auto reopen = [&] {
        Preferences::Close();
        Preferences::DeleteAll();  // forget the memory copy: what follows is read from the file
        ASSERT_TRUE(Preferences::Open(path));
    };
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("kept", 7);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();
    Preferences::DeleteAll();

    // Room made in memory only, then a file is opened that holds one of the keys.
    Preferences::MakeRoomFor(record);
    Preferences::MakeRoomFor("kept");
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_FALSE(Preferences::HasKey(record));
    EXPECT_FLOAT_EQ(Preferences::GetFloat(record, -1), -1);
    EXPECT_EQ(Preferences::GetInt("kept"), 7);
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    Preferences::MakeRoomFor(record);  // again, with the file open
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    ASSERT_TRUE(Preferences::Save());
    reopen();
    EXPECT_FALSE(Preferences::HasKey(record));

    Preferences::MakeRoomFor(record);
    Preferences::SetFloat(record, 61.5f);
    Preferences::SetInt("other", 3);
    EXPECT_TRUE(Preferences::HasUnsavedChanges());
    ASSERT_TRUE(Preferences::Save());
    reopen();
    EXPECT_EQ(Preferences::GetFloat(record), 61.5f);
    EXPECT_EQ(Preferences::GetInt("other"), 3);
    EXPECT_EQ(Preferences::GetInt("kept"), 7);

    // Deleted with room made for it again: it stays deleted.
    Preferences::DeleteKey(record);
    Preferences::MakeRoomFor(record);
    EXPECT_FALSE(Preferences::HasKey(record));
    ASSERT_TRUE(Preferences::Save());
    reopen();
    EXPECT_FALSE(Preferences::HasKey(record));
    EXPECT_EQ(Preferences::GetInt("other"), 3);
}

TEST_F(StoreTest, OpenCreatesFoldersAndReplacesTheMemoryOnlyValues) {
    EXPECT_FALSE(Preferences::IsOpen());
    Preferences::SetInt("memoryOnly", 1);
    EXPECT_EQ(Preferences::GetInt("memoryOnly"), 1);
    EXPECT_TRUE(Preferences::Save());

    std::string path = Preferences::FileIn(PathOf("a/b/c"));
    EXPECT_EQ(path, PathOf("a/b/c/preferences.db"));
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_TRUE(Preferences::IsOpen());
    EXPECT_EQ(Preferences::FilePath(), path);
    EXPECT_FALSE(Preferences::HasKey("memoryOnly"));
    Preferences::SetInt("onFile", 2);
    Preferences::Close();
    EXPECT_FALSE(Preferences::IsOpen());
    EXPECT_EQ(Preferences::GetInt("onFile"), 2);  // still readable after Close
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("onFile"), 2);
}

// A process that ends without Save loses what it did not save and keeps what it did.
TEST_F(StoreTest, ExitWithoutSaveKeepsOnlyTheSavedChanges) {
    std::string path = PathOf("exit.db");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("old", 1);
    Preferences::Close();

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!Preferences::Open(path)) _exit(2);
        Preferences::SetInt("saved", 1);
        if (!Preferences::Save()) _exit(3);
        Preferences::SetInt("unsaved", 1);
        Preferences::DeleteKey("old");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("saved"), 1);
    EXPECT_FALSE(Preferences::HasKey("unsaved"));
    EXPECT_EQ(Preferences::GetInt("old"), 1);
}

// Rows another program wrote with a type tag that does not match the value read as unset.
TEST_F(StoreTest, MistypedRowsInTheFileReadAsUnset) {
    std::string path = PathOf("mistyped.db");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("good", 7);
    Preferences::Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "INSERT INTO preferences VALUES('textAsInt', 0, 'abc');"
        "INSERT INTO preferences VALUES('hugeInt', 0, 1099511627776);"
        "INSERT INTO preferences VALUES('blobAsFloat', 1, x'0102');"
        "INSERT INTO preferences VALUES('unknownType', 9, 1);"
        "INSERT INTO preferences VALUES('intAsFloat', 1, 4);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("good"), 7);
    for (const char* key : {"textAsInt", "hugeInt", "blobAsFloat", "unknownType"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Preferences::HasKey(key));
        EXPECT_EQ(Preferences::GetInt(key, -3), -3);
        EXPECT_EQ(Preferences::GetString(key, "d"), "d");
    }
    EXPECT_EQ(Preferences::GetFloat("intAsFloat"), 4.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    // Writing the key again replaces the bad row.
    Preferences::SetInt("textAsInt", 8);
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("textAsInt"), 8);
}

// A store that another process holds locked is busy, not damaged: it must not be moved aside, and
// a save that cannot get the lock keeps its changes for the next attempt.
TEST_F(StoreTest, LockedStoreIsNeverMovedAsideAndFailedSavesKeepTheirChanges) {
    std::string path = PathOf("locked.db");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO preferences VALUES('b', 0, 2);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        Preferences::SetInt("a", 10);
        EXPECT_FALSE(Preferences::Save());
        EXPECT_TRUE(Preferences::HasUnsavedChanges());
        EXPECT_EQ(Preferences::GetInt("a"), 10);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(Preferences::Save());
    Preferences::Close();

    // Exclusive locking keeps every other connection out, even from reading.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(Preferences::Open(path));
        EXPECT_FALSE(Preferences::IsOpen());
        EXPECT_TRUE(FilesStartingWith("locked.db.damaged").empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        Preferences::SetInt("whileLocked", 1);  // memory only
        EXPECT_TRUE(Preferences::Save());
    }
    sqlite3_close(other);

    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetInt("a"), 10);
    EXPECT_EQ(Preferences::GetInt("b"), 2);
    EXPECT_FALSE(Preferences::HasKey("whileLocked"));
}

struct DataDirCase {
    const char* xdg;   // nullptr = unset
    const char* home;  // nullptr = unset
    const char* expected;
};

TEST(PreferencesDataDir, FollowsXdgDataHomeThenHome) {
    const DataDirCase cases[] = {
        {"/data/xdg", "/home/rider", "/data/xdg/leanline"},
        {nullptr, "/home/rider", "/home/rider/.local/share/leanline"},
        {"", "/home/rider", "/home/rider/.local/share/leanline"},
        {"relative/xdg", "/home/rider", "/home/rider/.local/share/leanline"},
        {"/data/xdg", nullptr, "/data/xdg/leanline"},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto oldXdg = saved("XDG_DATA_HOME");
    auto oldHome = saved("HOME");
    for (const DataDirCase& c : cases) {
        SCOPED_TRACE(c.expected);
        restore("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        restore("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(Preferences::DefaultDataDir(), c.expected);
    }
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

}  // namespace
