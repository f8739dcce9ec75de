#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// GUIStyle and GUIStyleState: handles on native style records that the
// native GUI draws and measures with, plus the managed logic around them
// (lazy state and offset wrappers, the drawing argument records, cursor
// blinking, screen sizes). GUISkin bundles styles with the cursor settings
// and answers lookups by name, ignoring case. Main thread, except where a
// finaliser or the loading thread is named.
namespace KestuEngine
{
struct GUIContent_t;
struct GUIStyle_t;

// State indices inside a style record.
constexpr int32_t kGUIStyleStateCount = 8;
// Offset indices: border, margin, padding, overflow.
enum GUIStyleOffsetIndex : int32_t
{
    kGUIOffsetBorder = 0,
    kGUIOffsetMargin = 1,
    kGUIOffsetPadding = 2,
    kGUIOffsetOverflow = 3,
};

struct GUIStyleState_t : VurdelObject
{
    void* m_NativeState;
    vurdel::Ref<GUIStyle_t> m_SourceStyle;  // null when this wrapper owns its record
    vurdel::Ref<Texture2D_t> m_Background;
};

struct GUIStyle_t : VurdelObject
{
    struct Statics
    {
        bool s_ShowKeyboardFocus;
        GUIStyle_t* s_None;
    };
    void* m_NativeStyle;
    vurdel::Ref<GUIStyleState_t> m_Normal;
    vurdel::Ref<GUIStyleState_t> m_Hover;
    vurdel::Ref<GUIStyleState_t> m_Active;
    vurdel::Ref<GUIStyleState_t> m_Focused;
    vurdel::Ref<GUIStyleState_t> m_OnNormal;
    vurdel::Ref<GUIStyleState_t> m_OnHover;
    vurdel::Ref<GUIStyleState_t> m_OnActive;
    vurdel::Ref<GUIStyleState_t> m_OnFocused;
    vurdel::Ref<RectOffset_t> m_Border;
    vurdel::Ref<RectOffset_t> m_Padding;
    vurdel::Ref<RectOffset_t> m_Margin;
    vurdel::Ref<RectOffset_t> m_Overflow;
    vurdel::Ref<Font_t> m_FontCache;
};

// Passed by reference to the native drawing: 40 bytes.
struct Internal_DrawArguments_t
{
    void* target;
    Rect_t position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

// Passed by reference to the native selection drawing: 84 bytes.
struct Internal_DrawWithTextSelectionArguments_t
{
    void* target;
    Rect_t position;
    int32_t firstPos;
    int32_t lastPos;
    Color_t cursorColor;
    Color_t selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

struct GUISettings_t : VurdelObject
{
    bool m_Switch1;
    bool m_Switch2;
    Color_t m_CursorColor;
    float m_CursorFlashSpeed;  // negative: the platform's period
    Color_t m_SelectionColor;
};

constexpr int32_t kGUISkinStyleSlotCount = 20;

struct GUISkin_t : ScriptableObject_t
{
    struct Statics
    {
        GUISkin_t* s_Current;
        GUIStyle_t* s_ErrorStyle;
        VurdelObject* m_SkinChanged;  // GUISkin.SkinChangedDelegate, or null
    };
    vurdel::Ref<Font_t> m_Font;
    GUIStyle_t* m_StyleSlot1;
    GUIStyle_t* m_StyleSlot2;
    GUIStyle_t* m_StyleSlot3;
    GUIStyle_t* m_StyleSlot4;
    GUIStyle_t* m_StyleSlot5;
    GUIStyle_t* m_StyleSlot6;
    GUIStyle_t* m_StyleSlot7;
    GUIStyle_t* m_StyleSlot8;
    GUIStyle_t* m_StyleSlot9;
    GUIStyle_t* m_StyleSlot10;
    GUIStyle_t* m_StyleSlot11;
    GUIStyle_t* m_StyleSlot12;
    GUIStyle_t* m_StyleSlot13;
    GUIStyle_t* m_StyleSlot14;
    GUIStyle_t* m_StyleSlot15;
    GUIStyle_t* m_StyleSlot16;
    GUIStyle_t* m_StyleSlot17;
    GUIStyle_t* m_StyleSlot18;
    GUIStyle_t* m_StyleSlot19;
    GUIStyle_t* m_StyleSlot20;
    vurdel::Ref<VurdelArray> m_CustomStyles;  // GUIStyle[]
    vurdel::Ref<GUISettings_t> m_Settings;
    vurdel::Ref<VurdelDictionary> m_StyleCache;  // Dictionary<string, GUIStyle> keyed by the upper-case name, or null
};

// ---- GUIStyleState
GUIStyleState_t* GUIStyleState_New();
void GUIStyleState_set_textColor(GUIStyleState_t* self, Color_t value);
Texture2D_t* GUIStyleState_get_background(GUIStyleState_t* self);

// ---- GUIStyle
GUIStyle_t* GUIStyle_New();
GUIStyle_t* GUIStyle_get_none();
GUIStyleState_t* GUIStyle_get_normal(GUIStyle_t* self);
RectOffset_t* GUIStyle_get_margin(GUIStyle_t* self);
RectOffset_t* GUIStyle_get_padding(GUIStyle_t* self);
VurdelString* GUIStyle_get_name(GUIStyle_t* self);
void GUIStyle_set_name(GUIStyle_t* self, VurdelString* value);
float GUIStyle_get_fixedWidth(GUIStyle_t* self);
float GUIStyle_get_fixedHeight(GUIStyle_t* self);
bool GUIStyle_get_stretchWidth(GUIStyle_t* self);
void GUIStyle_set_stretchWidth(GUIStyle_t* self, bool value);
bool GUIStyle_get_stretchHeight(GUIStyle_t* self);
void GUIStyle_set_stretchHeight(GUIStyle_t* self, bool value);
void GUIStyle_SetDefaultFont(Font_t* font);
float GUIStyle_get_lineHeight(GUIStyle_t* self);
Vector2_t GUIStyle_CalcScreenSize(GUIStyle_t* self, Vector2_t contentSize);
// The cursor colour at this moment: the skin settings' colour in the first
// half of each blink period, else transparent black.
Color_t GUIStyle_CursorColor();
void GUIStyle_DrawCursor(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t character);

// ---- GUISettings and GUISkin
float GUISettings_get_cursorFlashSpeed(GUISettings_t* self);
GUISkin_t* GUISkin_New();
GUIStyle_t* GUISkin_get_errorStyle();
GUIStyle_t* GUISkin_FindStyle(GUISkin_t* self, VurdelString* name);
GUIStyle_t* GUISkin_GetStyle(GUISkin_t* self, VurdelString* name);
void GUISkin_MakeCurrent(GUISkin_t* self);
void GUISkin_Rebuild(GUISkin_t* self);
void GUISkin_set_customStyles(GUISkin_t* self, VurdelArray* value);
void GUISkin_set_font(GUISkin_t* self, Font_t* value);
}
