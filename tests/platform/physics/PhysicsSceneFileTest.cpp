// Physics components written in scene files: settings, nested records and materials by name.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

using namespace engine;

namespace {

// Loads a three-object scene from JSON text, then checks it twice: first by reading values back
// from the components, then by simulating for a second and querying the physics. The collider and
// wheel pointers found in the first half are reused in the second, so the scene must stay loaded
// throughout.
TEST(PhysicsSceneFile, BodiesCollidersAndWheelsLoadTheirSettings) {
    testing_support::HeadlessWorld world;
    LogCapture log;
    // The road's box is 1 high and centred at -0.5, which puts its top face at height 0.
    const char* json = R"({ "objects": [
      { "name": "Gate", "position": [0, 0, 5],
        "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [6, 3, 1] } } ] },
      { "name": "Road", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "fields": { "size": [50, 1, 50], "sharedMaterial": "Asphalt" } } ] },
      { "name": "Bike", "position": [0, 1, 0],
        "components": [ { "type": "Rigidbody", "fields": { "mass": 250, "drag": 0.01, "maxAngularVelocity": 2,
                                                          "constraints": 64 } } ],
        "children": [
          { "name": "Shell", "position": [0, 0.8, 0],
            "components": [ { "type": "BoxCollider", "fields": { "size": [0.4, 0.5, 1.4] } } ] },
          { "name": "Rear", "position": [0, 0.5, -0.7],
            "components": [ { "type": "WheelCollider", "fields": {
                "radius": 0.33, "suspensionDistance": 0.2,
                "suspensionSpring": { "spring": 60000, "damper": 4500, "targetPosition": 0.3 },
                "sidewaysFriction": { "stiffness": 1.5 } } } ] } ] } ] })";
    ASSERT_TRUE(SceneFile::LoadString(world.scene(), json, "physics-test.json"));
    // A true result from the load is not enough here: an error logged along the way also fails the
    // test.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    GameObject* bike = world.scene().Find("Bike");
    ASSERT_TRUE(bike);
    auto* rb = bike->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->mass(), 250);
    EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 2);
    // The file gives this flag as the plain number 64.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationZ);
    auto* rear = world.scene().FindPath("Bike/Rear")->GetComponent<WheelCollider>();
    ASSERT_TRUE(rear);
    EXPECT_FLOAT_EQ(rear->radius, 0.33f);
    EXPECT_FLOAT_EQ(rear->suspensionSpring.spring, 60000);
    EXPECT_FLOAT_EQ(rear->suspensionSpring.targetPosition, 0.3f);
    EXPECT_FLOAT_EQ(rear->sidewaysFriction.stiffness, 1.5f);
    EXPECT_FLOAT_EQ(rear->sidewaysFriction.extremumSlip, 0.2f);  // untouched fields keep their defaults
    auto* road = world.scene().Find("Road")->GetComponent<BoxCollider>();
    ASSERT_TRUE(road->sharedMaterial);
    EXPECT_EQ(road->sharedMaterial->name, "Asphalt");
    // And it works: the wheel stands on the road, the gate is a trigger rays pass through.
    world.Seconds(1);
    WheelHit hit;
    // Rear starts at height 1 + 0.5 = 1.5, out of reach of the road with 0.2 of travel plus 0.33
    // of radius, so the bike has to fall before this can pass.
    ASSERT_TRUE(rear->GetGroundHit(hit));
    EXPECT_EQ(hit.collider.get(), road);
    RaycastHit ray;
    // The gate spans z 4.5 to 5.5 and y -1.5 to 1.5, so a solid one would stop this ray at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, Vector3::forward(), ray, 10));
}

}  // namespace
