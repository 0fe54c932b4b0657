// A telemetry file being written: rows gather in memory and go to the file in large pieces, so a
// sample costs a few appends; what was handed over survives the process being killed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace telemetry {

class TelemetryFile {
  public:
    TelemetryFile() = default;
    // What was appended still reaches the file when the writer goes without being closed.
    ~TelemetryFile() { Close(); }
    TelemetryFile(const TelemetryFile&) = delete;
    TelemetryFile& operator=(const TelemetryFile&) = delete;

    // Creates (or empties) the file at `path`, a plain file path from the command line, and closes
    // it again: the check made before a race, so a bad path is reported before anything runs.
    static bool CheckWritable(const std::string& path, std::string& error);

    bool Open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // Rows are appended here; Flush hands them to the file.
    std::string& buffer() { return buffer_; }
    // Hands the buffer over once it holds a large piece.
    void FlushIfFull();
    // Hands everything appended so far to the operating system.
    bool Flush();
    // Flushes and closes; false when any write failed.
    bool Close();
    bool failed() const { return failed_; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace telemetry
