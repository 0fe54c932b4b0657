#include "menu/VehicleCatalog.h"

#include "car/CarBuilder.h"
#include "platform/store/Preferences.h"
#include "vehicle/BikeBuilder.h"

namespace menu {

namespace {
// The first bike is everyone's; the quicker ones cost more.
int PriceOf(size_t index, const BikeVariant& bike) {
    if (index == 0) return 0;
    return bike.topSpeed > 160 ? 60000 : 35000;
}
}  // namespace

std::vector<VehicleEntry> VehicleCatalog::List() {
    std::vector<VehicleEntry> out;
    const auto& bikes = BikeVariants();
    for (size_t i = 0; i < bikes.size(); ++i)
        out.push_back({bikes[i].name, PriceOf(i, bikes[i]), bikes[i].topSpeed});
    // The four-wheeled racers after the bikes (their top speed is in m/s).
    const auto& cars = CarVariants();
    for (size_t i = 0; i < cars.size(); ++i)
        out.push_back({cars[i].name, 45000 + 25000 * static_cast<int>(i), cars[i].topSpeed * 2.237f, true});
    return out;
}

bool VehicleCatalog::IsUnlocked(const VehicleEntry& v) {
    return v.price <= 0 || engine::Preferences::GetInt(UnlockKey(v)) == 1;
}

}  // namespace menu
