// Where the game's files are: assets next to the executable (or LEANLINE_ASSETS), the player's data.
#pragma once

#include <string>

namespace engine {

class Paths {
  public:
    static std::string AssetsRoot();
    static void SetAssetsRoot(std::string path);
    // A file under the assets folder: Asset("settings/layers.json").
    static std::string Asset(const std::string& relative);
    static bool Exists(const std::string& path);
    // Bytes in a regular file; 0 when it is missing or not a plain file.
    static unsigned long long FileSize(const std::string& path);
    static std::string ReadFile(const std::string& path, bool* ok = nullptr);
};

}  // namespace engine
