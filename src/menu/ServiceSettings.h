// The phone services' settings, one file for all of them (assets/settings/services.json): the
// store page the entry screen's "rate" opens and the advertising placements' unit identifiers.
// Read at each use, so a changed file needs no rebuild.
#pragma once

#include <string>

namespace menu {

struct ServiceSettings {
    std::string storeLink;  // an https address; empty when the file has none
    // Ad-unit identifiers: the interstitial, the banner, and the two rewarded placements (money,
    // finish and time offers share one; the paint and colour offers the other).
    std::string interstitialUnit, bannerUnit, rewardedMoneyUnit, rewardedPaintUnit;

    // A missing or broken file is logged and gives empty settings.
    static ServiceSettings Load();
    static ServiceSettings Parse(const std::string& json, const std::string& origin);
};

}  // namespace menu
