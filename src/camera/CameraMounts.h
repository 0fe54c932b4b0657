// The player's views on the motorbike: a fixed view low over the front wheel and the rider's own
// view (first-person, turned with the orbit input). Put on the bike's leaning part so the views lean
// into bends with it.
#pragma once

#include "platform/core/Core.h"

namespace Vorn {

// Adds the mounted view points ("Camera Mount Hood", "Camera Mount Rider") under the bike's
// "chassis" child, or under the root when the bike has none. Does nothing if the bike has them.
void AddCameraMounts(engine::GameObject& bike);

}  // namespace Vorn
