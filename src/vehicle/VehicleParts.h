// Build steps that every vehicle made by code shares, bike or car: named children, a wheel
// collider with its tyre grip, skid sound and surface effects, the engine's sound source and the
// crash sounds, and the tyre's rounded section for the drawn wheels.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"

namespace vehicle_parts {

engine::GameObject* Child(engine::GameObject& parent, const std::string& name, engine::Vector3 localPosition,
                          engine::Quaternion localRotation = engine::Quaternion::identity());

// A lit material of one colour; the one white material that vertex-coloured parts of every vehicle
// draw with; the unlit glow of a lamp (brake lights).
std::shared_ptr<engine::Material> Lit(engine::Color c);
const std::shared_ptr<engine::Material>& Trim();
std::shared_ptr<engine::Material> Glow(engine::Color c);

// A child at `at` that draws `mesh` with `materials`, one for each of its sub-meshes.
engine::GameObject* Drawn(engine::GameObject& parent, const std::string& name, engine::Vector3 at,
                          std::shared_ptr<engine::Mesh> mesh,
                          std::vector<std::shared_ptr<engine::Material>> materials,
                          engine::Quaternion rotation = engine::Quaternion::identity());

// The levels of detail every vehicle draws in: the full look, a coarse build of the same parts
// (fewer segments, no thin pieces), and a silhouette of a few blocks; culled when tinier still.
enum VehicleDetail { kFullDetail = 0, kCoarseDetail = 1, kSilhouette = 2, kVehicleDetailLevels = 3 };
using DetailLevels = std::array<std::vector<engine::Renderer*>, kVehicleDetailLevels>;
// Sets a builder up for the coarse level.
void SetCoarse(engine::MeshBuilder& b);
// `Drawn`, and the renderer listed in `level`.
engine::GameObject* DrawnAt(DetailLevels& levels, int level, engine::GameObject& parent,
                            const std::string& name, engine::Vector3 at, std::shared_ptr<engine::Mesh> mesh,
                            std::vector<std::shared_ptr<engine::Material>> materials,
                            engine::Quaternion rotation = engine::Quaternion::identity());
// The LODGroup on `root` with the three levels: `size` is the vehicle's largest side (m), `centre`
// its middle in the root's frame. The shadow map draws the coarse level at most, and the silhouette
// for a vehicle the camera sees coarse.
engine::LODGroup* AddDetailLevels(engine::GameObject& root, const DetailLevels& levels, float size,
                                  engine::Vector3 centre);

// How a tyre holds the road: the friction coefficients at the curves' peaks, and how much of the
// sideways peak is left once the tyre slides.
struct TyreGrip {
    float forward = 1.6f;
    float sideways = 1.6f;
    float sidewaysSliding = 0.75f;  // 0..1 of `sideways`
};

// A wheel collider on its own child at `at`, with the skid sound (silent until the wheel emits)
// and the `Wheels` component that picks the surface's effects.
engine::WheelCollider* AddWheel(engine::GameObject& root, const std::string& name, engine::Vector3 at,
                                float radius, float travel, const TyreGrip& grip);

// The engine's looping sound source on a child (the controller plays it), and the three crash
// thumps the controllers pick from.
engine::AudioSource* AddEngineAudio(engine::GameObject& root, engine::Vector3 at);
std::vector<std::shared_ptr<engine::AudioClip>> CrashSounds();

// A tyre's section for a lathe about the wheel's axis: (x across the tread, radius), from the
// inner bead round the shoulder and tread to the outer bead. `sidewall` is the tyre's height above
// the rim.
std::vector<engine::Vector2> TyreSection(float radius, float width, float sidewall);

// Pieces for a look built in one `MeshBuilder`: a box of `size`, a round blob of `size` (its
// diameters), a cylinder of `radius` and `width` standing along y unless turned by `r`, and a
// flat ring (brake disc, sprocket) facing along x at `x` from a wheel's centre.
void Box(engine::MeshBuilder& b, engine::Vector3 p, engine::Vector3 size, engine::Color32 c,
         engine::Quaternion r = engine::Quaternion::identity(), int sub = 0);
void Blob(engine::MeshBuilder& b, engine::Vector3 p, engine::Vector3 size, engine::Color32 c,
          engine::Quaternion r = engine::Quaternion::identity(), int sub = 0);
void Drum(engine::MeshBuilder& b, engine::Vector3 p, float radius, float width, engine::Color32 c,
          engine::Quaternion r, int sub = 0);
void Ring(engine::MeshBuilder& b, float x, float inner, float outer, float thickness, engine::Color32 c,
          int segments, int sub = 0);

// Turns that lay a cylinder along x (axles, wheels) or along z.
inline const engine::Quaternion kAlongX = engine::Quaternion::Euler(0, 0, 90);
inline const engine::Quaternion kAlongZ = engine::Quaternion::Euler(90, 0, 0);

// A left/right pair mirrored across the vehicle's centre plane.
template <class F>
void Pair(float x, F&& piece) {
    piece(x);
    piece(-x);
}

}  // namespace vehicle_parts
