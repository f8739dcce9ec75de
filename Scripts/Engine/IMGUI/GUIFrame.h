#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"

// The managed side of the native GUI's callbacks: GUIUtility opens and
// closes each callback (skin, layout, exception policy), GUI holds the
// current skin and runs window functions, GUITargetAttribute reports the
// displays a callback draws on, GUILayer answers hit tests. The native GUI
// calls these by name with fixed parameter lists. Main thread.
namespace KestuEngine
{
struct GUI_t : VurdelObject
{
    struct Statics
    {
        GUISkin_t* s_Skin;
    };
};

struct GUIUtility_t : VurdelObject
{
    struct Statics
    {
        int32_t s_ActiveSkinMode;
        int32_t s_ActiveInstanceID;
        VurdelObject* s_TakeCaptureHandler;    // GUIUtility/CaptureHandler, or null
        VurdelObject* s_RemoveCaptureHandler;  // GUIUtility/CaptureHandler, or null
        VurdelObject* s_ProcessEventHandler;   // GUIUtility/ProcessEventHandler, or null
        VurdelObject* s_EndContainerHandler;   // GUIUtility/ExceptionHandler, or null
    };
};

struct GUITargetAttribute_t : VurdelObject
{
    int32_t displayMask;
};

struct GUILayer_t : Behaviour_t
{
};
struct GUIElement_t : Behaviour_t
{
};

// GUI.skin: raises System.ArgumentException outside a GUI callback.
GUISkin_t* GUI_get_skin();
void GUI_set_skin(GUISkin_t* value);
void GUI_CallWindowDelegate(VurdelObject* func, int32_t id, int32_t instanceID, GUISkin_t* skin, int32_t forceRect, float width, float height,
                            GUIStyle_t* style);

float GUIUtility_get_pixelsPerPoint();
int32_t GUIUtility_get_hotControl();
int32_t GUIUtility_get_keyboardControl();
void GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
void GUIUtility_EndGUI(int32_t layoutType);
bool GUIUtility_EndGUIFromException(VurdelException* exception);
bool GUIUtility_IsGUIExitException(VurdelException* exception);
int32_t GUITargetAttribute_GetGUITargetAttrValue(VurdelReflectionType* klass, VurdelString* methodName);

GUIElement_t* GUILayer_HitTest(GUILayer_t* self, Vector3_t screenPosition);
}
