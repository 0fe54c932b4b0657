/*
 * Maps each item family to its texts and builds from them the preference keys under which
 * ownership and the equipped variant are stored per vehicle.
 */
#include "garage/ItemFamilies.h"

#include "platform/store/Preferences.h"

namespace garage {

// The enum value is the index, so the rows must stay in the order of ItemType; the type in each
// row is not compared.
const ItemFamily& Family(ItemType type) {
    static const ItemFamily families[] = {{ItemType::Ring, "Ring", "RingID", "RIMS"},
                                          {ItemType::Horn, "Horn", "HornID", "HORN"},
                                          {ItemType::Guard, "Guard", "GuardID", "GUARD"},
                                          {ItemType::Roof, "Roof", "RoofID", "SCREEN"},
                                          {ItemType::Exhaust, "Exhaust", "ExhaustID", "EXHAUST"},
                                          {ItemType::Teker, "tekerler", "RingIDteker", "TYRES"},
                                          {ItemType::Sticker, "Stikerler", "RingIDsticker", "STICKER"}};
    return families[static_cast<int>(type)];
}

// The family text keeps the two numbers apart: vehicle 1 with variant 12 cannot collide with
// vehicle 11 with variant 2.
std::string OwnershipKey(ItemType type, int carID, int variant) {
    return std::to_string(carID) + Family(type).owned + std::to_string(variant);
}

std::string EquippedKey(ItemType type, int carID) {
    return std::to_string(carID) + Family(type).equipped;
}

// Only the exact value 3 counts as owned.
bool IsOwned(ItemType type, int carID, int variant) {
    return engine::Preferences::GetInt(OwnershipKey(type, carID, variant)) == 3;
}

int EquippedVariant(ItemType type, int carID) {
    return engine::Preferences::GetInt(EquippedKey(type, carID));
}

}  // namespace garage
