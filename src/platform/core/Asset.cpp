/*
 * Load answers from a cache keyed by type and name, and on a miss asks that type's loaders in the
 * order they were registered, keeping the first non-null asset. Add writes into the same cache.
 * Loaders and cache live in one process-wide state without a lock.
 */
#include "platform/core/Asset.h"

#include <vector>

namespace engine {

namespace {
struct DbState {
    std::map<std::type_index, std::vector<AssetDatabase::Loader>> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};
DbState& Db() {
    static DbState s;
    return s;
}
}  // namespace

void AssetDatabase::RegisterLoader(std::type_index type, Loader loader) {
    Db().loaders[type].push_back(std::move(loader));
}

std::shared_ptr<Asset> AssetDatabase::Load(std::type_index type, const std::string& name) {
    auto& db = Db();
    auto key = std::make_pair(type, name);
    if (auto it = db.cache.find(key); it != db.cache.end()) return it->second;
    auto lit = db.loaders.find(type);
    if (lit == db.loaders.end()) return nullptr;
    for (auto& loader : lit->second) {
        if (auto a = loader(name)) {
            if (a->name.empty()) a->name = name;
            db.cache[key] = a;
            return a;
        }
    }
    // Misses aren't cached, so the next Load of this name asks the loaders again.
    return nullptr;
}

void AssetDatabase::Add(std::type_index type, const std::string& name, std::shared_ptr<Asset> asset) {
    Db().cache[std::make_pair(type, name)] = std::move(asset);
}

void AssetDatabase::ClearCache() {
    // Loaders stay registered, and an asset still held by shared_ptr lives on.
    Db().cache.clear();
}

}  // namespace engine
