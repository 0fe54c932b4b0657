// The engine core in one include: objects, components, transforms, scenes, time, routines, log,
// reflection, layers and the frame loop.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
