/*
 * Builds quads for a string through the font's layout and keeps them as a cached mesh. mesh()
 * compares the current inputs with the built* copies and lays the text out again only when one
 * differs, while worldBounds() goes through mesh(), so asking for bounds can trigger a rebuild
 * too. Copying takes over the settings but not the cache, so a copy builds its own mesh on first
 * use.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh)

TextMesh::TextMesh(const TextMesh& o)
    : Renderer(o),
      text(o.text),
      fontSize(o.fontSize),
      characterSize(o.characterSize),
      anchor(o.anchor),
      alignment(o.alignment),
      color(o.color),
      font(o.font) {}

void TextMesh::Reflect(Reflector& r) {
    Field(r, "text", text);
    Field(r, "fontSize", fontSize);
    Field(r, "characterSize", characterSize);
    Field(r, "anchor", anchor);
    Field(r, "alignment", alignment);
    Field(r, "color", color);
    Field(r, "font", font);
}

std::shared_ptr<Font> TextMesh::fontOrDefault() const {
    return font ? font : Font::Default();
}

const Mesh& TextMesh::mesh() const {
    auto f = fontOrDefault();
    // A font size of zero or less counts as 13, so with characterSize 1 the layout size is 1 * 13
    // * 0.1 = 1.3 units.
    float size = characterSize * (fontSize > 0 ? fontSize : 13) * 0.1f;
    if (builtText_ == text && builtScale_ == size && builtAnchor_ == static_cast<int>(anchor) &&
        builtAlignment_ == static_cast<int>(alignment) && builtFont_ == f.get())
        return mesh_;
    // The key is stored before the early return below, so empty text is cached as an empty mesh as
    // well. Colour is not part of the key because the mesh carries none.
    builtText_ = text;
    builtScale_ = size;
    builtAnchor_ = static_cast<int>(anchor);
    builtAlignment_ = static_cast<int>(alignment);
    builtFont_ = f.get();
    mesh_.Clear();
    mesh_.name = "TextMesh";
    if (!f || text.empty()) return mesh_;
    TextLayout layout = f->Layout(text, size, alignment);
    // Anchor: where the object's origin sits on the text block. Layout x starts at 0 for left
    // aligned text and is centred on 0 for centred text, so shift by the alignment's own origin.
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // Distance from the layout's x = 0 to the block's left edge. Right-aligned text 4 wide runs
    // from -4 to 0, so adding 4 brings it to 0..4 before the anchor's column shifts it.
    float alignOrigin = alignment == TextAlignment::Left     ? 0.0f
                        : alignment == TextAlignment::Center ? layout.width * 0.5f
                                                             : layout.width;
    float dx = alignOrigin - (col == 0 ? 0.0f : col == 1 ? layout.width * 0.5f : layout.width);
    // Layout y runs from 0 at the block's top down to minus its height. For a height of 2, the
    // middle row adds 1 and gives -1..1, the lower row adds 2 and gives 0..2.
    float dy = row == 0 ? 0.0f : row == 1 ? layout.height * 0.5f : layout.height;
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Vector3> n;
    std::vector<int> idx;
    for (const GlyphQuad& q : layout.quads) {
        // Index of this glyph's first vertex; the second glyph starts at 4 and gets triangles 4,
        // 7, 6 and 4, 6, 5.
        int b = static_cast<int>(v.size());
        // Corners bottom-left, bottom-right, top-right, top-left; atlas v grows downwards.
        v.push_back({q.min.x + dx, q.min.y + dy, 0});
        v.push_back({q.max.x + dx, q.min.y + dy, 0});
        v.push_back({q.max.x + dx, q.max.y + dy, 0});
        v.push_back({q.min.x + dx, q.max.y + dy, 0});
        uv.push_back({q.uvMin.x, q.uvMax.y});
        uv.push_back({q.uvMax.x, q.uvMax.y});
        uv.push_back({q.uvMax.x, q.uvMin.y});
        uv.push_back({q.uvMin.x, q.uvMin.y});
        for (int k = 0; k < 4; ++k) n.push_back(Vector3::back());
        // Clockwise seen from -z (the reader looks along +z): bl, tl, tr and bl, tr, br.
        idx.insert(idx.end(), {b, b + 3, b + 2, b, b + 2, b + 1});
    }
    mesh_.SetVertices(std::move(v));
    mesh_.SetUVs(std::move(uv));
    mesh_.SetNormals(std::move(n));
    mesh_.SetTriangles(std::move(idx));
    return mesh_;
}

Bounds TextMesh::worldBounds() const {
    return mesh().bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
