/*
 * Connects the screen manager to the iOS shell through one shared record of screen values.
 * Requests write the wanted size and orientation into it, UpdateScreenFromView writes back what
 * the view really has, and the getters read the result. FitRequestedSizeToOrientation runs after
 * changes on either side, so that the wanted size has the shape of the orientation. The file also
 * owns the single manager instance, which InitScreenManager must make before GetScreenManager is
 * used.
 */
#include "Runtime/Settings/ScreenManagerIPhone.h"

#include <utility>

#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/Settings/SettingsLimits.h"
#include "Runtime/Settings/CameraAspectUpdate.h"

namespace
{
// Lives apart from the manager, so the free functions that touch only this record also work before
// the manager is made and after it is released.
SharedScreenState s_SharedScreenState;
ScreenManager* s_ScreenManager = nullptr;

// kOrientationUnknown and kAutoRotation are neither portrait nor landscape, so they never cause a
// swap of the requested size.
constexpr bool IsPortrait(int orientation) { return orientation == kPortrait || orientation == kPortraitUpsideDown; }
constexpr bool IsLandscape(int orientation) { return orientation == kLandscapeLeft || orientation == kLandscapeRight; }
}

SharedScreenState& GetSharedScreenState() { return s_SharedScreenState; }

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    // The base fields make ApplyRequestedResolution see a request and are cleared by it; the size
    // in the shared record stays for later view updates.
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    s_SharedScreenState.requestedWidth = width;
    s_SharedScreenState.requestedHeight = height;
    // A request for 800 by 600 in portrait becomes 600 by 800 in the record, while the base fields
    // keep 800 by 600.
    FitRequestedSizeToOrientation(GetOrientationToApply());
}

// The shell realises the requested size from the shared record.
bool ScreenManagerIPhone::ApplyResolution(int, int, bool, int) { return true; }

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{s_SharedScreenState.screenWidth, s_SharedScreenState.screenHeight, kScreenRefreshRate};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return UIApplication::sharedApplication().isIdleTimerDisabled() ? -1 : kIdleTimerSleepTimeout;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    // Only -1 disables the idle timer. Other timeouts turn it on and are not remembered.
    UIApplication::sharedApplication().setIdleTimerDisabled(timeout == -1);
}

int ScreenManagerIPhone::GetWidth() const { return s_SharedScreenState.screenWidth; }
int ScreenManagerIPhone::GetHeight() const { return s_SharedScreenState.screenHeight; }
float ScreenManagerIPhone::GetDPI() const { return GetScreenDPI(); }

void ScreenManagerIPhone::SetRequestedOrientation(int orientation)
{
    ScreenManager::SetRequestedOrientation(orientation);
    s_SharedScreenState.requestedOrientation = orientation;
    s_SharedScreenState.autorotationRequested = orientation == kAutoRotation;
    s_SharedScreenState.orientationRequestPending = true;
    FitRequestedSizeToOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const { return s_SharedScreenState.currentOrientation; }

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintConsoleMessage("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void FitRequestedSizeToOrientation(int orientation)
{
    SharedScreenState& state = s_SharedScreenState;
    // A side of zero or less means no requested size, and half a request must not be swapped.
    if (state.requestedWidth <= 0 || state.requestedHeight <= 0)
        return;
    const bool tooWide = IsPortrait(orientation) && state.requestedHeight < state.requestedWidth;
    const bool tooHigh = IsLandscape(orientation) && state.requestedWidth < state.requestedHeight;
    if (tooWide || tooHigh)
        std::swap(state.requestedWidth, state.requestedHeight);
}

int UpdateScreenFromView(int viewWidth, int viewHeight, int orientation)
{
    SharedScreenState& state = s_SharedScreenState;
    state.currentOrientation = orientation;
    // Without a known orientation the screen size stays as it was.
    if (orientation == kOrientationUnknown)
        return kOrientationUnknown;
    // A view whose shape contradicts the orientation is a quarter turn on:
    // 1 -> 3 -> 2 -> 4 -> 1.
    if (viewHeight < viewWidth && IsPortrait(orientation))
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (viewWidth < viewHeight && IsLandscape(orientation))
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    state.currentOrientation = orientation;
    // Needs the corrected orientation and must run before the size is read below. A 1024 by 768
    // view reported as portrait becomes landscape left, and a requested 600 by 800 becomes a
    // screen of 800 by 600.
    FitRequestedSizeToOrientation(orientation);
    state.screenWidth = state.requestedWidth > 0 ? state.requestedWidth : viewWidth;
    state.screenHeight = state.requestedHeight > 0 ? state.requestedHeight : viewHeight;
    return state.currentOrientation;
}

int GetOrientationToApply()
{
    return s_SharedScreenState.orientationRequestPending ? s_SharedScreenState.requestedOrientation : s_SharedScreenState.currentOrientation;
}

void SetScreenSize(int width, int height)
{
    s_SharedScreenState.screenWidth = width;
    s_SharedScreenState.screenHeight = height;
    // Runs once both sides are stored, so the cameras do not see a half-changed size.
    UpdateCameraAspectsForScreenSize();
}

bool IsOrientationRequestPending() { return s_SharedScreenState.orientationRequestPending; }
bool IsAutorotationRequested() { return s_SharedScreenState.autorotationRequested; }

void ClearOrientationRequest()
{
    // The autorotation flag is left alone, so IsAutorotationRequested still answers for the last
    // request.
    s_SharedScreenState.orientationRequestPending = false;
    s_SharedScreenState.requestedOrientation = kOrientationUnknown;
}

bool IsOrientationEnabled(int orientation)
{
    // The range check also protects the shift in OrientationBit, which would be by -1 for
    // orientation 0.
    if (orientation < kPortrait || orientation > kLandscapeRight || s_ScreenManager == nullptr)
        return false;
    return (OrientationBit(orientation) & s_ScreenManager->GetEnabledOrientations()) != 0;
}

void GetWantedSurfaceSize(int& width, int& height)
{
    const SharedScreenState& state = s_SharedScreenState;
    width = state.requestedWidth > 0 ? state.requestedWidth : state.screenWidth;
    height = state.requestedHeight > 0 ? state.requestedHeight : state.screenHeight;
}

ScreenManager& GetScreenManager()
{
    AssertMsg(s_ScreenManager != nullptr, "the screen manager is not made yet");
    return *s_ScreenManager;
}

// Null before InitScreenManager and after ReleaseScreenManager, for callers that can do without a
// screen.
ScreenManager* GetScreenManagerPtr() { return s_ScreenManager; }

void InitScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = KESTU_NEW(ScreenManagerIPhone, kMemManager)();
}

void ReleaseScreenManager()
{
    // The destructor looks up and destroys the blit texture, so the object system must still be
    // running here.
    KESTU_DELETE(s_ScreenManager, kMemManager);
    // Lets a later InitScreenManager make a new manager.
    s_ScreenManager = nullptr;
}
