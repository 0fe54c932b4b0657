#pragma once

#include <memory>

#include "platform/widgets/Graphic.h"
#include "platform/widgets/Sprite.h"

namespace engine {

// A coloured rectangle or sprite. Filled images show a part of themselves: a bar (horizontal or
// vertical) or a dial (radial, around the centre), fillAmount 0..1.
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial fills

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to 0..1

    void Reflect(Reflector& r) override;
    void Draw(UiDrawList& list) const override;

    // The texture a radial fill draws (the sprite with the unfilled part cut away); exposed so
    // that tests can check which part shows.
    std::shared_ptr<Texture2D> RadialTexture() const;

  private:
    float fillAmount_ = 1;
    struct RadialCache {
        const Texture2D* source = nullptr;
        float amount = -1;
        int origin = -1;
        bool clockwise = true;
        std::shared_ptr<Texture2D> texture;
    };
    mutable RadialCache radial_;
};

}  // namespace engine

#include "platform/core/Reflect.h"
ENGINE_ENUM_NAMES(engine::Image::Type, "Simple", "Sliced", "Filled")
ENGINE_ENUM_NAMES(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360")
