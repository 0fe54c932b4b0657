// The engine's one log. Game code reports misconfiguration here (fixed texts that tests assert on)
// and carries on; nothing is thrown into game code.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Below this level nothing is printed to stderr (sinks still see everything).
    static void SetPrintLevel(LogLevel level);
    static void SetQuiet(bool quiet);

    using Sink = std::function<void(const LogEntry&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Records every entry written while it lives; tests use it to assert on exact texts.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    int Count(std::string_view text) const;
    void Clear() { entries_.clear(); }

  private:
    std::vector<LogEntry> entries_;
    int sink_ = 0;
};

}  // namespace engine
