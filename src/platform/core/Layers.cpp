/*
 * Holds one process-wide table of layer names, collision bits and tags, filled on first use
 * through State(). The built-in values are laid down first and then replaced by the settings file
 * if that can be read. Queries and SetCollision work on the same table, so a changed pair shows in
 * later masks until Load replaces the whole table.
 */
#include "platform/core/Layers.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine {

namespace {
struct LayerState {
    bool loaded = false;
    std::array<std::string, Layers::kCount> names;
    std::array<uint32_t, Layers::kCount> matrix;  // bit b of matrix[a]: a collides with b
    std::vector<std::string> tags;
};

void Defaults(LayerState& s) {
    s.names = {};
    s.names[0] = "Default";
    s.names[1] = "TransparentFX";
    s.names[2] = "Ignore Raycast";
    s.names[4] = "Water";
    s.names[5] = "UI";
    s.names[8] = "IgnoreCollision";
    s.names[9] = "Track";
    s.matrix.fill(0xFFFFFFFFu);
    // Racers whose collisions are switched off pass through everything but the track.
    for (int i = 0; i < Layers::kCount; ++i) {
        // Bit 9 is the one left set, so row 8 ends as 0x00000200. The pass with i = 8 also stops
        // layer 8 from colliding with itself.
        if (i == 9) continue;
        s.matrix[8] &= ~(1u << i);
        s.matrix[i] &= ~(1u << 8);
    }
    s.tags = {"Untagged",       "Respawn",    "Finish",      "EditorOnly", "MainCamera", "Player",
              "GameController", "FinishLine", "Manager",     "Road",       "Wall",       "hgs",
              "kaya",           "dikiz",      "NitroTrigger"};
}

// Both failure returns come before the first write to s. On success, names and tags absent from
// the file keep what s held, but the matrix starts again from "everything collides", so the
// built-in exclusions of layer 8 last only if the file lists them.
bool LoadInto(LayerState& s, const std::string& path) {
    bool ok = false;
    std::string text = Paths::ReadFile(path, &ok);
    if (!ok) return false;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Layer settings " + path + " are not valid JSON; using the built-in layers.");
        return false;
    }
    if (j.contains("layers") && j["layers"].is_array()) {
        s.names = {};
        // The position in the array is the layer number. An entry that is not a string still uses
        // up its number and leaves that layer unnamed; entries past the 32nd are ignored.
        for (size_t i = 0; i < j["layers"].size() && i < Layers::kCount; ++i)
            if (j["layers"][i].is_string()) s.names[i] = j["layers"][i].get<std::string>();
    }
    s.matrix.fill(0xFFFFFFFFu);
    if (j.contains("ignoreCollisions") && j["ignoreCollisions"].is_array()) {
        for (auto& pair : j["ignoreCollisions"]) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                continue;
            // Looks names up in s itself, not through NameToLayer, because s is not yet the shared
            // table. The names must therefore be read before the pairs.
            auto find = [&](const std::string& n) {
                for (int i = 0; i < Layers::kCount; ++i)
                    if (s.names[i] == n) return i;
                return -1;
            };
            int a = find(pair[0].get<std::string>()), b = find(pair[1].get<std::string>());
            if (a < 0 || b < 0) continue;
            // Both directions are cleared to keep the matrix symmetric: for layers 4 and 9, bit 9
            // of row 4 and bit 4 of row 9.
            s.matrix[a] &= ~(1u << b);
            s.matrix[b] &= ~(1u << a);
        }
    }
    if (j.contains("tags") && j["tags"].is_array()) {
        s.tags.clear();
        for (auto& t : j["tags"])
            if (t.is_string()) s.tags.push_back(t.get<std::string>());
    }
    return true;
}

LayerState& State() {
    static LayerState s;
    if (!s.loaded) {
        // Set before the attempt, so a missing or invalid file is tried once and not at every
        // query.
        s.loaded = true;
        Defaults(s);
        LayerState fromFile = s;
        if (LoadInto(fromFile, Paths::Asset("settings/layers.json"))) s = fromFile;
    }
    return s;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    auto& s = State();
    // Unnamed layers are passed over, so an empty name gives -1 and not the first free slot.
    for (int i = 0; i < kCount; ++i)
        if (!s.names[i].empty() && s.names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return State().names[layer];
}

uint32_t Layers::GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit. With the built-in names, "Default" and "Water" give 1 | 16 =
        // 17.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

bool Layers::CollisionEnabled(int a, int b) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
    return (State().matrix[a] >> b) & 1u;
}

void Layers::SetCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return;
    auto& s = State();
    if (collide) {
        s.matrix[a] |= 1u << b;
        s.matrix[b] |= 1u << a;
    } else {
        s.matrix[a] &= ~(1u << b);
        s.matrix[b] &= ~(1u << a);
    }
}

uint32_t Layers::CollisionMask(int layer) {
    if (layer < 0 || layer >= kCount) return 0;
    return State().matrix[layer];
}

const std::vector<std::string>& Layers::Tags() {
    return State().tags;
}

bool Layers::IsKnownTag(const std::string& tag) {
    auto& t = State().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

bool Layers::Load(const std::string& path) {
    LayerState& s = State();
    LayerState next = s;
    // Starts from the built-in values, so nothing from earlier settings or SetCollision calls
    // carries over. The shared table is replaced only once the file has loaded.
    Defaults(next);
    if (!LoadInto(next, path)) return false;
    next.loaded = true;
    s = next;
    return true;
}

}  // namespace engine
