// The phone services' settings, one file for all of them (assets/settings/services.json): the
// store page the entry screen's "rate" opens. Read at each use, so a changed file needs no rebuild.
#pragma once

#include <string>

namespace menu {

struct ServiceSettings {
    std::string storeLink;  // an https address; empty when the file has none

    // A missing or broken file is logged and gives empty settings.
    static ServiceSettings Load();
    static ServiceSettings Parse(const std::string& json, const std::string& origin);
};

}  // namespace menu
