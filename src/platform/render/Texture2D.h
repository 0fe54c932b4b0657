// A texture made from pixels in memory (generated patterns, decoded images, the white default).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace engine {

class Texture2D : public Texture {
  public:
    Texture2D(int width, int height);

    // Pixels row by row from the bottom row up (the GL order), RGBA 8 bits per channel.
    const std::vector<Color32>& pixels() const { return pixels_; }
    void SetPixels(std::vector<Color32> pixels);
    void SetPixel(int x, int y, Color32 c);
    Color32 GetPixel(int x, int y) const;
    // Marks the pixels as changed so that the next draw sends them to the GPU.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    // One white pixel: what untextured materials sample.
    static std::shared_ptr<Texture2D> white();
    // A solid colour of the given size.
    static std::shared_ptr<Texture2D> Solid(Color32 c, int size = 1);

  private:
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
