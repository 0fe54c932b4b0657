/*
 * Passes its racer's collisions on to the current RaceTelemetry, and ignores them while there is
 * none.
 */
#include "telemetry/TelemetryProbe.h"

#include "telemetry/RaceTelemetry.h"

ENGINE_REGISTER_COMPONENT(TelemetryProbe)

void TelemetryProbe::OnCollisionEnter(const engine::Collision& collision) {
    if (RaceTelemetry* recorder = RaceTelemetry::instance.get())
        recorder->RecordCollision(*gameObject(), collision);
}
