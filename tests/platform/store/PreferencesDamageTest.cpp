/*
 * Puts broken or foreign bytes where a preferences store belongs and checks that Preferences::Open
 * still succeeds, serves defaults and keeps the old file under a new name beside the path. The
 * main test starts each case from a healthy store written and closed through Preferences, since
 * its bytes are then read and replaced directly on disk before the next open. The last test takes
 * paths that cannot be opened as a store: there Open fails and the values live in memory only.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/core/Log.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using leanline_test::StoreTest;

class PreferencesDamage : public StoreTest {
  protected:
    // A healthy store of several pages, closed (so its log is folded into the file).
    void WriteHealthyStore(const std::string& path) {
        ASSERT_TRUE(Preferences::Open(path));
        // The values alone come to 2000 * 40 = 80000 bytes, well over the 24576 the damage test
        // asks for before it cuts and overwrites parts of the file.
        for (int i = 0; i < 2000; ++i)
            Preferences::SetString("key" + std::to_string(i), std::string(40, 'v'));
        Preferences::SetInt("Currency", 1234);
        Preferences::Close();
        ResetStore();
    }
};

// The fixed seed gives the same bytes on every run, so a failing case can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Lets SQLite build a sound database in a scratch file next to `path` and returns its bytes. The
// connection is closed before the file is read, and the scratch file is removed afterwards so that
// only the store under test remains.
std::string ForeignDatabase(const std::string& path, const char* sql) {
    std::string other = path + ".other";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ifstream in(other, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(other);
    return bytes;
}

struct DamageCase {
    const char* name;
    // Turns the bytes of a healthy store into the damaged file; a healthy store is passed in.
    std::function<std::string(const std::string& healthy, const std::string& path)> damage;
};

TEST_F(PreferencesDamage, DamagedFileIsMovedAsideLoggedAndDefaultsAreServed) {
    const DamageCase cases[] = {
        {"garbage", [](const std::string&, const std::string&) { return RandomBytes(8192, 1); }},
        {"text", [](const std::string&, const std::string&) { return std::string("not a database\n"); }},
        {"truncated to a third",
         [](const std::string& h, const std::string&) { return h.substr(0, h.size() / 3); }},
        {"truncated inside the header",
         [](const std::string& h, const std::string&) { return h.substr(0, 60); }},
        {"header magic overwritten",
         [](const std::string& h, const std::string&) { return RandomBytes(16, 2) + h.substr(16); }},
        {"a data page overwritten",
         [](const std::string& h, const std::string&) {
             // Overwrites bytes 12288 to 16383 and leaves the header as it was, so the file still
             // looks like a database at its start. The size check in the loop below guarantees
             // that this range lies inside the file.
             std::string d = h;
             const size_t page = 4096;
             d.replace(page * 3, page, RandomBytes(page, 3));
             return d;
         }},
        {"a database with our table name and other columns",
         [](const std::string&, const std::string& path) {
             // The file is sound for SQLite and the table name fits, but the key, type and value
             // columns are absent, so only a look at the table's shape can tell.
             return ForeignDatabase(
                 path, "CREATE TABLE preferences(name, score); INSERT INTO preferences VALUES('a', 1);");
         }},
        {"a database of another program",
         [](const std::string&, const std::string& path) {
             return ForeignDatabase(path,
                                    "CREATE TABLE scores(name, score); INSERT INTO scores VALUES('a', 1);");
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's address, so `c` must stay a reference into `cases`.
        // Each case gets its own file, store-0.db to store-7.db, and the count of files moved
        // aside starts at zero for each.
        std::string path = PathOf(std::string("store-") + std::to_string(&c - cases) + ".db");
        WriteHealthyStore(path);
        std::string healthy = ReadBytes(path);
        ASSERT_GT(healthy.size(), 4096u * 6);
        std::string damaged = c.damage(healthy, path);
        WriteBytes(path, damaged);

        LogCapture log;
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_FALSE(Preferences::HasKey("Currency"));
        // 50 is neither the stored 1234 nor the plain default 0, so it can only come from the
        // argument.
        EXPECT_EQ(Preferences::GetInt("Currency", 50), 50);
        EXPECT_FALSE(Preferences::HasKey("key0"));

        std::vector<std::string> aside =
            FilesStartingWith(std::filesystem::path(path).filename().string() + ".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the file moved aside must keep its bytes";
        int mentions = 0;
        for (const auto& e : log.entries()) {
            if (e.level == LogLevel::Error && e.text.find(path) != std::string::npos &&
                e.text.find(aside[0]) != std::string::npos) {
                ++mentions;
            }
        }
        EXPECT_EQ(mentions, 1) << "the log must name the store and where it went";

        // The fresh store works and stays healthy.
        Preferences::SetInt("Currency", 7);
        // There is no Save here: Close itself must write the pending 7, which the reopen then
        // reads.
        Preferences::Close();
        LogCapture again;
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_EQ(Preferences::GetInt("Currency"), 7);
        EXPECT_EQ(again.Count(LogLevel::Error), 0);
        Preferences::Close();
        ResetStore();
    }
}

// Two damaged files in a row must not overwrite the first one that was moved aside.
TEST_F(PreferencesDamage, EveryDamagedFileKeepsItsOwnName) {
    std::string path = PathOf("twice.db");
    // Neither text was ever a store. The first open moves this one aside and puts a fresh store in
    // its place, which the second text then overwrites once Close has let go of it.
    WriteBytes(path, "first damaged file");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::Close();
    WriteBytes(path, "second damaged file");
    ASSERT_TRUE(Preferences::Open(path));
    Preferences::Close();

    std::vector<std::string> aside = FilesStartingWith("twice.db.damaged-");
    std::vector<std::string> contents;
    for (const auto& f : aside) {
        // Companion files of SQLite may be moved along with a store and are not counted. The
        // length test comes first because size() - 4 would wrap around for a shorter name and
        // substr would throw.
        if (f.size() < 4 || (f.substr(f.size() - 4) != "-wal" && f.substr(f.size() - 4) != "-shm"))
            contents.push_back(ReadBytes(f));
    }
    // Sorting by content makes the comparison independent of the names chosen and of the order in
    // which the folder is listed.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

// A path that cannot hold a store leaves the game running in memory.
TEST_F(PreferencesDamage, UnusablePathFallsBackToMemory) {
    std::filesystem::create_directories(PathOf("folder.db"));
    const std::string paths[] = {PathOf("folder.db"), ""};
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        LogCapture log;
        EXPECT_FALSE(Preferences::Open(p));
        EXPECT_FALSE(Preferences::IsOpen());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        Preferences::SetInt("x", 3);
        EXPECT_EQ(Preferences::GetInt("x"), 3);
        // With no file open there is nothing to write, and Save counts that as success.
        EXPECT_TRUE(Preferences::Save());
    }
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder.db")));
}

}  // namespace
