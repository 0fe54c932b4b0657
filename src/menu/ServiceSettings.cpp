/*
 * Turns the services' JSON file into a ServiceSettings value; Load reads the file and Parse does
 * the checking, and both report trouble in the log and return empty settings instead of throwing.
 */
#include "menu/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace menu {

ServiceSettings ServiceSettings::Parse(const std::string& text, const std::string& origin) {
    ServiceSettings s;
    // The last two arguments turn exceptions off, so bad text gives a discarded value, and let the
    // file contain comments.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error(origin + ": not a JSON object");
        return s;
    }
    // The type is checked first because get would throw on, say, a number.
    if (j.contains("storeLink") && j["storeLink"].is_string())
        s.storeLink = j["storeLink"].get<std::string>();
    return s;
}

ServiceSettings ServiceSettings::Load() {
    std::string path = engine::Paths::Asset("settings/services.json");
    bool ok = false;
    std::string text = engine::Paths::ReadFile(path, &ok);
    if (!ok) {
        engine::Log::Error(path + ": cannot be read");
        return {};
    }
    return Parse(text, path);
}

}  // namespace menu
