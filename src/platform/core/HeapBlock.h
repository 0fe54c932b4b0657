// What the heap holds for one allocation: the size the allocator hands out for a request, its
// 8-byte header included, in 16-byte steps and 32 bytes at least (glibc's malloc on 64-bit Linux,
// where the game's memory is measured). The memory figures of long races count their recordings
// with it, so a recording made of many small blocks shows what it costs the heap.
#pragma once

#include <algorithm>
#include <cstddef>

namespace engine {

constexpr std::size_t HeapBlockBytes(std::size_t bytes) {
    return bytes == 0 ? 0 : std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

}  // namespace engine
