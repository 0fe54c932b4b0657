// Screen-space 2-D drawing: what the widget toolkit (and any overlay) puts over the 3-D view.
//
// Coordinates are window pixels with the origin at the top-left corner, x to the right and y
// down; Screen::width()/height() give the size. Nothing is drawn immediately: whoever draws
// registers a layer (UiDraw::AddLayer, or a UiLayerHandle member), and once a frame, after every
// camera, the windowed renderer builds one UiDrawList by calling every layer, then draws the list
// in sort order (lower sortOrder first, so higher orders end up on top; equal orders in the order
// added). Headless runs never call the layers by themselves, but a test may build a list with
// UiDraw::Build and read exactly what would be drawn.
//
// Typical use by a canvas:
//     layer_ = UiLayerHandle([this](UiDrawList& list) {
//         list.SetSortOrder(sortingOrder);
//         list.Rect({10, 10, 200, 20}, Color{0, 0, 0, 0.5f});               // a bar's background
//         list.Image({10, 10, 200 * fill, 20}, barTexture, tint, {0, 0, fill, 1});  // its fill
//         list.Text({10, 40, 300, 30}, "Lap 1/3", 24, Color::white(), TextAnchor::MiddleLeft);
//     });
// Main thread only, like the rest of the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace engine {

// A rectangle in window pixels: (x, y) is its top-left corner, y grows downwards.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const UiRect&) const = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct UiDrawCommand {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    int sortOrder = 0;
    UiRect rect;                       // pixels; for text, the box the text block is anchored in
    Color color = Color::white();      // multiplies the texture (or the glyphs); alpha blends
    std::shared_ptr<Texture> texture;  // images only; null draws the plain colour
    // The part of the texture shown, in texture coordinates: (0, 0) is the texture's bottom-left
    // (Texture2D's first pixel row), so a full image is {0, 0, 1, 1} and the rectangle's top edge
    // shows v = uv.y + uv.height. A horizontal fill of f is rect.width * f with uv {0, 0, f, 1}.
    UiRect uv{0, 0, 1, 1};
    float rotation = 0;  // degrees, counter-clockwise on screen, about `pivot`
    Vector2 pivot;       // pixels, in window coordinates (not relative to the rectangle)
    // Text only.
    std::string text;     // UTF-8; '\n' starts a new line; no wrapping
    float fontSize = 16;  // pixels from the top of a line's ascent to the bottom of its descent
    TextAnchor anchor = TextAnchor::UpperLeft;      // where the text block sits in `rect`
    TextAlignment alignment = TextAlignment::Left;  // lines against each other inside the block
    std::shared_ptr<Font> font;                     // DejaVu Sans when null
};

// A glyph of a text command placed on the screen (what the renderer draws for it).
struct UiGlyph {
    Vector2 corners[4];    // top-left, top-right, bottom-right, bottom-left, in window pixels
    Vector2 uvMin, uvMax;  // atlas coordinates, v down the atlas rows
    char32_t codepoint = 0;
};

class UiDrawList {
  public:
    UiDrawList(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // The sort order given to the commands added from now on (starts at 0 for every layer).
    void SetSortOrder(int order) { sortOrder_ = order; }
    int sortOrder() const { return sortOrder_; }

    // A filled rectangle of one colour.
    UiDrawCommand& Rect(UiRect r, Color color);
    // A textured rectangle, tinted; null texture draws the tint alone.
    UiDrawCommand& Image(UiRect r, std::shared_ptr<Texture> texture, Color tint = Color::white(),
                         UiRect uv = {0, 0, 1, 1});
    // Text anchored in a rectangle (a zero-size rectangle anchors it to a point).
    UiDrawCommand& Text(UiRect r, std::string_view utf8, float fontSize, Color color,
                        TextAnchor anchor = TextAnchor::UpperLeft,
                        TextAlignment alignment = TextAlignment::Left, std::shared_ptr<Font> font = nullptr);
    // Any command as built by the caller; its sortOrder is replaced by the list's current one.
    // The returned reference is valid until the next command is added (set rotation/pivot on it).
    UiDrawCommand& Add(UiDrawCommand command);

    const std::vector<UiDrawCommand>& commands() const { return commands_; }
    // The commands in drawing order: by sortOrder, equal orders in the order added.
    std::vector<const UiDrawCommand*> Sorted() const;
    void Clear() { commands_.clear(); }

  private:
    int width_, height_;
    int sortOrder_ = 0;
    std::vector<UiDrawCommand> commands_;
};

class UiDraw {
  public:
    using Layer = std::function<void(UiDrawList&)>;
    // Returns an id (> 0) for RemoveLayer. Layers are called in the order added.
    static int AddLayer(Layer layer);
    static void RemoveLayer(int id);
    static int layerCount();
    // Calls every layer into `list` (each starting at sort order 0). A layer may add or remove
    // layers while it runs; those changes apply from the next build.
    static void Build(UiDrawList& list);

    // Size in pixels of text laid out at fontSize (widest line, line count times line height).
    static Vector2 MeasureText(std::string_view utf8, float fontSize,
                               const std::shared_ptr<Font>& font = nullptr);
    // The glyphs of a text command where the renderer puts them (rotation included).
    static std::vector<UiGlyph> LayoutText(const UiDrawCommand& text);
    // The four corners of an image command (top-left, top-right, bottom-right, bottom-left),
    // rotation included.
    static std::vector<Vector2> Corners(const UiDrawCommand& image);
};

// Owns one layer and removes it when destroyed or reassigned (keep one in a widget or canvas).
// Copying gives an empty handle: a copied component registers its own layer (its callback would
// otherwise still point at the original).
class UiLayerHandle {
  public:
    UiLayerHandle() = default;
    explicit UiLayerHandle(UiDraw::Layer layer) : id_(UiDraw::AddLayer(std::move(layer))) {}
    ~UiLayerHandle() { Reset(); }
    UiLayerHandle(const UiLayerHandle&) {}
    UiLayerHandle& operator=(const UiLayerHandle& o) {
        if (this != &o) Reset();
        return *this;
    }
    UiLayerHandle(UiLayerHandle&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    UiLayerHandle& operator=(UiLayerHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    void Reset() {
        if (id_) UiDraw::RemoveLayer(id_);
        id_ = 0;
    }
    bool active() const { return id_ != 0; }

  private:
    int id_ = 0;
};

}  // namespace engine
