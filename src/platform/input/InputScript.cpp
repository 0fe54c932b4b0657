/*
 * Reads a timed input script and plays it through InputFeed. Parse checks every line and fills the
 * list of changes, PlayUntil moves next_ forward through it as time passes, and Stop lets go of
 * what was played. Parse asks Input::HasAxis about each name, so the result depends on the input
 * table at that moment.
 */
#include "platform/input/InputScript.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCode.h"

namespace engine {

namespace {

// Splits a line into words; a word in double quotes may hold spaces. False on an unclosed quote.
bool Words(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            // The length leaves out both quotes: with the opening one at 2 and the closing one at
            // 13, ten characters are taken from 3.
            out.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            out.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool Number(const std::string& word, float& out) {
    // On an empty word strtof stops where it began, which the end check below would accept as a
    // full match.
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    // The whole word must be used up, so "1.5x" fails, as do "inf", "nan" and values too large for
    // a float.
    return end == word.c_str() + word.size() && std::isfinite(out);
}

}  // namespace

bool InputScript::Parse(std::string_view text, const std::string& origin, std::string& error) {
    changes_.clear();
    next_ = 0;
    std::vector<std::string> words;
    int lineNumber = 0;
    float last = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Every failure goes through here, so changes from earlier good lines are not left behind.
        auto fail = [&](const std::string& why) {
            error = origin + ":" + std::to_string(lineNumber) + ": " + why;
            changes_.clear();
            return false;
        };
        if (!Words(line, words)) return fail("a name in quotes has no closing quote");
        if (words.empty() || words[0][0] == '#') continue;
        if (words.size() != 3)
            return fail("expected TIME NAME VALUE, found " + std::to_string(words.size()) + " word" +
                        (words.size() == 1 ? "" : "s"));
        Change c;
        c.line = lineNumber;
        if (!Number(words[0], c.time) || c.time < 0)
            return fail("the time '" + words[0] + "' is not a number of seconds");
        // Equal times are allowed and play in file order, so for one axis the later line wins.
        if (c.time < last) return fail("the time " + words[0] + " is earlier than the line before");
        last = c.time;
        c.name = words[1];
        // The input table is asked first: a name found there is not treated as a key, even if a
        // key has it too.
        if (!Input::HasAxis(c.name)) {
            if (!KeyCodeFromName(c.name)) return fail("'" + c.name + "' is neither an input name nor a key");
            c.key = true;
        }
        if (!Number(words[2], c.value)) return fail("the value '" + words[2] + "' is not a number");
        changes_.push_back(std::move(c));
    }
    return true;
}

bool InputScript::LoadFile(const std::string& path, std::string& error) {
    bool ok = false;
    std::string text = Paths::ReadFile(path, &ok);
    if (!ok) {
        changes_.clear();
        next_ = 0;
        error = path + ": cannot read the input script";
        return false;
    }
    return Parse(text, path, error);
}

void InputScript::PlayUntil(float seconds) {
    // With times 0, 1, 1 and 2.5, PlayUntil(1) plays three changes and leaves next_ at 3. An
    // earlier time afterwards plays nothing.
    for (; next_ < changes_.size() && changes_[next_].time <= seconds; ++next_) {
        const Change& c = changes_[next_];
        if (c.key) {
            // The optional can be read directly because Parse accepted the key name.
            InputFeed::SetKey(*KeyCodeFromName(c.name), c.value != 0);
        } else {
            InputFeed::OverrideAxis(c.name, c.value);
            InputFeed::OverrideButton(c.name, c.value != 0);
        }
    }
}

void InputScript::Stop() {
    for (size_t i = 0; i < next_ && i < changes_.size(); ++i)
        if (changes_[i].key) InputFeed::SetKey(*KeyCodeFromName(changes_[i].name), false);
    // This drops all overrides, including any set outside the script.
    InputFeed::ClearOverrides();
    // Marks the script as finished; it has to be parsed again to play once more.
    next_ = changes_.size();
}

}  // namespace engine
