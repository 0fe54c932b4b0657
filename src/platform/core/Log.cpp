/*
 * Sends each entry to stderr and to the registered sinks, all through Log::Write, which escapes
 * control characters first. The print level and the quiet flag affect stderr alone. LogCapture is
 * a sink that lives as long as its object and stores entries in the order they were written.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <string>

namespace engine {

namespace {
struct LogState {
    LogLevel printLevel = LogLevel::Info;
    bool quiet = false;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        default:
            return "error";
    }
}
// Every entry is one line of text: names read from files and the store may hold line breaks or
// terminal escapes, which would otherwise forge lines of their own. Control characters other than
// tab are written as escapes ("\n", "\x1b").
bool NeedsEscapes(std::string_view text) {
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
    // and count as control characters.
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return true;
    return false;
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((u < 0x20 && c != '\t') || u == 0x7f) {
            // High half first, then low: 0x1b gives 1 and 11, written as \x1b.
            const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Escaped text holds no control characters but tab, so the inner call goes straight on and the
    // recursion is one level deep.
    if (NeedsEscapes(text)) {
        std::string line = Escaped(text);
        Write(level, line);
        return;
    }
    LogState& s = State();
    if (!s.quiet && level >= s.printLevel) {
        // The length is passed along because a string_view need not end in a null byte.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (!s.sinks.empty()) {
        LogEntry e{level, std::string(text)};
        // Copy so that a sink may remove itself.
        auto sinks = s.sinks;
        // Sinks run in the order they were added, as ids only grow. One removed by another sink
        // during this loop still receives this entry.
        for (auto& [id, sink] : sinks) sink(e);
    }
}

void Log::SetPrintLevel(LogLevel level) {
    State().printLevel = level;
}
void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids are not reused, so removing one twice cannot hit a later sink.
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    // The sink keeps a pointer to this object, hence the deleted copies and the removal in the
    // destructor.
    sink_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text) const {
    // Compares the whole text, not a part of it, in its escaped form: a line break was recorded as
    // a backslash and an n.
    for (auto& e : entries_)
        if (e.text == text) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& e : entries_) n += e.text == text;
    return n;
}

}  // namespace engine
