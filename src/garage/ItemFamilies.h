// The customisation families and their stored keys. V is the vehicle number (`carID`), i a variant:
// ownership is V + stem + i holding 3, the equipped variant V + equipped stem. Variant 0 of every
// family is owned on vehicles 0 to 9 from the first run.
#pragma once

#include <string>

namespace garage {

enum class ItemType { Ring = 0, Horn = 1, Guard = 2, Roof = 3, Exhaust = 4, Teker = 5, Sticker = 6 };

struct ItemFamily {
    ItemType type;
    const char* owned;     // ownership stem
    const char* equipped;  // equipped-variant stem
    const char* title;     // shown in the garage
};

const ItemFamily& Family(ItemType type);

std::string OwnershipKey(ItemType type, int carID, int variant);
std::string EquippedKey(ItemType type, int carID);
bool IsOwned(ItemType type, int carID, int variant);
int EquippedVariant(ItemType type, int carID);

}  // namespace garage
