// A colour + depth target: reflection cameras, minimap cameras and screen effects draw into one,
// and materials sample its colour like any texture. The GL side is made on first use.
#pragma once

#include "platform/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
  public:
    // depthBits 0, 16 or 24. Sizes below 1 become 1.
    RenderTexture(int width, int height, int depthBits = 16);

    int depth() const { return depthBits_; }
    bool isPowerOfTwo = false;
    // Frees the GPU copy at once; the next draw into it makes a new one.
    void Release() { gpu_.reset(); }
    bool IsCreated() const { return gpu_ != nullptr; }

    // Bumped every time a camera finishes drawing into it (tests and mip updates read it).
    uint64_t renderCount = 0;

  private:
    int depthBits_;
};

}  // namespace engine
