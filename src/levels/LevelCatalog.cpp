/*
 * Builds the list of level definitions once and hands out a constant reference to it. Build()
 * fills one LevelDef per level, with small helpers for the props, and Levels() keeps the result
 * for the rest of the run. A level's position in the list is its number: LevelChoice stores that
 * number and LevelLoader reads it back as an index, so putting a new level in the middle changes
 * what stored numbers mean. Positions lie on the ground at y = 0, with z running ahead of the
 * default start.
 */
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
    // Walks from z0 and stops at the last cone not past z1, so z1 itself gets one only when the
    // distance is a multiple of `step`: 6 to 28 by 4 gives 6, 10, 14, 18, 22 and 26. The extra
    // 0.01 keeps a final cone that float rounding pushed slightly beyond z1. `step` must be above
    // zero, or the loop does not end.
    for (float z = z0; z <= z1 + 0.01f; z += step) props.push_back(Cone(x, z));
}

std::vector<LevelDef> Build() {
    std::vector<LevelDef> all;
    {
        // Each block starts from a fresh LevelDef, so a field it leaves out takes the header's
        // default (Parking, 0 seconds, a 3.4 m bay, a start at the origin with yaw 0) and nothing
        // carries over from the level before.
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
        // Yaw 90 lays the bay along x, across the lane that leads up along z.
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
        // The two cars stand 3.6 m to either side of the bay's centre: -8 - 3.6 = -11.6 and -8 +
        // 3.6 = -4.4. Moving the bay means moving both.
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
        // Negative z is behind a start with yaw 0, and the bay keeps yaw 0 as well, so the vehicle
        // backs in without turning round.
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
        // Even cones stand at x = -2.5 and odd ones at 2.5, 10 m apart in z: (-2.5, 14), (2.5,
        // 24), (-2.5, 34), (2.5, 44), (-2.5, 54).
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
        // Index 0 is left out to keep the bay at x = 10 free; the cars stand at x = 3.6, 6.8, 13.2
        // and 16.4.
        for (int i : {-2, -1, 1, 2}) d.props.push_back(Car(10 + 3.2f * static_cast<float>(i), -10));
        d.props.push_back(Barrier(10, -15, 90));
        all.push_back(d);
    }
    {
        LevelDef d;
        d.kind = LevelKind::Cargo;
        d.title = "Cargo drop";
        d.goal = "Push both rocks into the yellow cargo bay.";
        d.hint = "Line up behind a rock and push it slowly and straight; back off and line up again.";
        d.minutes = 2;
        d.reward = 300;
        d.xp = 24;
        d.cargo = {{0, 0, 14}, {-6, 0, 26}};
        // At yaw 0 and 16 by 6 m the drop spans x from -11 to 5 and z from 44 to 50, so both
        // rocks, at x = 0 and x = -6, reach it when pushed straight ahead.
        d.drop = {{-3, 0, 47}, 0};
        d.dropSize = {16, 3, 6};
        all.push_back(d);
    }
    {
        LevelDef d;
        d.kind = LevelKind::Trailer;
        d.title = "Hook up";
        d.goal = "Back onto the trailer behind you, then take it to the destination.";
        d.hint = "Reverse slowly until the tow ball meets the trailer's hitch; the destination then shows.";
        d.minutes = 2;
        d.reward = 340;
        d.xp = 26;
        d.trailer = {{0, 0, -9.5f}, 0};
        d.destination = {{0, 0, 50}, 0};
        d.destinationSize = {9, 3, 12};
        all.push_back(d);
    }
    {
        LevelDef d;
        d.kind = LevelKind::Checkpoints;
        d.title = "Gate run";
        d.goal = "Drive through the five gates in order; the arrow shows the next.";
        d.hint = "Only the next gate stands; the arrow over the roof points at it.";
        d.minutes = 1;
        d.seconds = 30;
        d.reward = 360;
        d.xp = 28;
        // List order is driving order, and the last entry finishes the level. The yaw is the way
        // through the gate: 0 along +z, 90 along +x, 180 along -z, 270 along -x.
        d.gates = {
            {{0, 0, 30}, 0}, {{20, 0, 55}, 90}, {{45, 0, 35}, 180}, {{40, 0, 5}, 180}, {{15, 0, -15}, 270}};
        all.push_back(d);
    }
    {
        LevelDef d;
        d.kind = LevelKind::Trailer;
        d.title = "Round the corner";
        d.goal = "Couple the trailer and bring it round to the destination on the right.";
        d.hint = "Take the corner wide: the trailer cuts inside.";
        d.minutes = 2;
        d.reward = 400;
        d.xp = 30;
        d.trailer = {{0, 0, -9.5f}, 0};
        d.destination = {{40, 0, 45}, 90};
        d.destinationSize = {9, 3, 12};
        d.props.push_back(Barrier(10, 20, 0));
        d.props.push_back(Barrier(10, 28, 0));
        all.push_back(d);
    }
    {
        LevelDef d;
        d.kind = LevelKind::Checkpoints;
        d.title = "Long chain";
        d.goal = "Eight gates, one after another, against the clock.";
        d.hint = "Keep your speed between gates and brake before the turns.";
        d.minutes = 1;
        d.seconds = 40;
        d.reward = 450;
        d.xp = 34;
        d.gateWidth = 7;
        d.gates = {{{0, 0, 35}, 0},     {{-25, 0, 70}, 270}, {{-60, 0, 60}, 180}, {{-60, 0, 20}, 180},
                   {{-30, 0, -10}, 90}, {{10, 0, -30}, 90},  {{45, 0, -5}, 0},    {{50, 0, 40}, 0}};
        all.push_back(d);
    }
    {
        LevelDef d;
        d.kind = LevelKind::Race;
        d.title = "Race to the line";
        d.goal = "Beat the five rivals to the finish at the far end of the yard.";
        d.hint = "Wait for GO!, then flat out; do not hit the rivals.";
        d.minutes = 1;
        d.seconds = 30;
        d.reward = 600;
        d.xp = 40;
        d.start = {0, 0, -100};
        d.finish = {{0, 0, 100}, 0};
        // Entry i pairs with entry i of rivalSpeeds. The lane at x = 0 stays free for the player,
        // and BuildRace takes at most five entries.
        d.rivals = {{{-12, 0, -100}, 0},
                    {{-6, 0, -104}, 0},
                    {{6, 0, -104}, 0},
                    {{12, 0, -100}, 0},
                    {{18, 0, -106}, 0}};
        d.rivalSpeeds = {52, 55, 50, 54, 48};
        d.props.push_back(Barrier(-20, 0, 0));
        d.props.push_back(Barrier(20, 0, 0));
        all.push_back(d);
    }
    return all;
}

}  // namespace

const std::vector<LevelDef>& Levels() {
    // Built on the first call and kept unchanged, so references to its entries stay valid between
    // calls.
    static const std::vector<LevelDef> all = Build();
    return all;
}

int LevelCount() {
    // Entry 0 is the practice bay, so the 13 entries give 12 numbered levels.
    return static_cast<int>(Levels().size()) - 1;
}

}  // namespace levels
