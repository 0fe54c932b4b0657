// UTF-8 to code points for text drawing. Malformed input (stray continuation bytes, truncated or
// overlong sequences, surrogates, values above U+10FFFF) becomes U+FFFD and never reads past the end.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
  public:
    static constexpr char32_t Replacement = 0xFFFD;
    static std::vector<char32_t> Decode(std::string_view text);
};

}  // namespace engine
