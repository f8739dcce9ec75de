#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"

// The managed side of a GUI callback: GUI's current skin, GUIUtility's
// control focus, scale, clipboard and exception policy, and the display
// targets of a callback method. Main thread, inside native GUI processing.
namespace KestuEngine
{
struct GUI_t : VurdelObject
{
    struct Statics
    {
        GUISkin_t* s_Skin;  // null until the first callback sets it
    };
};

struct GUIUtility_t : VurdelObject
{
    struct Statics
    {
        int32_t s_ActiveSkinMode;
        int32_t s_ActiveInstanceID;
        VurdelObject* s_TakeCaptureHandler;     // Action, or null
        VurdelObject* s_RemoveCaptureHandler;   // Action, or null
        VurdelObject* s_ProcessEventHandler;    // Func<int, IntPtr, bool>, or null
        VurdelObject* s_EndContainerHandler;    // Func<Exception, bool>, or null
    };
};

struct GUITargetAttribute_t : VurdelObject
{
    int32_t displayMask;
};

struct GUIExitException_t : VurdelException
{
};

GUISkin_t* GUI_get_skin();
void GUI_set_skin(GUISkin_t* value);
void GUI_set_changed(bool value);

void GUIUtility_RequireGUIPass();
GUISkin_t* GUIUtility_GetDefaultSkin();
void GUIUtility_ResetGUIState();
bool GUIUtility_IsGUIExitException(VurdelException* exception);
int32_t GUIUtility_get_hotControl();
int32_t GUIUtility_get_keyboardControl();
float GUIUtility_get_pixelsPerPoint();
// Called by the engine by name.
void GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
void GUIUtility_EndGUI(int32_t layoutType);
void GUI_CallWindowDelegate(VurdelObject* func, int32_t id, int32_t instanceID, GUISkin_t* skin, int32_t forceRect, float width, float height,
                            GUIStyle_t* style);
bool GUIUtility_EndGUIFromException(VurdelException* exception);
bool GUIUtility_EndContainerGUIFromException(VurdelException* exception);
bool GUIUtility_ProcessEvent(int32_t instanceID, void* nativeEventPtr);
void GUIUtility_TakeCapture();
void GUIUtility_RemoveCapture();
int32_t GUITargetAttribute_GetGUITargetAttrValue(VurdelReflectionType* klass, VurdelString* methodName);
}
