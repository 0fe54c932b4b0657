/*
 * Registers the component; the mirror's work is done in PlanarReflection.
 */
#include "camera/MirrorReflection.h"

ENGINE_REGISTER_COMPONENT(MirrorReflection)
