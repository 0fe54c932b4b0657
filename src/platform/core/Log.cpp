#include "platform/core/Log.h"

#include <cstdio>
#include <map>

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
    LogState& s = State();
    if (!s.quiet && level >= s.printLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (!s.sinks.empty()) {
        LogEntry e{level, std::string(text)};
        // Copy so that a sink may remove itself.
        auto sinks = s.sinks;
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
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    sink_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text) const {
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
