/*
 * Quits the game or opens its store page, reading the link from the settings file at each press.
 */
#include "menu/giris.h"

#include "menu/ServiceSettings.h"

ENGINE_REGISTER_COMPONENT(giris)

void giris::exitt() {
    engine::Application::Quit();
}

void giris::rate() {
    // Load gives an empty link for a missing or broken file too, so one check covers these cases.
    std::string link = menu::ServiceSettings::Load().storeLink;
    if (link.empty()) {
        engine::Log::Warning("No store link is set: nothing to rate");
        return;
    }
    engine::Application::OpenURL(link);
}
