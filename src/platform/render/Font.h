// A TrueType font baked once into a single-channel atlas (Latin, Latin-1 and Latin Extended-A, so
// Turkish letters such as ı ş ğ work) and laid out into textured quads for screen and world text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"
#include "platform/render/GpuHandle.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
// Where a block of text sits against its reference point or rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GlyphQuad {
    Vector2 min, max;      // corners in text units, y up, origin at the block's top-left
    Vector2 uvMin, uvMax;  // atlas coordinates, v down the atlas rows
    char32_t codepoint = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;   // widest line
    float height = 0;  // lines times line height
    int lines = 0;
};

class Font : public Asset {
  public:
    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and bakes a .ttf file; false (and logged) when it cannot be read or parsed.
    bool Load(const std::string& path, float bakePixelHeight = 48.0f);
    // DejaVu Sans, from the game's assets if copied there, else from the system's font folder.
    // Shared by every caller; null only when the font is missing from the machine.
    static std::shared_ptr<Font> Default();

    bool loaded() const { return !atlas_.empty(); }
    bool HasGlyph(char32_t cp) const { return glyphs_.count(cp) != 0; }
    // Layout at a font size (the height of a line's ascent plus descent, in the caller's units).
    // Characters with no glyph show as '?'; a newline starts a new line.
    TextLayout Layout(std::string_view utf8, float size, TextAlignment alignment = TextAlignment::Left) const;
    float LineHeight(float size) const;
    float Ascent(float size) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // An atlas coordinate that reads full coverage (the middle of a solid block kept free of
    // glyphs), so plain rectangles can be drawn with the atlas bound, in the same batch as text;
    // false when the atlas had no room for the block.
    bool hasSolidTexel() const { return hasSolid_; }
    Vector2 solidTexel() const { return solidUv_; }
    std::unique_ptr<GpuHandle>& gpu() const { return gpu_; }

  private:
    struct Glyph {
        Vector2 offMin, offMax;  // pixel offsets from the pen at bake size, y down
        Vector2 uvMin, uvMax;
        float advance = 0;
    };
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    bool hasSolid_ = false;
    Vector2 solidUv_;
    float bakeSize_ = 48.0f;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // in pixels at bake size
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
