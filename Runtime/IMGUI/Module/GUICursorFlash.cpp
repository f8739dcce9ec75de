/*
 * Holds one time per display in a zero-initialised array; reads and writes both check the index
 * first, so none reaches past its ends.
 */
#include "Runtime/IMGUI/Module/GUICursorFlash.h"

#include "Runtime/Input/InputLimits.h"

namespace
{
float s_FlashOffsets[kGUIDisplayCount] = {};

bool IsDisplay(int32_t display) { return display >= 0 && display < kGUIDisplayCount; }
}

float GetCursorFlashOffset(int32_t display) { return IsDisplay(display) ? s_FlashOffsets[display] : 0.0f; }

void SetCursorFlashOffset(int32_t display, float time)
{
    if (IsDisplay(display))
        s_FlashOffsets[display] = time;
}
