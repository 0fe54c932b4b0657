// A folder of its own for one test, removed afterwards. Suites of several worktrees run at once on
// one machine, so a fixed name under /tmp would be shared (and removed) by another run.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
  public:
    explicit TempDir(const std::string& stem = "leanline-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace testing_support
