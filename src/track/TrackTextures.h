// Textures of the track's surfaces, made by code: asphalt, grass, gravel, dirt, the kerb's red and
// white bands, barrier stripes. Each is made once per process and shared.
#pragma once

#include <memory>

#include "platform/render/Texture2D.h"

namespace game::TrackTextures {

std::shared_ptr<engine::Texture2D> Asphalt();
std::shared_ptr<engine::Texture2D> Grass();
std::shared_ptr<engine::Texture2D> Gravel();
std::shared_ptr<engine::Texture2D> Dirt();
std::shared_ptr<engine::Texture2D> Kerb();
std::shared_ptr<engine::Texture2D> Barrier();
std::shared_ptr<engine::Texture2D> StartLine();

}  // namespace game::TrackTextures
