/*
 * Supplies the platform-independent half of the screen: pending resolution requests, cursor and
 * orientation state, and a texture made on demand. A resolution change has two steps:
 * RequestResolution only records the wanted values, and a later ApplyRequestedResolution fills the
 * gaps from the current screen, passes the result to the virtual ApplyResolution and clears the
 * record. Many of the virtual methods here are neutral defaults that do nothing or return a fixed
 * value, so a platform subclass overrides just what it can really do.
 */
#include "Runtime/Settings/ScreenManager.h"

#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/SettingsLimits.h"

namespace
{
// Marks a request field as not set. Fullscreen therefore needs three values: 1, 0 and this one.
constexpr int32_t kKeep = -1;
constexpr int kCursorLocked = 1;
// Awake mode of objects the engine makes itself.
constexpr int kAwakeModeCreatedByEngine = 4;

// The texture object is made, registered, reset and awakened like any
// object the engine makes for itself.
Object* CreateLowerResBlitTexture()
{
    Object* texture = Object::CreateFromType(&NativeType::LowerResBlitTexture, kInstanceIDNone, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kAwakeModeCreatedByEngine);
    return texture;
}
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(kKeep),
      m_RequestedHeight(kKeep),
      m_RequestedFullscreen(kKeep),
      m_RequestedRefreshRate(kKeep),
      m_ShowCursor(true),
      m_AllowCursorLock(true),
      m_CursorInsideWindow(false),
      m_IsFullscreen(false),
      m_EnabledOrientations(0),
      m_ScreenOrientation(kPortrait),
      m_RequestedOrientation(kOrientationUnknown),
      m_LowerResBlitTexture(kInstanceIDNone)
{
}

ScreenManager::~ScreenManager()
{
    // The texture is held by instance ID and not by pointer, so the lookup decides whether there
    // is still an object to destroy.
    if (Object* texture = Object::IDToPointer(m_LowerResBlitTexture))
        Object::DestroyObjectImmediately(texture);
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    // Overwrites whatever was pending, so of several requests before the next apply the last one
    // wins.
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == kKeep && m_RequestedHeight == kKeep && m_RequestedFullscreen == kKeep && m_RequestedRefreshRate == kKeep)
        return false;
    // Each field falls back on its own: a pending width of 800 with no pending height on a 1024 by
    // 768 screen applies 800 by 768.
    const int width = m_RequestedWidth != kKeep ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != kKeep ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != kKeep ? m_RequestedFullscreen == 1 : IsFullscreen();
    const int refreshRate = m_RequestedRefreshRate != kKeep ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    ApplyResolution(width, height, fullscreen, refreshRate);
    // Cleared after ApplyResolution returns, so a request made from inside that call is dropped as
    // well. The true below means that a request was consumed, whatever ApplyResolution answered.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = kKeep;
    return true;
}

bool ScreenManager::ApplyResolution(int, int, bool, int) { return false; }
void ScreenManager::SelectDisplay(int) {}
void ScreenManager::GetResolutions(dynamic_array<Resolution>& resolutions) const { resolutions.clear(); }
// Goes through the virtual call, so an override of GetCurrentResolution changes this answer too.
Resolution ScreenManager::GetDisplayResolution() const { return GetCurrentResolution(); }
Resolution ScreenManager::GetCurrentResolution() const { return Resolution{GetWidth(), GetHeight(), 0}; }
bool ScreenManager::GetShowCursor() const { return true; }
void ScreenManager::SetShowCursor(bool) {}
int ScreenManager::GetLockState() const { return 0; }
void ScreenManager::SetLockState(int) {}
bool ScreenManager::GetAllowWindowResize() const { return true; }
void ScreenManager::SetAllowWindowResize(bool) {}
int ScreenManager::GetSleepTimeout() const { return -1; }
void ScreenManager::SetSleepTimeout(int) {}
bool ScreenManager::GetAllowFullscreenSwitch() const { return true; }
void ScreenManager::SetAllowFullscreenSwitch(bool) {}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    // SetShowCursor is virtual and an override may write m_ShowCursor, so the preference is saved
    // here and put back afterwards. With a locked cursor the call below passes false, yet a
    // preference of true survives.
    const bool storedPreference = m_ShowCursor;
    SetShowCursor(GetShowCursor() && GetLockState() != kCursorLocked);
    m_ShowCursor = storedPreference;
}

void ScreenManager::RequestCurrentResolution()
{
    const Resolution current = GetCurrentResolution();
    const int width = m_RequestedWidth != kKeep ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != kKeep ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != kKeep ? m_RequestedFullscreen == 1 : IsFullscreen();
    const int refreshRate = m_RequestedRefreshRate != kKeep ? m_RequestedRefreshRate : current.refreshRate;
    // Fills all four fields, so the next ApplyRequestedResolution has work to do even when the
    // size is unchanged. SetVSyncCount in the quality settings relies on this. A value that was
    // already pending is kept and not replaced by the current one.
    RequestResolution(width, height, fullscreen, refreshRate);
}

float ScreenManager::GetDPI() const { return 0.0f; }
bool ScreenManager::IsStereoDisplay() const { return false; }
bool ScreenManager::IsHighDynamicRangeDisplay() const { return false; }
void ScreenManager::SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
int ScreenManager::GetScreenOrientation() const { return m_ScreenOrientation; }
void ScreenManager::SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }

void ScreenManager::SetOrientationEnabled(int32_t orientationBit, bool enabled)
{
    // Takes a mask bit, not an orientation number: kLandscapeLeft is 3 and would set both portrait
    // bits, while OrientationBit(kLandscapeLeft) is 4.
    if (enabled)
        m_EnabledOrientations |= orientationBit;
    else
        m_EnabledOrientations &= ~orientationBit;
    // Comes after the mask change, so that a rotation check started here finds the new mask.
    UIViewController::attemptRotationToDeviceOrientation();
}

void ScreenManager::ReleaseDisplayResources() {}

Rectf ScreenManager::GetDisplayRect(int displayIndex) const
{
    if (displayIndex == 0)
        return Rectf(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    int width = 0;
    int height = 0;
    GetDisplayRenderingSize(displayIndex, width, height);
    return Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Only a ban acts on the lock state; allowing the lock again does not restore an earlier one.
    if (!allow)
        SetLockState(0);
}

Object* ScreenManager::GetLowerResBlitTexture()
{
    // If the lookup finds nothing, because no texture was made yet or the old one is gone, a new
    // one is made. A failed creation leaves the ID alone, so the next call tries again.
    if (Object* texture = Object::IDToPointer(m_LowerResBlitTexture))
        return texture;
    Object* texture = CreateLowerResBlitTexture();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kLowerResBlitTextureHideFlags);
    m_LowerResBlitTexture = texture->GetInstanceID();
    return texture;
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    const PlayerSettings& settings = GetPlayerSettings();
    // Flags that are off clear their bits, so the four calls replace earlier choices. Portrait and
    // landscape left alone give 1 | 4 = 5.
    SetOrientationEnabled(OrientationBit(kPortrait), settings.allowedAutorotateToPortrait);
    SetOrientationEnabled(OrientationBit(kPortraitUpsideDown), settings.allowedAutorotateToPortraitUpsideDown);
    SetOrientationEnabled(OrientationBit(kLandscapeRight), settings.allowedAutorotateToLandscapeRight);
    SetOrientationEnabled(OrientationBit(kLandscapeLeft), settings.allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int playerSettingsOrientation)
{
    // Player settings number orientations separately from ScreenOrientation, so the values are
    // mapped and not cast.
    switch (playerSettingsOrientation)
    {
        case kPlayerOrientationPortrait: SetRequestedOrientation(kPortrait); break;
        case kPlayerOrientationPortraitUpsideDown: SetRequestedOrientation(kPortraitUpsideDown); break;
        case kPlayerOrientationLandscapeRight: SetRequestedOrientation(kLandscapeRight); break;
        case kPlayerOrientationLandscapeLeft: SetRequestedOrientation(kLandscapeLeft); break;
        // An earlier orientation request stays in force.
        default: break;
    }
}
