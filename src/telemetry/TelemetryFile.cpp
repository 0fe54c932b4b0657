/*
 * Collects text in memory and writes it to an unbuffered binary file once a piece is full, or on
 * Flush or Close. A failed write or close is remembered in failed_ until the next Open.
 */
#include "telemetry/TelemetryFile.h"

#include <cerrno>
#include <cstring>

namespace telemetry {

namespace {
constexpr size_t kPiece = 64 * 1024;
}

bool TelemetryFile::CheckWritable(const std::string& path, std::string& error) {
    TelemetryFile f;
    if (!f.Open(path, error)) return false;
    f.Close();
    return true;
}

bool TelemetryFile::Open(const std::string& path, std::string& error) {
    // Closes a file still open and drops text not yet flushed; call Close first to keep it.
    file_.reset();
    buffer_.clear();
    failed_ = false;
    path_ = path;
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    // The buffer is ours; the C library's would only copy it again.
    std::setvbuf(f, nullptr, _IONBF, 0);
    file_.reset(f);
    // Leaves room for rows that run past kPiece before FlushIfFull is called.
    buffer_.reserve(kPiece * 2);
    return true;
}

void TelemetryFile::FlushIfFull() {
    if (buffer_.size() >= kPiece) Flush();
}

bool TelemetryFile::Flush() {
    if (!file_) {
        buffer_.clear();
        return false;
    }
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        failed_ = true;
    // Emptied even after a short write, so lost text is not tried again.
    buffer_.clear();
    return !failed_;
}

bool TelemetryFile::Close() {
    Flush();
    // release() gives up ownership first, so the Closer cannot close the file a second time.
    if (file_ && std::fclose(file_.release()) != 0) failed_ = true;
    return !failed_;
}

}  // namespace telemetry
