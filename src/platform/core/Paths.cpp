/*
 * Locates the assets directory and offers small file helpers that report failure by return value.
 * The root is settled at the first request and then kept: a path set by SetAssetsRoot comes first,
 * then the environment variable, then a search upwards from the executable, then "assets" in the
 * working directory.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::string& Root() {
    static std::string root;
    return root;
}
}  // namespace

std::string Paths::AssetsRoot() {
    std::string& r = Root();
    if (!r.empty()) return r;
    if (const char* env = std::getenv("LEANLINE_ASSETS"); env && *env) {
        r = env;
        return r;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Takes the nearest match: for /a/b/game it tests /a/b, then /a, and stops before the root
        // directory.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "assets" / "settings", ec)) {
                r = (dir / "assets").string();
                return r;
            }
        }
    }
    r = "assets";
    return r;
}

void Paths::SetAssetsRoot(std::string path) {
    Root() = std::move(path);
}

std::string Paths::Asset(const std::string& relative) {
    return AssetsRoot() + "/" + relative;
}

bool Paths::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

unsigned long long Paths::FileSize(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<unsigned long long>(size);
}

std::string Paths::ReadFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    // Lets the caller tell an empty file from one that could not be opened, as both return an
    // empty string.
    if (ok) *ok = static_cast<bool>(in);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
