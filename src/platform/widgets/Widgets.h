// Widgets: the screen-space interface toolkit. A Canvas scales a layout made at a reference
// resolution to the screen; RectTransforms anchor widgets inside their parents; Images and Texts
// draw; Buttons, Toggles, Sliders, Dropdowns and InputFields react to fingers and the mouse
// through the EventSystem. Panels are shown and hidden with SetActive. The renderer draws the
// tree through UiDraw when windowed; headless runs keep the whole tree and its state.
#pragma once

#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Dropdown.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/PointerEvents.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Toggle.h"
#include "platform/widgets/UiEvent.h"
