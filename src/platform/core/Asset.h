// Shared, named resources (meshes, materials, clips, sprites, templates' data...). Components hold
// them by shared_ptr; scene files name them and the asset database finds or makes them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

class Asset {
  public:
    virtual ~Asset() = default;
    std::string name;
};

// Loaders by asset type; each takes a name and returns the asset or null. Results are cached by
// (type, name), so two components naming the same asset share it.
class AssetDatabase {
  public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& name)>;

    static void RegisterLoader(std::type_index type, Loader loader);
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        RegisterLoader(std::type_index(typeid(T)),
                       [loader](const std::string& n) -> std::shared_ptr<Asset> { return loader(n); });
    }
    static std::shared_ptr<Asset> Load(std::type_index type, const std::string& name);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& name) {
        return std::dynamic_pointer_cast<T>(Load(std::type_index(typeid(T)), name));
    }
    // Adds an asset made by code so that later loads by name find it.
    static void Add(std::type_index type, const std::string& name, std::shared_ptr<Asset> asset);
    template <class T>
    static void Add(const std::string& name, std::shared_ptr<T> asset) {
        if (asset) asset->name = name;
        Add(std::type_index(typeid(T)), name, std::move(asset));
    }
    static void ClearCache();
};

}  // namespace engine
