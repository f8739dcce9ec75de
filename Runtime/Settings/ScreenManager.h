#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;

// Orientation numbers shared by the shell and the screen manager.
enum ScreenOrientation : int32_t
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5, // a request only
};

// Bits of the enabled-orientation mask: orientation o is bit 1 << (o - 1).
constexpr int32_t OrientationBit(int32_t orientation) { return 1 << (orientation - 1); }

struct Resolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

// The engine's one view of the screen: size, DPI, orientations, resolution
// requests, sleep timeout and cursor state. A plain polymorphic class; the
// platform's subclass keeps the screen values where the shell can reach them.
// Main thread.
class ScreenManager
{
public:
    ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The virtual operations, in slot order.
    virtual ~ScreenManager();
    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // Applies what was requested (-1 keeps a value); false when nothing was.
    virtual bool ApplyRequestedResolution();
    virtual bool ApplyResolution(int width, int height, bool fullscreen, int refreshRate);
    // The frame's render step names each active display before it renders it.
    virtual void SelectDisplay(int displayIndex);
    // No resolutions are offered: the list comes back empty.
    virtual void GetResolutions(dynamic_array<Resolution>& resolutions) const;
    virtual Resolution GetDisplayResolution() const;
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const;
    virtual void SetShowCursor(bool show);
    virtual int GetLockState() const;
    virtual void SetLockState(int lockState);
    // Nothing in the player calls this pair.
    virtual bool GetAllowWindowResize() const;
    virtual void SetAllowWindowResize(bool allow);
    virtual int GetSleepTimeout() const;
    virtual void SetSleepTimeout(int timeout);
    // Nothing in the player calls this pair.
    virtual bool GetAllowFullscreenSwitch() const;
    virtual void SetAllowFullscreenSwitch(bool allow);
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    // Re-applies the cursor visibility without changing the stored preference.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Requests the pending values, or the current ones where none is pending.
    virtual void RequestCurrentResolution();
    virtual float GetDPI() const;
    virtual bool IsFullscreen() const { return m_IsFullscreen; }
    // Whether the screen itself shows stereo images.
    virtual bool IsStereoDisplay() const;
    // Nothing in the player calls this one.
    virtual bool IsHighDynamicRangeDisplay() const;
    virtual void SetRequestedOrientation(int orientation);
    virtual int GetScreenOrientation() const;
    virtual void SetScreenOrientation(int orientation);
    // Sets or clears one bit of the enabled mask, then has the platform
    // re-check the interface rotation.
    virtual void SetOrientationEnabled(int32_t orientationBit, bool enabled);
    // Nothing in the player calls this one.
    virtual void ReleaseDisplayResources();

    // (0, 0, width, height) of a display: the screen for display 0, the
    // shell's record of the display otherwise.
    Rectf GetDisplayRect(int displayIndex) const;
    // False also unlocks the cursor.
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Made on first use and kept; null when no texture class is linked.
    Object* GetLowerResBlitTexture();
    // The four autorotation flags of the player settings.
    void EnableOrientationsFromPlayerSettings();
    // Player-settings orientation 0..3 to a request; any other value requests nothing.
    void RequestDefaultOrientation(int playerSettingsOrientation);

    int32_t GetEnabledOrientations() const { return m_EnabledOrientations; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }
    int32_t GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int32_t GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }

protected:
    int32_t m_RequestedWidth;
    int32_t m_RequestedHeight;
    int32_t m_RequestedFullscreen; // 1 fullscreen, other values windowed, -1 keep
    int32_t m_RequestedRefreshRate;
    bool m_ShowCursor;
    bool m_AllowCursorLock;
    bool m_CursorInsideWindow;
    bool m_IsFullscreen;
    int32_t m_EnabledOrientations;
    int32_t m_ScreenOrientation;
    int32_t m_RequestedOrientation;
    // The texture is an engine object; the screen manager destroys it.
    InstanceID m_LowerResBlitTexture;
};

// Made once while the engine starts without graphics, released at shut-down.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
void InitScreenManager();
void ReleaseScreenManager();
