// Textures by size and sampling; Texture2D holds pixels in memory, RenderTexture is a colour and
// depth target that cameras draw into and materials then sample.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Asset.h"
#include "platform/render/GpuHandle.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Asset {
  public:
    ~Texture() override = default;
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    bool mipmaps = true;

    std::unique_ptr<GpuHandle>& gpu() const { return gpu_; }

  protected:
    int width_ = 0, height_ = 0;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
