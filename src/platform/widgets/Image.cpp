/*
 * Turns a sprite or a plain colour into draw commands: one quad for a simple image or a bar, up to
 * nine for a sliced sprite, and for a partial dial one quad whose texture has its unfilled pixels
 * made transparent. Draw cuts the pieces in the widget's own space and passes each through
 * PlaceOnScreen, so they turn and scale together about one pivot. The dial texture is kept between
 * frames and built again when the source, amount, origin or direction differs.
 */
#include "platform/widgets/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image)

void Image::SetFillAmount(float v) {
    // NaN and both infinities become 0, so positive infinity empties the image and does not fill
    // it.
    fillAmount_ = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
}

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    Field(r, "sprite", sprite);
    Field(r, "type", type);
    Field(r, "fillMethod", fillMethod);
    Field(r, "fillOrigin", fillOrigin);
    Field(r, "fillClockwise", fillClockwise);
    Field(r, "fillAmount", fillAmount_);
    // Field works on the member directly, so a loaded amount gets its limits here.
    SetFillAmount(fillAmount_);
}

std::shared_ptr<Texture2D> Image::RadialTexture() const {
    static const std::shared_ptr<Sprite> plain = Sprite::White();
    const Sprite* s = sprite && sprite->texture ? sprite.get() : nullptr;
    const Texture2D* src = s ? s->texture.get() : nullptr;
    if (radial_.texture && radial_.source == src && radial_.amount == fillAmount_ &&
        radial_.origin == fillOrigin && radial_.clockwise == fillClockwise)
        return radial_.texture;
    // A plain image is cut from a white square big enough for a smooth edge.
    int w = src ? src->width() : 64, h = src ? src->height() : 64;
    auto tex = std::make_shared<Texture2D>(w, h);
    std::vector<Color32> px(static_cast<size_t>(w) * h, Color32{255, 255, 255, 255});
    if (src) px = src->pixels();
    // Direction the fill starts from (y up) and the share of the turn each pixel needs.
    static const Vector2 origins[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // The double remainder also brings negative origins into 0..3: -1 gives 3, the left side.
    Vector2 o = origins[((fillOrigin % 4) + 4) % 4];
    float limit = fillAmount_ * 2.0f * Mathf::PI;
    float cx = w * 0.5f, cy = h * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vector2 v{x + 0.5f - cx, y + 0.5f - cy};
            // Cross and dot product with the start direction give the signed angle from it. From
            // the bottom (0, -1), a pixel straight to the right gets +90 degrees; for a clockwise
            // fill that becomes -90, then 270, so it shows only once the amount reaches 0.75.
            float ccw = std::atan2(o.x * v.y - o.y * v.x, o.x * v.x + o.y * v.y);
            float angle = fillClockwise ? -ccw : ccw;
            if (angle < 0) angle += 2.0f * Mathf::PI;
            // The amount is tested as well because a pixel at angle 0 would pass a limit of 0.
            if (angle > limit || fillAmount_ <= 0) px[static_cast<size_t>(y) * w + x].a = 0;
        }
    tex->SetPixels(std::move(px));
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->mipmaps = false;
    radial_ = {src, fillAmount_, fillOrigin, fillClockwise, tex};
    return tex;
}

void Image::Draw(UiDrawList& list) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect2D r = rt->rect();
    Color c = drawColor();
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    auto emit = [&](const Rect2D& local, std::shared_ptr<Texture> t, UiRect uv) {
        // Pieces without area add no command, such as the left column of a sliced sprite that has
        // no left border.
        if (local.width <= 0 || local.height <= 0) return;
        ScreenPlacement p = PlaceOnScreen(*rt, local);
        UiDrawCommand& cmd = list.Image(p.rect, std::move(t), c, uv);
        cmd.rotation = p.rotation;
        cmd.pivot = p.pivot;
    };
    if (type == Type::Filled) {
        float f = fillAmount_;
        if (f <= 0) return;
        switch (fillMethod) {
            case FillMethod::Horizontal: {
                Rect2D part{fillOrigin == 1 ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
                // The texture is cut by the same share as the rectangle, so the picture is
                // uncovered and not squeezed. With width 200, origin 1 and f 0.25, the part starts
                // 150 in, is 50 wide and shows u from 0.75 to 1.
                emit(part, tex, {fillOrigin == 1 ? 1 - f : 0, 0, f, 1});
                return;
            }
            case FillMethod::Vertical: {
                Rect2D part{r.x, fillOrigin == 1 ? r.y + r.height * (1 - f) : r.y, r.width, r.height * f};
                emit(part, tex, {0, fillOrigin == 1 ? 1 - f : 0, 1, f});
                return;
            }
            case FillMethod::Radial360:
                // A full dial needs no cutting and draws the sprite's own texture.
                emit(r, f >= 1 ? tex : RadialTexture(), {0, 0, 1, 1});
                return;
        }
    }
    // A sliced image without a sprite texture or borders falls through to the single quad at the
    // end.
    if (type == Type::Sliced && sprite && sprite->texture &&
        (sprite->border.x > 0 || sprite->border.y > 0 || sprite->border.z > 0 || sprite->border.w > 0)) {
        // Nine pieces: the corners keep their size (shrunk together when the rectangle is smaller).
        float tw = static_cast<float>(sprite->width()), th = static_cast<float>(sprite->height());
        Vector4 b = sprite->border;
        // Borders of 20 and 20 in a width of 30 give kx 0.75: corners 15 wide and an empty middle.
        // The small floor avoids dividing by zero when an axis has no borders.
        float kx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-3f));
        float ky = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-3f));
        float xs[4] = {r.x, r.x + b.x * kx, r.x + r.width - b.z * kx, r.x + r.width};
        float ys[4] = {r.y, r.y + b.y * ky, r.y + r.height - b.w * ky, r.y + r.height};
        // Texture coordinates use the full borders even when the corners shrink, so corners are
        // scaled down and not cropped.
        float us[4] = {0, b.x / tw, 1 - b.z / tw, 1};
        float vs[4] = {0, b.y / th, 1 - b.w / th, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                emit({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, tex,
                     {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        return;
    }
    emit(r, tex, {0, 0, 1, 1});
}

}  // namespace engine
