/*
 * Exposes a racer's two names to reflection under their field names.
 */
#include "race/RaceEntrant.h"

namespace Vorn {

void RacerDetails::Reflect(engine::Reflector& r) {
    engine::Field(r, "racerName", racerName);
    engine::Field(r, "vehicleName", vehicleName);
}

}  // namespace Vorn
