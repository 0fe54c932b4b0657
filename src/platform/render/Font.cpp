/*
 * Bakes a font file into one atlas of coverage and turns strings into quads that point into it.
 * Load must succeed before Layout gives anything; it fills the glyph table, the atlas and the line
 * metrics, all measured in pixels at the bake size. Layout and the metric getters scale those by
 * size / bakeSize_, so one bake serves every text size. Default finds and loads a single shared
 * font on first use.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/Utf8.h"

// The stb headers carry functions we do not call; their warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Fills an aligned block of the atlas that no glyph uses with full coverage and returns the atlas
// coordinate of its middle (bilinear reads there, and in the first mip levels, see only the block);
// false when every block is taken. Searched from the bottom-right, where the packer ends.
bool ReserveSolidBlock(std::vector<uint8_t>& pixels, int width, int height,
                       const std::vector<std::array<int, 4>>& used, Vector2& uv) {
    // Blocks lie on multiples of 8. In a 1024 by 512 atlas the first one tried starts at (1016,
    // 504), and its middle gives uv (1020 / 1024, 508 / 512).
    constexpr int kBlock = 8;
    for (int by = height / kBlock - 1; by >= 0; --by) {
        for (int bx = width / kBlock - 1; bx >= 0; --bx) {
            const int x0 = bx * kBlock, y0 = by * kBlock;
            // Rectangles are half-open. For a block starting at x 1016, a glyph ending at 1015
            // leaves the one texel of margin and passes; one ending at 1016 rules the block out.
            bool free = std::none_of(used.begin(), used.end(), [&](const std::array<int, 4>& r) {
                // One texel of margin: a glyph's filtered edge must not read the block.
                return r[0] - 1 < x0 + kBlock && x0 < r[2] + 1 && r[1] - 1 < y0 + kBlock && y0 < r[3] + 1;
            });
            // The texels are checked as well, so coverage lying outside the listed rectangles also
            // rules a block out.
            for (int y = y0; free && y < y0 + kBlock; ++y)
                for (int x = x0; free && x < x0 + kBlock; ++x)
                    free = pixels[static_cast<size_t>(y) * width + x] == 0;
            if (!free) continue;
            for (int y = y0; y < y0 + kBlock; ++y)
                std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width + x0, kBlock, uint8_t{255});
            uv = {(x0 + kBlock * 0.5f) / width, (y0 + kBlock * 0.5f) / height};
            return true;
        }
    }
    return false;
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path, float bakePixelHeight) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves this empty, which the check below reports as unreadable.
    // The bytes must outlive info and the packing, since stb_truetype reads from them without a
    // copy.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() ||
        stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
        Log::Error("Font: cannot read '" + path + "'");
        return false;
    }
    bakeSize_ = bakePixelHeight;
    struct Range {
        int first, count;
    };
    // Basic Latin, Latin-1 letters, Latin Extended-A (ğ ş ı İ ...), and the replacement mark.
    const Range ranges[] = {{32, 95}, {160, 96}, {256, 128}, {0xFFFD, 1}};
    atlasWidth_ = 1024;
    atlasHeight_ = 512;
    // Tries 1024 by 512, then heights 1024 and 2048, each with a fresh pixel buffer and packer.
    // The glyph table, atlas and metrics are replaced only after a try fits everything.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<uint8_t> pixels(static_cast<size_t>(atlasWidth_) * atlasHeight_);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels.data(), atlasWidth_, atlasHeight_, 0, 1, nullptr)) return false;
        stbtt_PackSetOversampling(&pc, 1, 1);
        std::vector<std::vector<stbtt_packedchar>> packed;
        std::vector<stbtt_pack_range> pr;
        for (const Range& r : ranges) packed.emplace_back(r.count);
        for (size_t i = 0; i < std::size(ranges); ++i) {
            stbtt_pack_range p{};
            p.font_size = bakePixelHeight;
            p.first_unicode_codepoint_in_range = ranges[i].first;
            p.num_chars = ranges[i].count;
            // The packer writes its results through this pointer, so packed must be complete and
            // stay alive until the packing is done.
            p.chardata_for_range = packed[i].data();
            pr.push_back(p);
        }
        int ok = stbtt_PackFontRanges(&pc, data.data(), 0, pr.data(), static_cast<int>(pr.size()));
        stbtt_PackEnd(&pc);
        if (!ok) {
            atlasHeight_ *= 2;
            continue;
        }
        glyphs_.clear();
        std::vector<std::array<int, 4>> used;
        for (size_t i = 0; i < std::size(ranges); ++i) {
            for (int k = 0; k < ranges[i].count; ++k) {
                const stbtt_packedchar& pc2 = packed[i][k];
                // Noted before the missing-glyph check below, so that the solid block also keeps
                // clear of boxes packed for code points that are then skipped.
                used.push_back({pc2.x0, pc2.y0, pc2.x1, pc2.y1});
                char32_t cp = static_cast<char32_t>(ranges[i].first + k);
                // Code points the font lacks come back as empty boxes with no advance: skip them so
                // that the '?' fallback shows instead.
                if (cp != ' ' && cp != 0xA0 && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0)
                    continue;
                Glyph g;
                g.offMin = {pc2.xoff, pc2.yoff};
                g.offMax = {pc2.xoff2, pc2.yoff2};
                g.uvMin = {static_cast<float>(pc2.x0) / atlasWidth_,
                           static_cast<float>(pc2.y0) / atlasHeight_};
                g.uvMax = {static_cast<float>(pc2.x1) / atlasWidth_,
                           static_cast<float>(pc2.y1) / atlasHeight_};
                g.advance = pc2.xadvance;
                glyphs_[cp] = g;
            }
        }
        int asc, desc, gap;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
        ascent_ = asc * scale;
        // stb_truetype gives the descent as a negative number below the baseline; it is stored
        // positive so that LineHeight can simply add the parts.
        descent_ = -desc * scale;
        lineGap_ = gap * scale;
        // Has to run after every rectangle is known and before the pixels are moved into atlas_,
        // because it writes into them.
        hasSolid_ = ReserveSolidBlock(pixels, atlasWidth_, atlasHeight_, used, solidUv_);
        atlas_ = std::move(pixels);
        // A GPU copy made from an earlier atlas no longer matches, so it is dropped.
        gpu_.reset();
        if (name.empty()) name = std::filesystem::path(path).stem().string();
        return true;
    }
    Log::Error("Font: atlas too small for '" + path + "'");
    return false;
}

// The search runs once. A failure is remembered too, so later calls return null at once without
// touching the disk or logging again. A candidate that exists but does not load gives way to the
// next one.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (tried) return font;
    tried = true;
    std::vector<std::string> candidates;
    if (const char* assets = std::getenv("LEANLINE_ASSETS"))
        candidates.push_back(std::string(assets) + "/fonts/DejaVuSans.ttf");
    candidates.push_back("assets/fonts/DejaVuSans.ttf");
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        auto f = std::make_shared<Font>();
        if (f->Load(path)) {
            f->name = "DejaVuSans";
            font = f;
            return font;
        }
    }
    Log::Error("Font: DejaVuSans.ttf not found");
    return font;
}

float Font::LineHeight(float size) const {
    return bakeSize_ > 0 ? (ascent_ + descent_ + lineGap_) * size / bakeSize_ : 0.0f;
}

float Font::Ascent(float size) const {
    return bakeSize_ > 0 ? ascent_ * size / bakeSize_ : 0.0f;
}

TextLayout Font::Layout(std::string_view utf8, float size, TextAlignment alignment) const {
    TextLayout out;
    if (!loaded()) return out;
    float k = size / bakeSize_;
    float lineH = LineHeight(size);
    std::vector<char32_t> cps = Utf8::Decode(utf8);
    size_t lineStart = 0;
    float pen = 0;
    int line = 0;
    auto finishLine = [&](float lineWidth) {
        out.width = std::max(out.width, lineWidth);
        for (size_t q = lineStart; q < out.quads.size(); ++q) {
            float shift = alignment == TextAlignment::Center  ? -lineWidth * 0.5f
                          : alignment == TextAlignment::Right ? -lineWidth
                                                              : 0.0f;
            out.quads[q].min.x += shift;
            out.quads[q].max.x += shift;
        }
        lineStart = out.quads.size();
    };
    for (char32_t cp : cps) {
        if (cp == '\n') {
            finishLine(pen);
            pen = 0;
            ++line;
            continue;
        }
        // Skipped without an advance, so a carriage return before a newline does not show as '?'
        // or add a second line break.
        if (cp == '\r') continue;
        auto it = glyphs_.find(cp);
        if (it == glyphs_.end()) it = glyphs_.find(U'?');
        if (it == glyphs_.end()) continue;
        const Glyph& g = it->second;
        float baseline = -(line * lineH + ascent_ * k);
        // Glyphs with no area, such as a space, add no quad but still move the pen.
        if (g.offMax.x > g.offMin.x) {
            GlyphQuad q;
            q.codepoint = cp;
            // Glyph offsets run y down and quads y up, so the glyph's lower edge, offMax.y, gives
            // the quad's min.y.
            q.min = {pen + g.offMin.x * k, baseline - g.offMax.y * k};
            q.max = {pen + g.offMax.x * k, baseline - g.offMin.y * k};
            q.uvMin = g.uvMin;
            q.uvMax = g.uvMax;
            out.quads.push_back(q);
        }
        pen += g.advance * k;
    }
    // The last line has no newline to close it. An empty string therefore still counts as one line
    // with its full height, and "a\n" counts as two.
    finishLine(pen);
    out.lines = line + 1;
    out.height = out.lines * lineH;
    return out;
}

}  // namespace engine
