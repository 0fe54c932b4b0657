#include "levels/LevelCatalog.h"

namespace levels {

namespace {

using Kind = LevelProp::Kind;

LevelProp Cone(float x, float z) {
    return {Kind::Cone, {x, 0, z}, 0};
}
LevelProp Car(float x, float z, float yaw = 0) {
    return {Kind::ParkedCar, {x, 0, z}, yaw};
}
LevelProp Barrier(float x, float z, float yaw = 0) {
    return {Kind::Barrier, {x, 0, z}, yaw};
}

// A row of cones from (x, z0) to (x, z1), one every `step` metres.
void ConeLine(std::vector<LevelProp>& props, float x, float z0, float z1, float step = 4) {
    for (float z = z0; z <= z1 + 0.01f; z += step) props.push_back(Cone(x, z));
}

std::vector<LevelDef> Build() {
    std::vector<LevelDef> all;
    {
        LevelDef d;
        d.title = "Practice";
        d.goal = "Drive into the bay ahead and stop inside its lines.";
        d.hint = "Throttle to move, let go and brake to stop. Stand still inside the lines for a second.";
        d.minutes = 3;
        d.reward = 20;
        d.xp = 2;
        d.bay = {0, 0, 24};
        d.bayWidth = 4.2f;
        all.push_back(d);
    }
    {
        LevelDef d;
        d.title = "First bay";
        d.goal = "Follow the cones and park in the bay at the end of the lane.";
        d.hint = "Keep between the cones; slow down before the bay.";
        d.minutes = 1;
        d.seconds = 30;
        d.reward = 100;
        d.xp = 10;
        d.bay = {0, 0, 34};
        ConeLine(d.props, -3.2f, 6, 28);
        ConeLine(d.props, 3.2f, 6, 28);
        all.push_back(d);
    }
    {
        LevelDef d;
        d.title = "Turn in";
        d.goal = "Turn right at the end of the lane and park across.";
        d.hint = "Go wide before the turn; the bay lies across your way.";
        d.minutes = 1;
        d.seconds = 20;
        d.reward = 120;
        d.xp = 12;
        d.bay = {16, 0, 36};
        d.bayYaw = 90;
        ConeLine(d.props, -3.5f, 6, 40);
        d.props.push_back(Barrier(6, 44, 90));
        d.props.push_back(Barrier(16, 41.5f, 90));
        all.push_back(d);
    }
    {
        LevelDef d;
        d.title = "Between two cars";
        d.goal = "Park in the gap between the two parked cars.";
        d.hint = "Line up early and drive straight in.";
        d.minutes = 1;
        d.seconds = 10;
        d.reward = 150;
        d.xp = 14;
        d.bay = {-8, 0, 36};
        d.props.push_back(Car(-11.6f, 36));
        d.props.push_back(Car(-4.4f, 36));
        d.props.push_back(Barrier(-8, 41, 90));
        all.push_back(d);
    }
    {
        LevelDef d;
        d.title = "Back in";
        d.goal = "Reverse into the bay behind you.";
        d.hint = "Hold Down (or pick reverse and hold the throttle); steer the tail into the bay.";
        d.minutes = 1;
        d.reward = 180;
        d.xp = 16;
        d.bay = {0, 0, -16};
        d.props.push_back(Car(-3.6f, -16));
        d.props.push_back(Car(3.6f, -16));
        d.props.push_back(Barrier(0, -21, 90));
        all.push_back(d);
    }
    {
        LevelDef d;
        d.title = "Slalom";
        d.goal = "Weave through the cones, then park at the far end.";
        d.hint = "Slow and steady: every cone you touch counts as a bump.";
        d.minutes = 1;
        d.seconds = 15;
        d.reward = 220;
        d.xp = 18;
        for (int i = 0; i < 5; ++i) d.props.push_back(Cone(i % 2 ? 2.5f : -2.5f, 14.0f + 10.0f * i));
        d.bay = {0, 0, 72};
        d.props.push_back(Barrier(0, 77, 90));
        all.push_back(d);
    }
    {
        LevelDef d;
        d.title = "Tight row";
        d.goal = "Turn round and take the free bay in the row of cars.";
        d.hint = "The bay is behind you, facing the other way.";
        d.minutes = 1;
        d.reward = 260;
        d.xp = 20;
        d.bayWidth = 3.0f;
        d.bay = {10, 0, -10};
        d.bayYaw = 180;
        for (int i : {-2, -1, 1, 2}) d.props.push_back(Car(10 + 3.2f * static_cast<float>(i), -10));
        d.props.push_back(Barrier(10, -15, 90));
        all.push_back(d);
    }
    return all;
}

}  // namespace

const std::vector<LevelDef>& Levels() {
    static const std::vector<LevelDef> all = Build();
    return all;
}

int LevelCount() {
    return static_cast<int>(Levels().size()) - 1;
}

}  // namespace levels
