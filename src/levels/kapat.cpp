/*
 * Registers kapat with the engine; its whole behaviour sits inline in the header.
 */
#include "levels/kapat.h"

ENGINE_REGISTER_COMPONENT(kapat)
