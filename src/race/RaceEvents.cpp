/*
 * Delivers race events to a list of borrowed listeners that may change during delivery.
 */
#include "race/RaceEvents.h"

#include <algorithm>

void RaceEvents::Subscribe(RaceEventListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RaceEvents::Unsubscribe(RaceEventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    // Nulling the slot instead of erasing it keeps the indexes of a running Raise valid, so no
    // listener is skipped.
    if (it != listeners_.end()) *it = nullptr;  // compacted after the current Raise, if any
    if (depth_ == 0)
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
}

void RaceEvents::Raise(const RaceEvent& event) {
    ++depth_;
    // The size is read again at each step, so a listener added during delivery also hears this
    // event.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (RaceEventListener* l = listeners_[i]) l->OnRaceEvent(event);
    // Only the outermost Raise compacts; a nested one would shift slots under the outer loop.
    if (--depth_ == 0)
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
}

size_t RaceEvents::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](auto* l) { return l != nullptr; }));
}
