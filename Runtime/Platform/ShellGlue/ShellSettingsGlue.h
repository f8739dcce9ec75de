#pragma once
#include <cstdint>

// The player and quality settings the shell reads, each with the answer it
// needs. Without player settings every reader answers the settings'
// defaults of 0 and false. Main thread.

bool GetUseOSAutorotation();
// Samples a second; 0 keeps the accelerometer off.
int32_t GetAccelerometerFrequency();
// 0 and 1 pause the player when the application resigns; 2 and more keep it running.
int32_t GetAppInBackgroundBehavior();
bool GetDisableDepthAndStencilBuffers();
// The target frame rate the display link runs at: 30 for a rate of 0 or
// less (none set, or no limit), 60 for one above 60.
int32_t GetDisplayLinkFrameRate();
// The current quality level's anti-aliasing (the default without quality
// settings or with a current level that is not one of them), clamped to 0..4.
int32_t GetSurfaceAntiAliasing(int32_t defaultValue = 0);
bool IsLinearColorSpace();
