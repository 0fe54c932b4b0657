// Named layers (32) with the collision matrix between them, and the known tags. Read from
// assets/settings/layers.json on first use; the built-in defaults are the same names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Layers {
  public:
    static constexpr int kCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<const char*> names);
    // Whether bodies on the two layers collide (symmetric).
    static bool CollisionEnabled(int a, int b);
    static void SetCollision(int a, int b, bool collide);
    static uint32_t CollisionMask(int layer);
    static const std::vector<std::string>& Tags();
    static bool IsKnownTag(const std::string& tag);
    // Reloads from a settings file (tests use their own); false when it could not be read.
    static bool Load(const std::string& path);
};

}  // namespace engine
