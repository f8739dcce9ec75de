#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptValueTypes.h"

namespace KestuEngine::UI
{
// The rendering size of the display a canvas targets: the screen's for
// display 0 or one the engine does not list, else that display's own.
Vector2_t TargetDisplayRenderingSize(int32_t displayIndex);
}
