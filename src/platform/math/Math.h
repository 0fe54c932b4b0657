// The maths of the engine layer: vectors, rotations, matrices, colours, random numbers and noise.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector.h"
