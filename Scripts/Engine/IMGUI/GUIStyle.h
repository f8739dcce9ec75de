#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// GUIStyle: a handle on a native style record (eight states, four offsets,
// font and text layout). Every property goes through an internal call; the
// state and offset wrappers are made on first use and kept, so that they
// keep addressing this style's record. GUIStyleState: one state, inside a
// style's record or owning a record of its own.
namespace KestuEngine
{
constexpr int32_t kGUIStyleStateCount = 8;
constexpr int32_t kGUIStyleOffsetCount = 4;

struct GUIStyleState_t : VurdelObject
{
    void* m_NativeState;
    VurdelObject* m_SourceStyle;  // GUIStyle; null when this object owns the record
    Texture2D_t* m_Background;
};

struct GUIStyle_t : VurdelObject
{
    void* m_NativeStyle;
    // The cached wrappers, null until first asked.
    GUIStyleState_t* m_Normal;
    GUIStyleState_t* m_Hover;
    GUIStyleState_t* m_Active;
    GUIStyleState_t* m_Focused;
    GUIStyleState_t* m_OnNormal;
    GUIStyleState_t* m_OnHover;
    GUIStyleState_t* m_OnActive;
    GUIStyleState_t* m_OnFocused;
    RectOffset_t* m_Border;
    RectOffset_t* m_Padding;
    RectOffset_t* m_Margin;
    RectOffset_t* m_Overflow;
    Font_t* m_FontCache;
    struct Statics
    {
        bool s_ShowKeyboardFocus;
        GUIStyle_t* s_None;
    };
};

void GUIStyleState_ctor(GUIStyleState_t* self);
void GUIStyleState_ctorForStyle(GUIStyleState_t* self, GUIStyle_t* sourceStyle, void* source);
void GUIStyleState_Finalize(GUIStyleState_t* self);
GUIStyleState_t* GUIStyleState_ForStyle(GUIStyle_t* sourceStyle, void* source);
GUIStyleState_t* GUIStyleState_ForStyleAfterLoad(GUIStyle_t* sourceStyle, void* source);
void GUIStyleState_set_textColor(GUIStyleState_t* self, Color_t value);

void GUIStyle_ctor(GUIStyle_t* self);
void GUIStyle_ctorCopy(GUIStyle_t* self, GUIStyle_t* other);
void GUIStyle_Finalize(GUIStyle_t* self);
GUIStyle_t* NewGUIStyle();
// A state wrapper by index (normal, hover, active, focused, then the four
// "on" states) or an offset wrapper by index (border, margin, padding,
// overflow); the setters copy the given record in.
GUIStyleState_t* GUIStyle_GetState(GUIStyle_t* self, int32_t index);
void GUIStyle_SetState(GUIStyle_t* self, int32_t index, GUIStyleState_t* value);
RectOffset_t* GUIStyle_GetOffset(GUIStyle_t* self, int32_t index);
void GUIStyle_SetOffset(GUIStyle_t* self, int32_t index, RectOffset_t* value);
GUIStyleState_t* GUIStyle_get_normal(GUIStyle_t* self);
RectOffset_t* GUIStyle_get_padding(GUIStyle_t* self);
Font_t* GUIStyle_get_font(GUIStyle_t* self);
void GUIStyle_set_font(GUIStyle_t* self, Font_t* value);
// Called by the engine by name after a style was read from data.
void GUIStyle_InternalOnAfterDeserialize(GUIStyle_t* self);

VurdelString* GUIStyle_get_name(GUIStyle_t* self);
void GUIStyle_set_name(GUIStyle_t* self, VurdelString* value);
int32_t GUIStyle_get_imagePosition(GUIStyle_t* self);
void GUIStyle_set_imagePosition(GUIStyle_t* self, int32_t value);
bool GUIStyle_get_wordWrap(GUIStyle_t* self);
void GUIStyle_set_wordWrap(GUIStyle_t* self, bool value);
float GUIStyle_get_fixedWidth(GUIStyle_t* self);
void GUIStyle_set_fixedWidth(GUIStyle_t* self, float value);
float GUIStyle_get_fixedHeight(GUIStyle_t* self);
void GUIStyle_set_fixedHeight(GUIStyle_t* self, float value);
bool GUIStyle_get_stretchWidth(GUIStyle_t* self);
void GUIStyle_set_stretchWidth(GUIStyle_t* self, bool value);
bool GUIStyle_get_stretchHeight(GUIStyle_t* self);
void GUIStyle_set_stretchHeight(GUIStyle_t* self, bool value);
void GUIStyle_SetDefaultFont(Font_t* font);

float GUIStyle_get_lineHeight(GUIStyle_t* self);
bool GUIStyle_get_heightDependsOnWidth(GUIStyle_t* self);
GUIStyle_t* GUIStyle_get_none();
void GUIStyle_ClearStaticCache();
bool GUIStyle_get_showKeyboardFocus();
VurdelString* GUIStyle_ToString(GUIStyle_t* self);

void GUIStyle_Draw(GUIStyle_t* self, Rect_t position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
void GUIStyle_DrawText(GUIStyle_t* self, Rect_t position, VurdelString* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
void GUIStyle_DrawImage(GUIStyle_t* self, Rect_t position, Texture_t* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
void GUIStyle_DrawContent(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isHover, bool isActive, bool on,
                          bool hasKeyboardFocus);
void GUIStyle_DrawControl(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, bool on);

// The text cursor's colour after elapsed seconds of a blink of the period:
// the cursor colour in the first half of each period (always for period 0),
// else transparent black.
Color_t GUIStyle_CursorColorAt(Color_t cursorColor, float period, float elapsed);
// Draws only in the repaint event.
void GUIStyle_DrawCursor(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t character);
void GUIStyle_DrawWithTextSelectionFull(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isActive, bool hasKeyboardFocus,
                                        int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
void GUIStyle_DrawWithTextSelectionControl(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t firstSelectedCharacter,
                                           int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
// The conversion from a style's name.
GUIStyle_t* GUIStyle_op_Implicit(VurdelString* str);

Vector2_t GUIStyle_CalcSize(GUIStyle_t* self, GUIContent_t* content);
Vector2_t GUIStyle_CalcSizeWithConstraints(GUIStyle_t* self, GUIContent_t* content, Vector2_t constraints);
float GUIStyle_CalcHeight(GUIStyle_t* self, GUIContent_t* content, float width);
void GUIStyle_CalcMinMaxWidth(GUIStyle_t* self, GUIContent_t* content, float* minWidth, float* maxWidth);
int32_t GUIStyle_GetNumCharactersThatFitWithinWidth(GUIStyle_t* self, VurdelString* text, float width);
Vector2_t GUIStyle_CalcScreenSize(GUIStyle_t* self, Vector2_t contentSize);
}
