#pragma once
#include <cstdint>

// Per display, the time the text cursor's blinking counts from: text editing
// resets it so a moved cursor shows at once. 0 until set; a display outside
// 0..7 reads 0 and ignores a set. Main thread.
float GetCursorFlashOffset(int32_t display);
void SetCursorFlashOffset(int32_t display, float time);
