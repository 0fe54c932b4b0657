// The preference store: the game's only persistent state, a process-wide map from case-sensitive
// string keys to one typed value each (int, float or string), kept in an SQLite file.
//
// Reads and writes go to an in-memory copy, so a value is readable the moment it is set. Save()
// writes every change since the last save in one transaction; a crash or a kill at any moment leaves
// the file at the last saved state or the one before, never damaged. Changes that were never saved
// are lost when the process dies without Close(). Without Open() the store lives in memory only,
// which is what tests and headless runs without a data folder get.
//
// Main thread only: there are no locks.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Preferences {
  public:
    // Name of the store file inside the data folder.
    static constexpr const char* kFileName = "preferences.db";

    // Longest string value read from the file; a longer one is an unreadable value.
    static constexpr size_t kMaxStringBytes = size_t{1} << 20;

    // Attaches the store to a file (created, with its folders, if missing) and loads it, replacing
    // whatever the memory-only store held. A file whose bytes are not a database, that fails
    // SQLite's integrity check or that belongs to another program is moved aside, never deleted,
    // and the game starts with defaults; extra tables and indexes, ANALYZE's statistics and a table
    // of ours made another way are all fine. A file that cannot be written is read and opened
    // read-only (IsReadOnly): saves then fail and keep their changes in memory. A single row that
    // cannot be read (another type, a string over kMaxStringBytes) reads as unset, is logged, and
    // is copied to the table preferences_unreadable before a save replaces it. Returns false when
    // no file could be used: the store then works in memory only and the log says why.
    static bool Open(const std::string& filePath);
    // Saves, then detaches from the file. The values stay readable; later changes are memory only.
    static void Close();
    static bool IsOpen();
    // True when the attached file could be read but not written.
    static bool IsReadOnly();
    // Path of the attached file, empty in memory-only mode.
    static std::string FilePath();

    // $XDG_DATA_HOME/leanline, else ~/.local/share/leanline; empty if neither can be found.
    static std::string DefaultDataDir();
    // dir + "/" + kFileName.
    static std::string FileIn(const std::string& dir);

    static bool HasKey(const std::string& key);
    // A missing key, or a key that holds another type, gives the default.
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    // Setting a key replaces its value and its type.
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // Makes room for a key the game will set later (a lap record, set in the middle of a race):
    // setting it then allocates nothing, so long as no keys other than those changed now and those
    // given here change before a save. The key stays as it is: unset if it was, and nothing is saved
    // for it until it is set.
    static void MakeRoomFor(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes all changes since the last save in one transaction. Returns false (and keeps the
    // changes for the next attempt) if the file could not be written or is read-only; true in
    // memory-only mode.
    static bool Save();
    // True while there are changes that Save() has not written yet.
    static bool HasUnsavedChanges();
};

}  // namespace engine
