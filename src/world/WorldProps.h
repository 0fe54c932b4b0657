// The world's trigger props, each built with its components set up, for the free-ride world and
// for the level scenes: a toll gate, the fuel station and its menu, a cargo drop and cargo pieces,
// a trailer and the tow ball that couples it, a delivery destination, a checkpoint chain with the
// direction indicator, the finish of a race against AI vehicles, and the number plate.
//
// Positions stand on the ground (y = 0 is its top); headings are degrees about y, 0 facing north
// (+z). Every builder returns the component a scene configures further.
#pragma once

#include <string>
#include <vector>

#include "garage/T_Money.h"
#include "menu/MenuWidgets.h"
#include "platform/carphysics/Trailer.h"
#include "platform/carphysics/VehicleControl.h"
#include "platform/core/Core.h"
#include "world/CheckpointManager.h"
#include "world/FinishTriggers.h"
#include "world/FlashLight.h"
#include "world/PlateTexts.h"
#include "world/TrailerTriggers.h"
#include "world/Zarn_FuelStation.h"
#include "world/kargo.h"
#include "world/sensorhgs.h"

namespace world {

// An object with a box trigger `size` big, its bottom on the ground at `centre`.
engine::GameObject* TriggerBox(engine::Scene& scene, const std::string& name, engine::Vector3 centre,
                               engine::Vector3 size, float heading, engine::Transform* parent = nullptr);

// A board with `text` on both faces, each reading the right way round from its side; with `posts`
// it stands on two posts down to its parent's ground.
engine::GameObject* SignBoard(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                              engine::Vector3 at, float heading, const std::string& text, float size,
                              engine::Color textColor, engine::Color boardColor, bool posts = true);

// A toll sensor across a road (its x across the road) with its beep and its sign `signHeight` up.
sensorhgs* AddTollSensor(engine::Scene& scene, const std::string& name, engine::Vector3 centre,
                         engine::Vector3 sensorSize, float heading, T_Money* wallet, float signHeight = 6.8f);
// A toll gate across a road: the sensor, two booths and a canopy.
sensorhgs* BuildTollGate(engine::Scene& scene, const std::string& name, engine::Vector3 centre,
                         engine::Vector3 sensorSize, float heading, T_Money* wallet);

// The pumps' volume with the station's component; the menu is hidden until a car drives in.
Zarn_FuelStation* BuildFuelStation(engine::Scene& scene, engine::Vector3 centre, engine::Vector3 size,
                                   float heading, engine::GameObject* fuelMenu);
// The fuel menu on `canvas`, its buttons bound to `station` (set the station's fuelmenu to it).
engine::GameObject* BuildFuelMenu(menu::MenuWidgets& w, engine::GameObject* canvas,
                                  Zarn_FuelStation& station);

// A cargo bay, marked on the ground, counting `pieces` cargo pieces.
kargo* BuildCargoDrop(engine::Scene& scene, engine::Vector3 centre, engine::Vector3 size, float heading,
                      int pieces);
// A cargo piece (tagged "kaya"): a loose rock a vehicle pushes or carries.
engine::GameObject* BuildCargoPiece(engine::Scene& scene, const std::string& name, engine::Vector3 at,
                                    float size = 0.9f);

// A two-wheeled trailer, parked, its hitch at the front; couples to a vehicle's tow ball (AddTowBall).
Trailer* BuildTrailer(engine::Scene& scene, const std::string& name, engine::Vector3 at, float heading);
// The tow ball on `vehicle` (at its towHitch) that couples a trailer when backed onto its hitch.
engine::GameObject* AddTowBall(carphysics::VehicleControl& vehicle);

// The destination a coupled trailer is taken to: a marked area, hidden until sistem shows it.
sistem* BuildDestination(engine::Scene& scene, engine::Vector3 centre, engine::Vector3 size, float heading);

// The direction indicator over the vehicle's roof.
FlashLight* AddFlashLight(engine::GameObject& vehicle, float roofHeight = 1.9f);

struct CheckpointPlace {
    engine::Vector3 centre;
    float heading = 0;  // the way through
};
// Gates to drive through in order, `width` across.
CheckpointManager* BuildCheckpointChain(engine::Scene& scene, const std::vector<CheckpointPlace>& places,
                                        float width);

// A finish line across a road with the volume before it that reveals it (aktifet) and the line
// itself that decides the race (finishai, its `sensor` the line's volume). The finish shows once a
// racer comes near.
finishai* BuildFinishLine(engine::Scene& scene, engine::Vector3 centre, float width, float heading,
                          float revealDistance = 60);

// A parked car (solid, not driven) on `root`, facing along root's forward.
void BuildParkedCar(engine::Scene& scene, engine::GameObject& root);

// The number plate on the back of `vehicle` (`rear` its centre in the vehicle's frame): the plate
// text ("username", plakacek) with the garage name ("profiladi", garajad) on its frame.
garajad* AddNumberPlate(engine::GameObject& vehicle, engine::Vector3 rear);

}  // namespace world
