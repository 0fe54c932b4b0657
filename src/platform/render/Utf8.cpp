/*
 * Walks the bytes once from front to back, turning a lead byte and its continuation bytes into one
 * code point; every branch moves forward by at least one byte, so the loop ends on any input.
 */
#include "platform/render/Utf8.h"

namespace engine {

std::vector<char32_t> Utf8::Decode(std::string_view text) {
    std::vector<char32_t> out;
    // No step emits more code points than it consumes bytes, so this room is enough.
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp, minimum;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // `minimum` is the smallest value that needs this length: C0 80 yields 0, below 0x80,
            // and is replaced.
            extra = 1, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        if (!ok) {
            // Resume at the byte that broke the sequence so that it is decoded on its own.
            out.push_back(Replacement);
            i = j;
            continue;
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = Replacement;
        out.push_back(cp);
        i = j;
    }
    return out;
}

}  // namespace engine
