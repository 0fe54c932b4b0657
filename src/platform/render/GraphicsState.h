// Switches that change how the renderer draws from the moment they are set.
#pragma once

namespace engine {

class GraphicsState {
  public:
    // Swaps front and back faces: a mirrored view (reflection matrix) turns the winding over.
    static bool invertCulling;
};

}  // namespace engine
