// Storage for the frames of timed routines. A routine started every few frames (an AI rider's
// overtake, a burst of nitro) would otherwise take its frame from the heap each time: freed frames
// are kept by size and handed out again, so a game in its steady state starts routines without
// allocating. Shared by every thread (a lock guards the lists); the frames kept stay until the
// program ends.
#pragma once

#include <cstddef>

namespace engine::RoutineFrames {

void* Allocate(std::size_t size);
void Release(void* frame, std::size_t size) noexcept;

}  // namespace engine::RoutineFrames
