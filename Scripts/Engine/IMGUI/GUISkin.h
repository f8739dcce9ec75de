#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"

// GUISkin: an asset bundling a GUI look (a default font, twenty built-in
// style slots, custom styles and the cursor settings), answering style
// lookups by name through a cache that ignores case and is rebuilt whenever
// the content changes. One skin is current at a time.
namespace KestuEngine
{
constexpr int32_t kGUISkinSlotCount = 20;

struct GUISettings_t : VurdelObject
{
    bool m_Switch1;
    bool m_Switch2;
    Color_t m_CursorColor;
    float m_CursorFlashSpeed;  // negative: the platform's period
    Color_t m_SelectionColor;
};

struct GUISkin_t : ScriptableObject_t
{
    Font_t* m_Font;
    GUIStyle_t* m_StyleSlots[kGUISkinSlotCount];  // m_StyleSlot1 .. m_StyleSlot20
    VurdelArray* m_CustomStyles;                  // GUIStyle[], may hold nulls
    GUISettings_t* m_Settings;
    VurdelObject* m_StyleCache;  // Dictionary<string, GUIStyle> under upper-cased names, or null
    struct Statics
    {
        GUISkin_t* s_Current;
        GUIStyle_t* s_ErrorStyle;
        VurdelObject* s_SkinChanged;  // delegate without arguments, or null
    };
};

void GUISettings_ctor(GUISettings_t* self);
Color_t GUISettings_get_cursorColor(GUISettings_t* self);
Color_t GUISettings_get_selectionColor(GUISettings_t* self);
float GUISettings_get_cursorFlashSpeed(GUISettings_t* self);

// The fields as the constructor sets them, before the scriptable object is made.
void GUISkin_InitFields(GUISkin_t* self);
void GUISkin_ctor(GUISkin_t* self);
void GUISkin_OnEnable(GUISkin_t* self);
Font_t* GUISkin_get_font(GUISkin_t* self);
void GUISkin_set_font(GUISkin_t* self, Font_t* value);
// Slot 1 to 20.
GUIStyle_t* GUISkin_GetSlot(GUISkin_t* self, int32_t slot);
void GUISkin_SetSlot(GUISkin_t* self, int32_t slot, GUIStyle_t* value);
VurdelArray* GUISkin_get_customStyles(GUISkin_t* self);
void GUISkin_set_customStyles(GUISkin_t* self, VurdelArray* value);
GUISettings_t* GUISkin_get_settings(GUISkin_t* self);
GUIStyle_t* GUISkin_FindStyle(GUISkin_t* self, VurdelString* styleName);
GUIStyle_t* GUISkin_GetStyle(GUISkin_t* self, VurdelString* styleName);
// Each cached style once per name it is found under.
VurdelObject* GUISkin_GetEnumerator(GUISkin_t* self);
void GUISkin_MakeCurrent(GUISkin_t* self);
GUIStyle_t* GUISkin_get_errorStyle();
void GUISkin_ReleaseStatics();
GUISkin_t* GUISkin_get_current();
}
