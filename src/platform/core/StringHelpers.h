// Small string helpers: replacing and removing parts of a text, and reading decimal numbers
// strictly (the whole text or nothing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::Strings {

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
std::string RemoveAll(std::string_view s, std::string_view sub);
bool Contains(std::string_view s, std::string_view sub);

// Decimal text with optional surrounding spaces and sign; anything else (including out of range)
// gives 0 and *ok = false.
int ParseInt(std::string_view s, bool* ok = nullptr);
std::uint64_t ParseUInt64(std::string_view s, bool* ok = nullptr);

}  // namespace engine::Strings
