/*
 * Collects 2-D draw commands from registered layers and works out where their corners and glyphs
 * land on screen. Build() runs the layers in the order added, each filling the shared list through
 * Rect, Image, Text or Add, and Sorted() then gives the drawing order. LayoutText() and Corners()
 * turn a single command into rotated window coordinates, both through Rotate().
 */
#include "platform/render/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

struct LayerEntry {
    int id;
    UiDraw::Layer fn;
};

std::vector<LayerEntry>& Layers() {
    static std::vector<LayerEntry> layers;
    return layers;
}
// Starts at 1 because UiLayerHandle uses 0 for "no layer"; ids are counted up and not reused after
// removal, so a stale id cannot hit a newer layer.
int g_nextLayer = 1;

// With the pivot at the origin, turning (10, 0) by 90 degrees gives (0, -10), which is straight up
// on a screen whose y grows downwards.
Vector2 Rotate(Vector2 p, Vector2 pivot, float degrees) {
    if (degrees == 0) return p;
    // Counter-clockwise as the player sees it, with y pointing down the screen.
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    Vector2 d = p - pivot;
    return {pivot.x + d.x * c + d.y * s, pivot.y - d.x * s + d.y * c};
}

std::shared_ptr<Font> FontOf(const std::shared_ptr<Font>& f) {
    return f ? f : Font::Default();
}

}  // namespace

UiDrawCommand& UiDrawList::Add(UiDrawCommand command) {
    // Stamps the list's current order over whatever the caller set, so SetSortOrder must come
    // before the commands it is meant for.
    command.sortOrder = sortOrder_;
    commands_.push_back(std::move(command));
    return commands_.back();
}

UiDrawCommand& UiDrawList::Rect(UiRect r, Color color) {
    UiDrawCommand c;
    c.rect = r;
    c.color = color;
    return Add(std::move(c));
}

UiDrawCommand& UiDrawList::Image(UiRect r, std::shared_ptr<Texture> texture, Color tint, UiRect uv) {
    UiDrawCommand c;
    c.rect = r;
    c.texture = std::move(texture);
    c.color = tint;
    c.uv = uv;
    return Add(std::move(c));
}

UiDrawCommand& UiDrawList::Text(UiRect r, std::string_view utf8, float fontSize, Color color,
                                TextAnchor anchor, TextAlignment alignment, std::shared_ptr<Font> font) {
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::Text;
    c.rect = r;
    c.text = std::string(utf8);
    c.fontSize = fontSize;
    c.color = color;
    c.anchor = anchor;
    c.alignment = alignment;
    c.font = std::move(font);
    return Add(std::move(c));
}

// The pointers lead into commands_, so they hold only until a command is added or the list is
// cleared or destroyed. The stable sort keeps equal orders in the order added.
std::vector<const UiDrawCommand*> UiDrawList::Sorted() const {
    std::vector<const UiDrawCommand*> out;
    out.reserve(commands_.size());
    for (const auto& c : commands_) out.push_back(&c);
    std::stable_sort(out.begin(), out.end(), [](const UiDrawCommand* a, const UiDrawCommand* b) {
        return a->sortOrder < b->sortOrder;
    });
    return out;
}

int UiDraw::AddLayer(Layer layer) {
    int id = g_nextLayer++;
    Layers().push_back({id, std::move(layer)});
    return id;
}

void UiDraw::RemoveLayer(int id) {
    // An id that is no longer registered matches nothing and is ignored.
    std::erase_if(Layers(), [id](const LayerEntry& e) { return e.id == id; });
}

int UiDraw::layerCount() {
    return static_cast<int>(Layers().size());
}

void UiDraw::Build(UiDrawList& list) {
    // Walk the ids present at the start and look each one up again before calling it: a layer may
    // remove another (an object destroyed from a click) whose callback must then not run.
    std::vector<int> ids;
    for (const auto& e : Layers()) ids.push_back(e.id);
    for (int id : ids) {
        // Searched afresh for each id because a callback may add or remove layers, which can move
        // the entries and invalidate iterators. Layers added during the walk are not in ids and
        // wait for the next Build, while removed ones are skipped at once.
        auto& layers = Layers();
        auto it =
            std::find_if(layers.begin(), layers.end(), [id](const LayerEntry& e) { return e.id == id; });
        if (it == layers.end() || !it->fn) continue;
        Layer fn = it->fn;  // the layer may remove itself while running
        // Keeps an order set by the previous layer from carrying over into this one.
        list.SetSortOrder(0);
        fn(list);
    }
    list.SetSortOrder(0);
}

Vector2 UiDraw::MeasureText(std::string_view utf8, float fontSize, const std::shared_ptr<Font>& font) {
    auto f = FontOf(font);
    if (!f) return {};
    TextLayout l = f->Layout(utf8, fontSize);
    return {l.width, l.height};
}

std::vector<UiGlyph> UiDraw::LayoutText(const UiDrawCommand& cmd) {
    std::vector<UiGlyph> out;
    auto f = FontOf(cmd.font);
    if (!f || cmd.text.empty()) return out;
    TextLayout l = f->Layout(cmd.text, cmd.fontSize, cmd.alignment);
    int col = static_cast<int>(cmd.anchor) % 3, row = static_cast<int>(cmd.anchor) / 3;
    // Left edge of the block inside the box. With x = 100, width 200 and text 80 wide, the centre
    // column gives 160 and the right one 220. Text 240 wide gives 80 when centred, spilling over
    // both sides equally.
    float left = cmd.rect.x + (col == 0   ? 0.0f
                               : col == 1 ? (cmd.rect.width - l.width) * 0.5f
                                          : cmd.rect.width - l.width);
    // The same vertically. A box of zero height centres the block on its y: 30 pixels of text
    // start 15 above it.
    float top = cmd.rect.y + (row == 0   ? 0.0f
                              : row == 1 ? (cmd.rect.height - l.height) * 0.5f
                                         : cmd.rect.height - l.height);
    // Layout puts left-aligned lines from x = 0, centred lines around 0 and right-aligned ones
    // ending at 0; its y grows upwards from the block's top.
    float origin = cmd.alignment == TextAlignment::Left     ? 0.0f
                   : cmd.alignment == TextAlignment::Center ? l.width * 0.5f
                                                            : l.width;
    out.reserve(l.quads.size());
    for (const GlyphQuad& q : l.quads) {
        float x0 = left + origin + q.min.x, x1 = left + origin + q.max.x;
        // Flips y from layout to screen, so the quad's max becomes the upper edge. With top = 50,
        // a quad from -20 to -5 covers 55 to 70.
        float y0 = top - q.max.y, y1 = top - q.min.y;
        UiGlyph g;
        // Corners go clockwise from the top left, and all turn about the command's pivot, so the
        // text rotates as one block rather than glyph by glyph.
        g.corners[0] = Rotate({x0, y0}, cmd.pivot, cmd.rotation);
        g.corners[1] = Rotate({x1, y0}, cmd.pivot, cmd.rotation);
        g.corners[2] = Rotate({x1, y1}, cmd.pivot, cmd.rotation);
        g.corners[3] = Rotate({x0, y1}, cmd.pivot, cmd.rotation);
        g.uvMin = q.uvMin;
        g.uvMax = q.uvMax;
        g.codepoint = q.codepoint;
        out.push_back(g);
    }
    return out;
}

// Without rotation, Rotate() returns its input unchanged, so these are exactly the rectangle's
// corners.
std::vector<Vector2> UiDraw::Corners(const UiDrawCommand& cmd) {
    const UiRect& r = cmd.rect;
    return {Rotate({r.x, r.y}, cmd.pivot, cmd.rotation),
            Rotate({r.x + r.width, r.y}, cmd.pivot, cmd.rotation),
            Rotate({r.x + r.width, r.y + r.height}, cmd.pivot, cmd.rotation),
            Rotate({r.x, r.y + r.height}, cmd.pivot, cmd.rotation)};
}

}  // namespace engine
