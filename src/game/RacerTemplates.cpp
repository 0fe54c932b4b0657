/*
 * Registers a player template and an opponent template for each bike and car variant, as a side
 * effect of a static initialiser, and answers which racer names exist. A template holds just the
 * variant's name; when it runs on an object it looks the variant up, builds the vehicle, then adds
 * the race record and either the player's parts or an AI driver. The name lists are rebuilt from
 * the variant tables on each call, so their order is the tables' order.
 */
#include "game/RacerTemplates.h"

#include "camera/CameraMounts.h"
#include "camera/WaypointArrow.h"
#include "car/CarBuilder.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "drift/DriftPointController.h"
#include "game/AiRiderTuning.h"
#include "game/CarChaseView.h"
#include "garage/BikeCustomisation.h"
#include "garage/CarCustomisation.h"
#include "platform/assets/Resources.h"
#include "platform/render/PartsBatch.h"
#include "progress/ProgressTracker.h"
#include "progress/Statistics.h"
#include "vehicle/BikeBuilder.h"

namespace game {

std::vector<std::string> RacerBikeNames() {
    std::vector<std::string> names;
    for (const BikeVariant& v : BikeVariants()) names.push_back(v.name);
    return names;
}

std::vector<std::string> RacerCarNames() {
    std::vector<std::string> names;
    for (const CarVariant& v : CarVariants()) names.push_back(v.name);
    return names;
}

// A name that FindCarVariant does not find, a misspelt one included, is treated as a bike.
std::vector<std::string> RacerNamesLike(const std::string& vehicle) {
    return FindCarVariant(vehicle) ? RacerCarNames() : RacerBikeNames();
}

// May be called again on the same rider: the height is set again, but a second AiRiderTuning is
// not added. The control must already sit on a game object, because the tuning goes beside it.
void TuneAiRider(OpponentControl& ai) {
    ai.sensorHeight = kSensorHeight;
    if (!ai.GetComponent<AiRiderTuning>()) ai.gameObject()->AddComponent<AiRiderTuning>();
}

// The list for the chosen class must not be empty, because front() has no fallback. The name is
// copied out before the temporary list is destroyed.
std::string DefaultRacerFor(bool car) {
    return car ? RacerCarNames().front() : RacerBikeNames().front();
}

namespace {

// The bike's vehicle number: its place in the garage's order.
int BikeNumber(const std::string& name) {
    const auto& bikes = BikeVariants();
    for (size_t i = 0; i < bikes.size(); ++i)
        if (bikes[i].name == name) return static_cast<int>(i);
    // An unknown name shares number 0 with the first bike.
    return 0;
}

// The car's vehicle number: after the bikes, in the garage's order.
int CarNumber(const std::string& name) {
    const auto& cars = CarVariants();
    // Bikes and cars share one number range: with 5 bikes, the car at index 2 has number 7. An
    // unknown name gets the first car's number.
    for (size_t i = 0; i < cars.size(); ++i)
        if (cars[i].name == name) return static_cast<int>(BikeVariants().size() + i);
    return static_cast<int>(BikeVariants().size());
}

// All four templates call this after the vehicle is built and, for the player, after the garage's
// parts are fitted.
void AddRacerRecord(engine::GameObject& root, const std::string& vehicleName) {
    // A racer's look is final once the race starts: its parts draw as a couple of merged meshes.
    root.AddComponent<engine::PartsBatch>();
    auto* stats = root.AddComponent<Vorn::Statistics>();
    stats->racerDetails.vehicleName = vehicleName;
    root.AddComponent<ProgressTracker>();
}

void AddPlayerParts(engine::GameObject& root) {
    root.AddComponent<PlayerControl>();
    Vorn::AddCameraMounts(root);
    root.AddComponent<WaypointArrow>();
}

// The lambda runs for its registrations, not for its value. It runs during static initialisation,
// so both variant tables must be usable that early.
const bool g_registered = [] {
    for (const BikeVariant& v : BikeVariants()) {
        engine::Resources::RegisterTemplate(kPlayerRacerFolder + v.name,
                                            [name = v.name](engine::GameObject& root) {
                                                // The name is captured by copy because the template
                                                // runs long after the loop has ended. The lookup
                                                // must still find it then, since the result is
                                                // dereferenced directly.
                                                const BikeVariant& bike = *FindBikeVariant(name);
                                                BuildMotorbike(root, bike);
                                                // The player's bike wears what the garage fitted.
                                                garage::AddCustomisation(root, BikeNumber(name));
                                                AddRacerRecord(root, bike.name);
                                                AddPlayerParts(root);
                                            });
        engine::Resources::RegisterTemplate(kOpponentFolder + v.name,
                                            [name = v.name](engine::GameObject& root) {
                                                const BikeVariant& bike = *FindBikeVariant(name);
                                                BuildMotorbike(root, bike);
                                                AddRacerRecord(root, bike.name);
                                                // The control has to be added first, since
                                                // TuneAiRider writes to it and puts the tuning on
                                                // the same object.
                                                TuneAiRider(*root.AddComponent<OpponentControl>());
                                            });
    }
    // Cars score drifts; their AI driver's sensors sit at bonnet height.
    for (const CarVariant& v : CarVariants()) {
        engine::Resources::RegisterTemplate(kPlayerRacerFolder + v.name,
                                            [name = v.name](engine::GameObject& root) {
                                                const CarVariant& car = *FindCarVariant(name);
                                                BuildCar(root, car);
                                                // The player's car wears what the garage fitted.
                                                garage::AddCarCustomisation(root, car, CarNumber(name));
                                                AddRacerRecord(root, name);
                                                root.AddComponent<DriftPointController>();
                                                AddPlayerParts(root);
                                                root.AddComponent<CarChaseView>();
                                            });
        engine::Resources::RegisterTemplate(kOpponentFolder + v.name,
                                            [name = v.name](engine::GameObject& root) {
                                                BuildCar(root, *FindCarVariant(name));
                                                AddRacerRecord(root, name);
                                                root.AddComponent<DriftPointController>();
                                                // Cars get the same kSensorHeight as bikes.
                                                TuneAiRider(*root.AddComponent<OpponentControl>());
                                            });
    }
    return true;
}();

}  // namespace

}  // namespace game
