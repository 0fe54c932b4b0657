// A throw-away assets folder for tests that need their own scene, template or text files. The
// engine reads files from it while the object lives; the previous assets folder comes back after.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Layers.h"
#include "platform/core/Paths.h"

namespace testing_support {

class TempAssets {
  public:
    TempAssets() : previous_(engine::Paths::AssetsRoot()) {
        // Layers and tags come from the real settings; read them before the folder changes.
        engine::Layers::NameToLayer("Default");
        char pattern[] = "/tmp/leanline-assets-XXXXXX";
        root_ = mkdtemp(pattern) ? pattern : "";
        engine::Paths::SetAssetsRoot(root_.string());
    }
    ~TempAssets() {
        engine::Paths::SetAssetsRoot(previous_);
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes `bytes` to <root>/<relative>, making folders as needed.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::string previous_;
    std::filesystem::path root_;
};

}  // namespace testing_support
