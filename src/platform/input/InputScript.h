// A timeline of player input played into the input layer, for tests and for riders who want to
// repeat a run. The text has one change a line:
//
//     TIME NAME VALUE
//
// TIME in seconds of game time (non-decreasing down the file), NAME a named axis or button of the
// input table (a name with spaces in double quotes) or a key name ("left shift"), VALUE a number:
// the axis reads it, a button or key is held while it is not 0. A change holds until the next one
// for the same name. Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputScript {
  public:
    struct Change {
        float time = 0;
        std::string name;
        float value = 0;
        bool key = false;  // a key of the keyboard (or pad), not a named axis or button
        int line = 0;
    };

    // False with one line "ORIGIN:LINE: reason" in `error`; the script is then empty.
    bool Parse(std::string_view text, const std::string& origin, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // Plays every change whose time is at or before `seconds` that has not been played yet.
    void PlayUntil(float seconds);
    // Releases whatever the script still holds.
    void Stop();
    bool finished() const { return next_ >= changes_.size(); }
    const std::vector<Change>& changes() const { return changes_; }

  private:
    std::vector<Change> changes_;
    size_t next_ = 0;
};

}  // namespace engine
