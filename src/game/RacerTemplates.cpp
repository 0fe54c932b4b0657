#include "game/RacerTemplates.h"

#include "camera/CameraMounts.h"
#include "camera/WaypointArrow.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "garage/BikeCustomisation.h"
#include "platform/assets/Resources.h"
#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"
#include "vehicle/BikeBuilder.h"

namespace game {

std::vector<std::string> RacerBikeNames() {
    std::vector<std::string> names;
    for (const BikeVariant& v : BikeVariants()) names.push_back(v.name);
    return names;
}

std::vector<std::string> RacerNamesLike(const std::string& vehicle) {
    return RacerBikeNames();
}

std::string DefaultRacerFor(bool car) {
    return RacerBikeNames().front();
}

namespace {

// The bike's vehicle number: its place in the garage's order.
int BikeNumber(const std::string& name) {
    const auto& bikes = BikeVariants();
    for (size_t i = 0; i < bikes.size(); ++i)
        if (bikes[i].name == name) return static_cast<int>(i);
    return 0;
}

void AddRacerRecord(engine::GameObject& root, const BikeVariant& bike) {
    auto* stats = root.AddComponent<Vorn::Statistics>();
    stats->racerDetails.vehicleName = bike.name;
    root.AddComponent<ProgressTracker>();
}

const bool g_registered = [] {
    for (const BikeVariant& v : BikeVariants()) {
        engine::Resources::RegisterTemplate(kPlayerRacerFolder + v.name,
                                            [name = v.name](engine::GameObject& root) {
                                                const BikeVariant& bike = *FindBikeVariant(name);
                                                BuildMotorbike(root, bike);
                                                // The player's bike wears what the garage fitted.
                                                garage::AddCustomisation(root, BikeNumber(name));
                                                AddRacerRecord(root, bike);
                                                root.AddComponent<PlayerControl>();
                                                Vorn::AddCameraMounts(root);
                                                root.AddComponent<WaypointArrow>();
                                            });
        engine::Resources::RegisterTemplate(
            kOpponentFolder + v.name, [name = v.name](engine::GameObject& root) {
                const BikeVariant& bike = *FindBikeVariant(name);
                BuildMotorbike(root, bike);
                AddRacerRecord(root, bike);
                root.AddComponent<OpponentControl>()->sensorHeight = kSensorHeight;
            });
    }
    return true;
}();

}  // namespace

}  // namespace game
