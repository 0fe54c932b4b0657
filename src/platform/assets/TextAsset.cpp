#include "platform/assets/TextAsset.h"

namespace engine {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The UTF-8 sequence at s[i]: its length and whether it is well formed. An ill-formed one covers
// the longest start of a valid sequence (at least one byte), so that it becomes a single U+FFFD the
// way standard decoders do. Overlong forms, surrogates and code points above U+10FFFF are ill formed.
struct Sequence {
    size_t length;
    bool valid;
};
Sequence ReadSequence(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return {1, true};
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return {1, false};
    }
    for (size_t k = 1; k < n; ++k) {
        if (i + k >= s.size()) return {k, false};
        unsigned char kl = k == 1 ? lo : 0x80, kh = k == 1 ? hi : 0xBF;
        if (b(i + k) < kl || b(i + k) > kh) return {k, false};
    }
    return {n, true};
}
}  // namespace

std::string DecodeUtf8Text(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        Sequence q = ReadSequence(bytes, i);
        if (q.valid)
            out.append(bytes.substr(i, q.length));
        else
            out += kReplacement;
        i += q.length;
    }
    return out;
}

std::optional<std::string> LineReader::ReadLine() {
    if (pos_ >= text_.size()) return std::nullopt;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) {
        std::string line = text_.substr(pos_);
        pos_ = text_.size();
        return line;
    }
    std::string line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    LineReader reader(text);
    while (auto line = reader.ReadLine()) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace engine
