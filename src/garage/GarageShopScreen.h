// The garage's customisation screen: a column of families on the left, the four variants of the
// chosen family on the right (price, lock), the shop window that buys a locked variant and the
// offer window that opens when the wallet is short.
#pragma once

#include "garage/T_Money.h"
#include "menu/MenuWidgets.h"
#include "platform/core/Core.h"

namespace garage {

inline constexpr int kVariantPrices[] = {0, 1500, 3000, 6000};

// Builds the screen on `canvas` with its shop and the seven selection components on `manager`.
void BuildGarageShop(menu::MenuWidgets& w, engine::GameObject* canvas, engine::GameObject* manager,
                     T_Money& wallet);

// Runs every family's UpdateLocks (after the bike on the turntable changed).
void RefreshLocks(engine::Scene& scene);

}  // namespace garage
