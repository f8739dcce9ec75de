#pragma once
#include <cstdint>

namespace UI
{
// The display a screen-space canvas sizes itself to and draws on: its own
// rendering size for an index the device has besides the main one, else
// the screen's. A negative index (a corrupt signed byte) counts as one the
// device does not have and never reaches the display lookup.
bool IsSecondaryDisplay(int32_t display);
void GetCanvasDisplaySize(int32_t display, int32_t& width, int32_t& height);
} // namespace UI
