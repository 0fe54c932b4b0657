// What the replay panel asks of the camera director, which sits in a folder the HUD does not
// depend on: the next of the replay's views. The director derives from this small interface, so the
// HUD finds it with an ordinary component lookup. (Opening and looping a replay reach the director
// and the HUD through the race's own hooks, race/RaceHooks.h.)
#pragma once

class ReplayCameraSwitch {
  public:
    virtual ~ReplayCameraSwitch() = default;
    // The replay panel's camera control.
    virtual void SwicthBetweenReplayCameras() = 0;
};
