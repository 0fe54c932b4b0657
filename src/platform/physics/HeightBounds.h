// The highest post of a height field over blocks of its cells. Internal to platform/physics.
//
// Bullet walks a height field's triangles for every ray and every sweep that reaches its bounds,
// and a race track's field reaches everywhere: each wheel's ray down onto the road, which lies just
// above the field, walks the cells under it after the road has already been hit. A ray or a box
// that stays clear above every post of the cells under it cannot touch a triangle there (each lies
// between its posts' heights), so the walk would find nothing and is left out.
#pragma once

#include <vector>

#include <LinearMath/btTransform.h>

namespace engine {

class HeightBounds {
  public:
    // `heights`: resolution x resolution posts, row by row along z, spaced cellX and cellZ apart;
    // the field's shape is centred on its posts' range middle (as Bullet's height field is).
    void Build(const std::vector<float>& heights, int resolution, float cellX, float cellZ, float minH,
               float maxH);

    // The world box lo..hi lies clear above the field, whose object sits at `pose`, everywhere
    // over the box's cells. False whenever that is not sure (a turned field, outside the grid).
    bool Above(const btTransform& pose, const btVector3& lo, const btVector3& hi) const;
    // The same for the segment from..to.
    bool Above(const btTransform& pose, const btVector3& from, const btVector3& to, float fraction) const;

  private:
    static constexpr int kBlockCells = 4;
    // Height left between a box and the highest post under it, for rounding in Bullet's tests.
    static constexpr float kClearance = 0.05f;
    int blocksX_ = 0, blocksZ_ = 0, cells_ = 0;
    float cellX_ = 1, cellZ_ = 1, middle_ = 0;
    std::vector<float> highest_;  // per block, row by row along z: its highest post, corners included
};

}  // namespace engine
