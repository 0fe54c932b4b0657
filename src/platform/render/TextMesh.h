// Text in the world (name tags over racers, speed and gear read-outs, number plates). The glyphs
// lie in the object's local xy plane and read correctly when seen looking along the object's
// forward, like a sign facing the camera behind it. One world unit of height per
// characterSize * fontSize / 10.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

class TextMesh : public Renderer {
    ENGINE_COMPONENT(TextMesh)
  public:
    TextMesh() = default;
    TextMesh(const TextMesh& o);

    std::string text;
    int fontSize = 0;  // 0 = 13
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color = Color::white();
    std::shared_ptr<Font> font;  // DejaVu Sans when empty

    void Reflect(Reflector& r) override;

    // Quads of the current text in local space (rebuilt when text, size or anchor change).
    const Mesh& mesh() const;
    Bounds worldBounds() const override;
    std::shared_ptr<Font> fontOrDefault() const;

  private:
    mutable Mesh mesh_;
    mutable std::string builtText_;
    mutable float builtScale_ = -1;
    mutable int builtAnchor_ = -1, builtAlignment_ = -1;
    mutable const Font* builtFont_ = nullptr;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
ENGINE_ENUM_NAMES(engine::TextAlignment, "Left", "Center", "Right")
