// Scene files name the progress components; each must be creatable under its scene name.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "progress/Statistics.h"

TEST(ProgressComponents, AreKnownByTheirSceneNames) {
    for (const char* name :
         {"Vorn.Statistics", "Vorn.Checkpoint", "WaypointCircuit", "ProgressTracker", "RankManager",
          "Brakezone", "CheckpointContainer", "SpawnpointContainer", "TimeTrialConfig", "FinishLine"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::ComponentRegistry::Has(name));
        auto c = engine::ComponentRegistry::Create(name);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->TypeName(), name);
    }
}
