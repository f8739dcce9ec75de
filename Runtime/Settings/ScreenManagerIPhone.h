#pragma once
#include <cstdint>

#include "Runtime/Settings/ScreenManager.h"

// The screen values the shell and the engine share: the shell reports the
// view's size and orientation into it and reads the requests out of it. One
// instance; main thread, no locks.
struct SharedScreenState
{
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // The orientation the shell last reported, corrected to the view's shape.
    int32_t currentOrientation = kOrientationUnknown;
    // -1 or 0: none.
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t requestedOrientation = kOrientationUnknown;
    bool orientationRequestPending = false;
    bool autorotationRequested = false;
};

SharedScreenState& GetSharedScreenState();

// This platform's screen manager: size and orientation come from the shared
// record, and the shell realises requested sizes from it.
class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate) override;
    bool ApplyResolution(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override;
    // 15 while the system idle timer runs, -1 (never sleep) while it is off.
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void SetRequestedOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Only the shell sets the current orientation here; reported, ignored.
    void SetScreenOrientation(int orientation) override;
};

// Shell side of the shared record.

// The shell's view changed size or orientation: stores the orientation,
// corrected to the view's shape, and the screen size; returns the orientation.
int UpdateScreenFromView(int viewWidth, int viewHeight, int orientation);
// The pending requested orientation, else the current one.
int GetOrientationToApply();
// The drawing surface was made anew with this size; cameras follow it.
void SetScreenSize(int width, int height);
bool IsOrientationRequestPending();
bool IsAutorotationRequested();
void ClearOrientationRequest();
bool IsOrientationEnabled(int orientation);
// Requested width and height where above 0, else the screen's.
void GetWantedSurfaceSize(int& width, int& height);
// Swaps a requested size that does not fit the orientation's shape.
void FitRequestedSizeToOrientation(int orientation);
