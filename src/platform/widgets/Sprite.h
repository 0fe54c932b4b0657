#pragma once

#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture2D.h"

namespace engine {

// An image for widgets: a texture and, for sliced drawing, the border (pixels of the texture that
// keep their size while the middle stretches). The game's shapes are drawn by code, white with
// soft edges, so that an Image's colour tints them: "ui/white", "ui/circle", "ui/ring",
// "ui/ring-thin", "ui/rounded" (a rounded rectangle with a 16-pixel border for sliced drawing).
class Sprite : public Asset {
  public:
    std::shared_ptr<Texture2D> texture;
    Vector4 border;  // left, bottom, right, top in texture pixels

    int width() const { return texture ? texture->width() : 0; }
    int height() const { return texture ? texture->height() : 0; }

    static std::shared_ptr<Sprite> White();
    static std::shared_ptr<Sprite> Circle(int size = 128);
    // thickness as a fraction of the radius.
    static std::shared_ptr<Sprite> Ring(float thickness = 0.25f, int size = 128);
    // radius in pixels of a size x size texture; the border equals the radius.
    static std::shared_ptr<Sprite> RoundedRect(int radius = 16, int size = 64);
    // By asset name (above); null for a name it does not know.
    static std::shared_ptr<Sprite> Make(const std::string& name);
};

}  // namespace engine
