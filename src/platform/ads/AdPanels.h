// What the stand-in network draws: a banner strip at the top of the screen, and the full-screen
// panel of an interstitial or a rewarded video with its close button.
#pragma once

#include <functional>

#include "platform/core/Core.h"

namespace engine::ads {

struct AdPanels {
    static GameObject* Banner(Scene& scene);
    static GameObject* FullScreen(Scene& scene, bool video, std::function<void()> close);
    // The video's progress line ("Reward in 3 s", then "Reward earned").
    static void SetVideoClock(GameObject* panel, float ran, float length);
};

}  // namespace engine::ads
