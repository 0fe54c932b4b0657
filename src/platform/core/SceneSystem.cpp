/*
 * Keeps system factories sorted by order, equal orders staying as registered, and runs them in
 * turn to build a scene's systems.
 */
#include "platform/core/SceneSystem.h"

#include <algorithm>

namespace engine {

namespace {
struct SystemEntry {
    int order;
    SceneSystemRegistry::Factory factory;
};
// Built on first call, so static initialisers in other files can register safely early.
std::vector<SystemEntry>& SystemFactories() {
    static std::vector<SystemEntry> list;
    return list;
}
}  // namespace

void SceneSystemRegistry::Register(int order, Factory factory) {
    auto& l = SystemFactories();
    l.push_back({order, std::move(factory)});
    std::stable_sort(l.begin(), l.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

// A factory returning null adds no system.
std::vector<std::unique_ptr<SceneSystem>> SceneSystemRegistry::CreateAll(Scene& scene) {
    std::vector<std::unique_ptr<SceneSystem>> out;
    for (auto& e : SystemFactories())
        if (auto s = e.factory(scene)) out.push_back(std::move(s));
    return out;
}

}  // namespace engine
