/*
 * Sets a render target's size, sampling state and depth bits.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    mipmaps = false;
    wrapMode = TextureWrapMode::Clamp;
    // Other depths become 24, so 32 is stored as 24.
    if (depthBits_ != 0 && depthBits_ != 16 && depthBits_ != 24) depthBits_ = 24;
}

}  // namespace engine
