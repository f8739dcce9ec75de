#include "Scripts/Engine/IMGUI/GUIStyle.h"

#include <cmath>
#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"

namespace KestuEngine
{
// The native side finds the record in the first field; the argument records
// are handed over as they are.
static_assert(offsetof(GUIStyle_t, m_NativeStyle) == sizeof(VurdelObject));
static_assert(sizeof(Rect_t) == sizeof(Rectf) && sizeof(Vector2_t) == sizeof(Vector2f));

// The record Internal_Draw reads, laid out as the native side declares it.
struct Internal_DrawArguments_t
{
    void* target;
    Rect_t position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};
static_assert(sizeof(Internal_DrawArguments_t) == 40 && sizeof(GUIStyleDrawArguments) == 40);
static_assert(offsetof(Internal_DrawArguments_t, isHover) == offsetof(GUIStyleDrawArguments, isHover) &&
              offsetof(Internal_DrawArguments_t, hasKeyboardFocus) == offsetof(GUIStyleDrawArguments, hasKeyboardFocus));

// The record Internal_DrawWithTextSelection reads, laid out as the native side declares it.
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
static_assert(sizeof(Internal_DrawWithTextSelectionArguments_t) == sizeof(GUIStyleDrawWithTextSelectionArguments));
static_assert(offsetof(Internal_DrawWithTextSelectionArguments_t, cursorColor) == offsetof(GUIStyleDrawWithTextSelectionArguments, cursorColor) &&
              offsetof(Internal_DrawWithTextSelectionArguments_t, isHover) == 64 &&
              offsetof(Internal_DrawWithTextSelectionArguments_t, drawSelectionAsComposition) ==
                  offsetof(GUIStyleDrawWithTextSelectionArguments, drawSelectionAsComposition));

namespace
{
// The cached wrappers by state and offset index.
GUIStyleState_t* GUIStyle_t::*const kStateFields[kGUIStyleStateCount] = {&GUIStyle_t::m_Normal,   &GUIStyle_t::m_Hover,   &GUIStyle_t::m_Active,
                                                                         &GUIStyle_t::m_Focused,  &GUIStyle_t::m_OnNormal, &GUIStyle_t::m_OnHover,
                                                                         &GUIStyle_t::m_OnActive, &GUIStyle_t::m_OnFocused};
RectOffset_t* GUIStyle_t::*const kOffsetFields[kGUIStyleOffsetCount] = {&GUIStyle_t::m_Border, &GUIStyle_t::m_Margin, &GUIStyle_t::m_Padding,
                                                                        &GUIStyle_t::m_Overflow};

GUIStyle_t* CheckedStyle(GUIStyle_t* self) { return static_cast<GUIStyle_t*>(vurdel::CheckNotNull(self)); }

void GUIStyle_Init(GUIStyle_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Init()")(self); }
void GUIStyle_InitCopy(GUIStyle_t* self, GUIStyle_t* other)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::InitCopy(KestuEngine.GUIStyle)")(self, other);
}
void GUIStyle_Cleanup(GUIStyle_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Cleanup()")(self); }
void GUIStyle_INTERNAL_CALL_GetStyleStatePtr(GUIStyle_t* self, int32_t index, void** state)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(KestuEngine.GUIStyle,System.Int32,System.IntPtr&)")(self, index,
                                                                                                                                              state);
}
void* GUIStyle_GetStyleStatePtr(GUIStyle_t* self, int32_t index)
{
    void* state = nullptr;
    GUIStyle_INTERNAL_CALL_GetStyleStatePtr(self, index, &state);
    return state;
}
void GUIStyle_AssignStyleState(GUIStyle_t* self, int32_t index, void* state)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)")(self, index, state);
}
void GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(GUIStyle_t* self, int32_t index, void** offset)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(KestuEngine.GUIStyle,System.Int32,System.IntPtr&)")(self, index,
                                                                                                                                              offset);
}
void* GUIStyle_GetRectOffsetPtr(GUIStyle_t* self, int32_t index)
{
    void* offset = nullptr;
    GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(self, index, &offset);
    return offset;
}
void GUIStyle_AssignRectOffset(GUIStyle_t* self, int32_t index, void* offset)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)")(self, index, offset);
}
Font_t* GUIStyle_GetFontInternal(GUIStyle_t* self)
{
    return static_cast<Font_t*>(KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::GetFontInternal()")(self));
}
Font_t* GUIStyle_GetFontInternalDuringLoadingThread(GUIStyle_t* self)
{
    return static_cast<Font_t*>(KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::GetFontInternalDuringLoadingThread()")(self));
}
void GUIStyle_SetFontInternal(GUIStyle_t* self, Font_t* font)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::SetFontInternal(KestuEngine.Font)")(self, font);
}

void GUIStyle_Internal_Draw(GUIContent_t* content, Internal_DrawArguments_t* arguments)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_Draw(KestuEngine.GUIContent,KestuEngine.Internal_DrawArguments&)")(
        content, reinterpret_cast<const GUIStyleDrawArguments*>(arguments));
}
void GUIStyle_Internal_Draw2(void* style, Rect_t* position, GUIContent_t* content, int32_t controlID, bool on)
{
    KESTU_ICALL(GUIStyleInternalCalls,
                "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,KestuEngine.Rect&,KestuEngine.GUIContent,System.Int32,System.Boolean)")(
        style, reinterpret_cast<const Rectf*>(position), content, controlID, on);
}
float GUIStyle_Internal_GetLineHeight(void* style)
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)")(style);
}

void DrawWithArguments(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Internal_DrawArguments_t arguments{};
    arguments.target = CheckedStyle(self)->m_NativeStyle;
    arguments.position = position;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    GUIStyle_Internal_Draw(content, &arguments);
}
}

void GUIStyle_ctor(GUIStyle_t* self) { GUIStyle_Init(self); }
void GUIStyle_ctorCopy(GUIStyle_t* self, GUIStyle_t* other) { GUIStyle_InitCopy(self, other); }
// System.Object's own finaliser does nothing, so an exception from Cleanup
// leaves nothing else to run first.
void GUIStyle_Finalize(GUIStyle_t* self) { GUIStyle_Cleanup(self); }

GUIStyle_t* NewGUIStyle()
{
    auto* style = static_cast<GUIStyle_t*>(vurdel::NewObject(vurdel::ClassOf<GUIStyle_t>()));
    GUIStyle_ctor(style);
    return style;
}

GUIStyleState_t* GUIStyle_GetState(GUIStyle_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(GUIStyle_GetState);
    GUIStyleState_t*& cached = CheckedStyle(self)->*kStateFields[index];
    if (cached == nullptr)
        cached = GUIStyleState_ForStyle(self, GUIStyle_GetStyleStatePtr(self, index));
    return cached;
}

// The cached wrapper stays: it addresses this style's own state, which now
// holds the copied data.
void GUIStyle_SetState(GUIStyle_t* self, int32_t index, GUIStyleState_t* value)
{
    VURDEL_METHOD_FRAME(GUIStyle_SetState);
    void* source = static_cast<GUIStyleState_t*>(vurdel::CheckNotNull(value))->m_NativeState;
    GUIStyle_AssignStyleState(self, index, source);
}

RectOffset_t* GUIStyle_GetOffset(GUIStyle_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(GUIStyle_GetOffset);
    RectOffset_t*& cached = CheckedStyle(self)->*kOffsetFields[index];
    if (cached == nullptr)
    {
        auto* offset = static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>()));
        RectOffset_ctorShared(offset, self, GUIStyle_GetRectOffsetPtr(self, index));
        cached = offset;
    }
    return cached;
}

void GUIStyle_SetOffset(GUIStyle_t* self, int32_t index, RectOffset_t* value)
{
    VURDEL_METHOD_FRAME(GUIStyle_SetOffset);
    void* source = static_cast<RectOffset_t*>(vurdel::CheckNotNull(value))->m_NativeOffset;
    GUIStyle_AssignRectOffset(self, index, source);
}

namespace
{
template <int32_t Index>
GUIStyleState_t* GUIStyle_GetStateAt(GUIStyle_t* self)
{
    return GUIStyle_GetState(self, Index);
}
template <int32_t Index>
void GUIStyle_SetStateAt(GUIStyle_t* self, GUIStyleState_t* value)
{
    GUIStyle_SetState(self, Index, value);
}
template <int32_t Index>
RectOffset_t* GUIStyle_GetOffsetAt(GUIStyle_t* self)
{
    return GUIStyle_GetOffset(self, Index);
}
template <int32_t Index>
void GUIStyle_SetOffsetAt(GUIStyle_t* self, RectOffset_t* value)
{
    GUIStyle_SetOffset(self, Index, value);
}
}

GUIStyleState_t* GUIStyle_get_normal(GUIStyle_t* self) { return GUIStyle_GetState(self, 0); }
RectOffset_t* GUIStyle_get_padding(GUIStyle_t* self) { return GUIStyle_GetOffset(self, 2); }

Font_t* GUIStyle_get_font(GUIStyle_t* self) { return GUIStyle_GetFontInternal(self); }
void GUIStyle_set_font(GUIStyle_t* self, Font_t* value)
{
    VURDEL_METHOD_FRAME(GUIStyle_set_font);
    GUIStyle_SetFontInternal(self, value);
    CheckedStyle(self)->m_FontCache = value;
}

void GUIStyle_InternalOnAfterDeserialize(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_InternalOnAfterDeserialize);
    CheckedStyle(self)->m_FontCache = GUIStyle_GetFontInternalDuringLoadingThread(self);
    for (int32_t index = 0; index < kGUIStyleStateCount; ++index)
        self->*kStateFields[index] = GUIStyleState_ForStyleAfterLoad(self, GUIStyle_GetStyleStatePtr(self, index));
}

VurdelString* GUIStyle_get_name(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_name()")(self); }
void GUIStyle_set_name(GUIStyle_t* self, VurdelString* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_name(System.String)")(self, value);
}
int32_t GUIStyle_get_imagePosition(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_imagePosition()")(self); }
void GUIStyle_set_imagePosition(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_imagePosition(KestuEngine.ImagePosition)")(self, value);
}
namespace
{
int32_t GUIStyle_get_alignment(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_alignment()")(self); }
void GUIStyle_set_alignment(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_alignment(KestuEngine.TextAnchor)")(self, value);
}
int32_t GUIStyle_get_clipping(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_clipping()")(self); }
void GUIStyle_set_clipping(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_clipping(KestuEngine.TextClipping)")(self, value);
}
bool GUIStyle_get_richText(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_richText()")(self); }
void GUIStyle_set_richText(GUIStyle_t* self, bool value) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_richText(System.Boolean)")(self, value); }
int32_t GUIStyle_get_fontSize(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fontSize()")(self); }
void GUIStyle_set_fontSize(GUIStyle_t* self, int32_t value) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fontSize(System.Int32)")(self, value); }
int32_t GUIStyle_get_fontStyle(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fontStyle()")(self); }
void GUIStyle_set_fontStyle(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fontStyle(KestuEngine.FontStyle)")(self, value);
}
void GUIStyle_INTERNAL_get_contentOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_get_contentOffset(KestuEngine.Vector2&)")(self, reinterpret_cast<Vector2f*>(value));
}
void GUIStyle_INTERNAL_set_contentOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_set_contentOffset(KestuEngine.Vector2&)")(self,
                                                                                                              reinterpret_cast<const Vector2f*>(value));
}
void GUIStyle_INTERNAL_get_Internal_clipOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_get_Internal_clipOffset(KestuEngine.Vector2&)")(self,
                                                                                                                    reinterpret_cast<Vector2f*>(value));
}
void GUIStyle_INTERNAL_set_Internal_clipOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(KestuEngine.Vector2&)")(
        self, reinterpret_cast<const Vector2f*>(value));
}
Vector2_t GUIStyle_get_contentOffset(GUIStyle_t* self)
{
    Vector2_t value{};
    GUIStyle_INTERNAL_get_contentOffset(self, &value);
    return value;
}
void GUIStyle_set_contentOffset(GUIStyle_t* self, Vector2_t value) { GUIStyle_INTERNAL_set_contentOffset(self, &value); }
Vector2_t GUIStyle_get_clipOffset(GUIStyle_t* self)
{
    Vector2_t value{};
    GUIStyle_INTERNAL_get_Internal_clipOffset(self, &value);
    return value;
}
void GUIStyle_set_clipOffset(GUIStyle_t* self, Vector2_t value) { GUIStyle_INTERNAL_set_Internal_clipOffset(self, &value); }
}
bool GUIStyle_get_wordWrap(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_wordWrap()")(self); }
void GUIStyle_set_wordWrap(GUIStyle_t* self, bool value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_wordWrap(System.Boolean)")(self, value ? 1 : 0);
}
float GUIStyle_get_fixedWidth(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fixedWidth()")(self); }
void GUIStyle_set_fixedWidth(GUIStyle_t* self, float value) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fixedWidth(System.Single)")(self, value); }
float GUIStyle_get_fixedHeight(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fixedHeight()")(self); }
void GUIStyle_set_fixedHeight(GUIStyle_t* self, float value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fixedHeight(System.Single)")(self, value);
}
bool GUIStyle_get_stretchWidth(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_stretchWidth()")(self); }
void GUIStyle_set_stretchWidth(GUIStyle_t* self, bool value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_stretchWidth(System.Boolean)")(self, value);
}
bool GUIStyle_get_stretchHeight(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_stretchHeight()")(self); }
void GUIStyle_set_stretchHeight(GUIStyle_t* self, bool value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_stretchHeight(System.Boolean)")(self, value);
}
void GUIStyle_SetDefaultFont(Font_t* font) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::SetDefaultFont(KestuEngine.Font)")(font); }

float GUIStyle_get_lineHeight(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_get_lineHeight);
    return Mathf_Round(GUIStyle_Internal_GetLineHeight(CheckedStyle(self)->m_NativeStyle));
}

bool GUIStyle_get_heightDependsOnWidth(GUIStyle_t* self)
{
    return GUIStyle_get_fixedHeight(self) == 0.0f && GUIStyle_get_wordWrap(self) && GUIStyle_get_imagePosition(self) != 2;
}

GUIStyle_t* GUIStyle_get_none()
{
    GUIStyle_t::Statics& statics = StaticsOf<GUIStyle_t>();
    if (statics.s_None == nullptr)
        statics.s_None = NewGUIStyle();
    return statics.s_None;
}
void GUIStyle_ClearStaticCache() { StaticsOf<GUIStyle_t>().s_None = nullptr; }
bool GUIStyle_get_showKeyboardFocus() { return StaticsOf<GUIStyle_t>().s_ShowKeyboardFocus; }

VurdelString* GUIStyle_ToString(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_ToString);
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 1);
    vurdel::ArraySetReference(args, 0, GUIStyle_get_name(self));
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<GUIStyle_t>(), "FormatText"), args);
}

void GUIStyle_Draw(GUIStyle_t* self, Rect_t position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_Draw);
    DrawWithArguments(self, position, GUIContent_get_none(), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle_DrawText(GUIStyle_t* self, Rect_t position, VurdelString* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawText);
    DrawWithArguments(self, position, GUIContent_TempText(text), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle_DrawImage(GUIStyle_t* self, Rect_t position, Texture_t* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawImage);
    DrawWithArguments(self, position, GUIContent_TempImage(image), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle_DrawContent(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawContent);
    DrawWithArguments(self, position, content, isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle_DrawControl(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, bool on)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawControl);
    if (content == nullptr)
    {
        Debug_LogError(ClassLiteral(vurdel::ClassOf<GUIStyle_t>(), "NullContentText"));
        return;
    }
    GUIStyle_Internal_Draw2(CheckedStyle(self)->m_NativeStyle, &position, content, controlID, on);
}
namespace
{
void GUIStyle_DrawControlOff(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID)
{
    GUIStyle_DrawControl(self, position, content, controlID, false);
}
void GUIStyle_Internal_DrawPrefixLabel(void* style, Rect_t* position, GUIContent_t* content, int32_t controlID, bool on)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel(System.IntPtr,KestuEngine.Rect&,KestuEngine.GUIContent,"
                                       "System.Int32,System.Boolean)")(style, reinterpret_cast<const Rectf*>(position), content, controlID, on);
}
void GUIStyle_SetMouseTooltip(VurdelString* tooltip, Rect_t screenRect)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip(System.String,KestuEngine.Rect&)")(
        tooltip, reinterpret_cast<const Rectf*>(&screenRect));
}
}

Color_t GUIStyle_CursorColorAt(Color_t cursorColor, float period, float elapsed)
{
    if (period == 0.0f || std::fmod(elapsed, period) / period < 0.5f)
        return cursorColor;
    return Color_t{0.0f, 0.0f, 0.0f, 0.0f};
}

namespace
{
float GUIStyle_Internal_GetCursorFlashOffset() { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_GetCursorFlashOffset()")(); }

// The blink follows the current skin's settings, from the moment the native
// GUI last restarted it.
Color_t CurrentCursorColor()
{
    GUISettings_t* settings = GUISkin_get_settings(GUI_get_skin());
    return GUIStyle_CursorColorAt(GUISettings_get_cursorColor(settings), GUISettings_get_cursorFlashSpeed(settings),
                                  Time_get_realtimeSinceStartup() - GUIStyle_Internal_GetCursorFlashOffset());
}

void GUIStyle_Internal_DrawCursor(void* style, Rect_t* position, GUIContent_t* content, int32_t pos, Color_t* cursorColor)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,KestuEngine.Rect&,KestuEngine.GUIContent,"
                                       "System.Int32,KestuEngine.Color&)")(style, reinterpret_cast<const Rectf*>(position), content, pos,
                                                                           reinterpret_cast<const ColorRGBAf*>(cursorColor));
}

void GUIStyle_Internal_DrawWithTextSelection(GUIContent_t* content, Internal_DrawWithTextSelectionArguments_t* arguments)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_DrawWithTextSelection(KestuEngine.GUIContent,"
                                       "KestuEngine.Internal_DrawWithTextSelectionArguments&)")(
        content, reinterpret_cast<const GUIStyleDrawWithTextSelectionArguments*>(arguments));
}
}

void GUIStyle_DrawCursor(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t character)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawCursor);
    Event_t* current = Event_get_current();
    if (Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(current))) != kScriptEventRepaint)
        return;
    Color_t cursorColor = CurrentCursorColor();
    GUIStyle_Internal_DrawCursor(CheckedStyle(self)->m_NativeStyle, &position, content, character, &cursorColor);
}

void GUIStyle_DrawWithTextSelectionFull(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isActive, bool hasKeyboardFocus,
                                        int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, bool drawSelectionAsComposition)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawWithTextSelectionFull);
    auto* current = static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()));
    Internal_DrawWithTextSelectionArguments_t arguments{};
    arguments.target = CheckedStyle(self)->m_NativeStyle;
    arguments.position = position;
    arguments.firstPos = firstSelectedCharacter;
    arguments.lastPos = lastSelectedCharacter;
    arguments.cursorColor = CurrentCursorColor();
    arguments.selectionColor = GUISettings_get_selectionColor(GUISkin_get_settings(GUI_get_skin()));
    arguments.isHover = Rect_Contains(&position, Event_get_mousePosition(current)) ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    GUIStyle_Internal_DrawWithTextSelection(content, &arguments);
}

void GUIStyle_DrawWithTextSelectionControl(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t firstSelectedCharacter,
                                           int32_t lastSelectedCharacter, bool drawSelectionAsComposition)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawWithTextSelectionControl);
    const bool isActive = controlID == GUIUtility_get_hotControl();
    const bool hasKeyboardFocus = controlID == GUIUtility_get_keyboardControl() && StaticsOf<GUIStyle_t>().s_ShowKeyboardFocus;
    GUIStyle_DrawWithTextSelectionFull(self, position, content, isActive, hasKeyboardFocus, firstSelectedCharacter, lastSelectedCharacter,
                                       drawSelectionAsComposition);
}

namespace
{
void GUIStyle_DrawWithTextSelectionPlain(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t firstSelectedCharacter,
                                         int32_t lastSelectedCharacter)
{
    GUIStyle_DrawWithTextSelectionControl(self, position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
}
}

// A style named by a string comes from the current skin; without a live one
// the skin's error style stands in.
GUIStyle_t* GUIStyle_op_Implicit(VurdelString* str)
{
    VURDEL_METHOD_FRAME(GUIStyle_op_Implicit);
    GUISkin_t* current = GUISkin_get_current();
    if (Object_op_Equality(current, nullptr))
    {
        Debug_LogError(ClassLiteral(vurdel::ClassOf<GUIStyle_t>(), "NoSkinText"));
        return GUISkin_get_errorStyle();
    }
    return GUISkin_GetStyle(current, str);
}

Vector2_t GUIStyle_CalcSize(GUIStyle_t* self, GUIContent_t* content)
{
    Vector2_t size{};
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_CalcSize(System.IntPtr,KestuEngine.GUIContent,KestuEngine.Vector2&)")(
        CheckedStyle(self)->m_NativeStyle, content, reinterpret_cast<Vector2f*>(&size));
    return size;
}
Vector2_t GUIStyle_CalcSizeWithConstraints(GUIStyle_t* self, GUIContent_t* content, Vector2_t constraints)
{
    Vector2_t size{};
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,KestuEngine.GUIContent,"
                                       "KestuEngine.Vector2&,KestuEngine.Vector2&)")(CheckedStyle(self)->m_NativeStyle, content,
                                                                                     reinterpret_cast<const Vector2f*>(&constraints),
                                                                                     reinterpret_cast<Vector2f*>(&size));
    return size;
}
float GUIStyle_CalcHeight(GUIStyle_t* self, GUIContent_t* content, float width)
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,KestuEngine.GUIContent,System.Single)")(
        CheckedStyle(self)->m_NativeStyle, content, width);
}
void GUIStyle_CalcMinMaxWidth(GUIStyle_t* self, GUIContent_t* content, float* minWidth, float* maxWidth)
{
    KESTU_ICALL(GUIStyleInternalCalls,
                "KestuEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,KestuEngine.GUIContent,System.Single&,System.Single&)")(
        CheckedStyle(self)->m_NativeStyle, content, minWidth, maxWidth);
}
int32_t GUIStyle_GetNumCharactersThatFitWithinWidth(GUIStyle_t* self, VurdelString* text, float width)
{
    return KESTU_ICALL(GUIStyleInternalCalls,
                       "KestuEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth(System.IntPtr,System.String,System.Single)")(
        CheckedStyle(self)->m_NativeStyle, text, width);
}
namespace
{
Vector2_t GUIStyle_GetCursorPixelPosition(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t cursorStringIndex)
{
    Vector2_t pixel{};
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,KestuEngine.Rect&,"
                                       "KestuEngine.GUIContent,System.Int32,KestuEngine.Vector2&)")(
        CheckedStyle(self)->m_NativeStyle, reinterpret_cast<const Rectf*>(&position), content, cursorStringIndex, reinterpret_cast<Vector2f*>(&pixel));
    return pixel;
}
int32_t GUIStyle_GetCursorStringIndex(GUIStyle_t* self, Rect_t position, GUIContent_t* content, Vector2_t cursorPixelPosition)
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,KestuEngine.Rect&,"
                                              "KestuEngine.GUIContent,KestuEngine.Vector2&)")(
        CheckedStyle(self)->m_NativeStyle, reinterpret_cast<const Rectf*>(&position), content, reinterpret_cast<const Vector2f*>(&cursorPixelPosition));
}
}

Vector2_t GUIStyle_CalcScreenSize(GUIStyle_t* self, Vector2_t contentSize)
{
    VURDEL_METHOD_FRAME(GUIStyle_CalcScreenSize);
    RectOffset_t* padding = GUIStyle_get_padding(self);
    const float fixedWidth = GUIStyle_get_fixedWidth(self);
    const float fixedHeight = GUIStyle_get_fixedHeight(self);
    return Vector2_t{fixedWidth != 0.0f ? fixedWidth : std::ceil(contentSize.x + RectOffset_get_left(padding) + RectOffset_get_right(padding)),
                     fixedHeight != 0.0f ? fixedHeight : std::ceil(contentSize.y + RectOffset_get_top(padding) + RectOffset_get_bottom(padding))};
}

namespace
{
void GUIStyle_cctor() { StaticStorageOf<GUIStyle_t>().s_ShowKeyboardFocus = true; }
}

VURDEL_CLASS(Internal_DrawArguments_t, "KestuEngine.dll", "internal struct KestuEngine.Internal_DrawArguments")
{
    VURDEL_FIELD("public IntPtr target", target);
    VURDEL_FIELD("public Rect position", position);
    VURDEL_FIELD("public int isHover", isHover);
    VURDEL_FIELD("public int isActive", isActive);
    VURDEL_FIELD("public int on", on);
    VURDEL_FIELD("public int hasKeyboardFocus", hasKeyboardFocus);
}

VURDEL_CLASS(Internal_DrawWithTextSelectionArguments_t, "KestuEngine.dll", "internal struct KestuEngine.Internal_DrawWithTextSelectionArguments")
{
    VURDEL_FIELD("public IntPtr target", target);
    VURDEL_FIELD("public Rect position", position);
    VURDEL_FIELD("public int firstPos", firstPos);
    VURDEL_FIELD("public int lastPos", lastPos);
    VURDEL_FIELD("public Color cursorColor", cursorColor);
    VURDEL_FIELD("public Color selectionColor", selectionColor);
    VURDEL_FIELD("public int isHover", isHover);
    VURDEL_FIELD("public int isActive", isActive);
    VURDEL_FIELD("public int on", on);
    VURDEL_FIELD("public int hasKeyboardFocus", hasKeyboardFocus);
    VURDEL_FIELD("public int drawSelectionAsComposition", drawSelectionAsComposition);
}

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.ImagePosition { TextBesideImage = 0, TextBelowImage = 1, ImageAlone = 2, TextAlone = 3 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.TextClipping { Unclipped = 0, Clipped = 1 }") {}

VURDEL_CLASS(GUIStyle_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUIStyle")
{
    VURDEL_CONSTANT("private const string FormatText = \"GUIStyle '{0}'\"");
    VURDEL_CONSTANT("private const string NoSkinText = \"A style was named while no GUISkin is current\"");
    VURDEL_CONSTANT("private const string NullContentText = \"A GUIStyle was asked to draw a null GUIContent: pass GUIContent.none\"");
    VURDEL_FIELD("internal IntPtr m_NativeStyle", m_NativeStyle);
    VURDEL_FIELD("private GUIStyleState m_Normal", m_Normal);
    VURDEL_FIELD("private GUIStyleState m_Hover", m_Hover);
    VURDEL_FIELD("private GUIStyleState m_Active", m_Active);
    VURDEL_FIELD("private GUIStyleState m_Focused", m_Focused);
    VURDEL_FIELD("private GUIStyleState m_OnNormal", m_OnNormal);
    VURDEL_FIELD("private GUIStyleState m_OnHover", m_OnHover);
    VURDEL_FIELD("private GUIStyleState m_OnActive", m_OnActive);
    VURDEL_FIELD("private GUIStyleState m_OnFocused", m_OnFocused);
    VURDEL_FIELD("private RectOffset m_Border", m_Border);
    VURDEL_FIELD("private RectOffset m_Padding", m_Padding);
    VURDEL_FIELD("private RectOffset m_Margin", m_Margin);
    VURDEL_FIELD("private RectOffset m_Overflow", m_Overflow);
    VURDEL_FIELD("private Font m_FontCache", m_FontCache);
    VURDEL_STATIC_FIELD("internal static bool s_ShowKeyboardFocus", s_ShowKeyboardFocus);
    VURDEL_STATIC_FIELD("private static GUIStyle s_None", s_None);
    VURDEL_METHOD("private static .cctor()", GUIStyle_cctor);
    VURDEL_METHOD("public .ctor()", GUIStyle_ctor);
    VURDEL_METHOD("public .ctor(GUIStyle other)", GUIStyle_ctorCopy);
    VURDEL_METHOD("protected override void Finalize()", GUIStyle_Finalize);
    VURDEL_METHOD("private void Init()", GUIStyle_Init);
    VURDEL_METHOD("private void InitCopy(GUIStyle other)", GUIStyle_InitCopy);
    VURDEL_METHOD("private void Cleanup()", GUIStyle_Cleanup);
    VURDEL_METHOD("internal void InternalOnAfterDeserialize()", GUIStyle_InternalOnAfterDeserialize);
    // The states in their declared order: normal, hover, active, onNormal, onHover, onActive, focused, onFocused.
    VURDEL_METHOD("public GUIStyleState get_normal()", GUIStyle_GetStateAt<0>);
    VURDEL_METHOD("public void set_normal(GUIStyleState value)", GUIStyle_SetStateAt<0>);
    VURDEL_METHOD("public GUIStyleState get_hover()", GUIStyle_GetStateAt<1>);
    VURDEL_METHOD("public void set_hover(GUIStyleState value)", GUIStyle_SetStateAt<1>);
    VURDEL_METHOD("public GUIStyleState get_active()", GUIStyle_GetStateAt<2>);
    VURDEL_METHOD("public void set_active(GUIStyleState value)", GUIStyle_SetStateAt<2>);
    VURDEL_METHOD("public GUIStyleState get_onNormal()", GUIStyle_GetStateAt<4>);
    VURDEL_METHOD("public void set_onNormal(GUIStyleState value)", GUIStyle_SetStateAt<4>);
    VURDEL_METHOD("public GUIStyleState get_onHover()", GUIStyle_GetStateAt<5>);
    VURDEL_METHOD("public void set_onHover(GUIStyleState value)", GUIStyle_SetStateAt<5>);
    VURDEL_METHOD("public GUIStyleState get_onActive()", GUIStyle_GetStateAt<6>);
    VURDEL_METHOD("public void set_onActive(GUIStyleState value)", GUIStyle_SetStateAt<6>);
    VURDEL_METHOD("public GUIStyleState get_focused()", GUIStyle_GetStateAt<3>);
    VURDEL_METHOD("public void set_focused(GUIStyleState value)", GUIStyle_SetStateAt<3>);
    VURDEL_METHOD("public GUIStyleState get_onFocused()", GUIStyle_GetStateAt<7>);
    VURDEL_METHOD("public void set_onFocused(GUIStyleState value)", GUIStyle_SetStateAt<7>);
    VURDEL_METHOD("public RectOffset get_border()", GUIStyle_GetOffsetAt<0>);
    VURDEL_METHOD("public void set_border(RectOffset value)", GUIStyle_SetOffsetAt<0>);
    VURDEL_METHOD("public RectOffset get_margin()", GUIStyle_GetOffsetAt<1>);
    VURDEL_METHOD("public void set_margin(RectOffset value)", GUIStyle_SetOffsetAt<1>);
    VURDEL_METHOD("public RectOffset get_padding()", GUIStyle_GetOffsetAt<2>);
    VURDEL_METHOD("public void set_padding(RectOffset value)", GUIStyle_SetOffsetAt<2>);
    VURDEL_METHOD("public RectOffset get_overflow()", GUIStyle_GetOffsetAt<3>);
    VURDEL_METHOD("public void set_overflow(RectOffset value)", GUIStyle_SetOffsetAt<3>);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetStyleStatePtr(GUIStyle self, int idx, out IntPtr value)", GUIStyle_INTERNAL_CALL_GetStyleStatePtr);
    VURDEL_METHOD("private void AssignStyleState(int idx, IntPtr srcStyleState)", GUIStyle_AssignStyleState);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetRectOffsetPtr(GUIStyle self, int idx, out IntPtr value)", GUIStyle_INTERNAL_CALL_GetRectOffsetPtr);
    VURDEL_METHOD("private void AssignRectOffset(int idx, IntPtr srcRectOffset)", GUIStyle_AssignRectOffset);
    VURDEL_METHOD("public Font get_font()", GUIStyle_get_font);
    VURDEL_METHOD("public void set_font(Font value)", GUIStyle_set_font);
    VURDEL_METHOD("private Font GetFontInternal()", GUIStyle_GetFontInternal);
    VURDEL_METHOD("private Font GetFontInternalDuringLoadingThread()", GUIStyle_GetFontInternalDuringLoadingThread);
    VURDEL_METHOD("private void SetFontInternal(Font value)", GUIStyle_SetFontInternal);
    VURDEL_METHOD("internal static void SetDefaultFont(Font font)", GUIStyle_SetDefaultFont);
    VURDEL_METHOD("public string get_name()", GUIStyle_get_name);
    VURDEL_METHOD("public void set_name(string value)", GUIStyle_set_name);
    VURDEL_METHOD("public ImagePosition get_imagePosition()", GUIStyle_get_imagePosition);
    VURDEL_METHOD("public void set_imagePosition(ImagePosition value)", GUIStyle_set_imagePosition);
    VURDEL_METHOD("public TextAnchor get_alignment()", GUIStyle_get_alignment);
    VURDEL_METHOD("public void set_alignment(TextAnchor value)", GUIStyle_set_alignment);
    VURDEL_METHOD("public bool get_wordWrap()", GUIStyle_get_wordWrap);
    VURDEL_METHOD("public void set_wordWrap(bool value)", GUIStyle_set_wordWrap);
    VURDEL_METHOD("public TextClipping get_clipping()", GUIStyle_get_clipping);
    VURDEL_METHOD("public void set_clipping(TextClipping value)", GUIStyle_set_clipping);
    VURDEL_METHOD("public Vector2 get_contentOffset()", GUIStyle_get_contentOffset);
    VURDEL_METHOD("public void set_contentOffset(Vector2 value)", GUIStyle_set_contentOffset);
    VURDEL_METHOD("private void INTERNAL_get_contentOffset(out Vector2 value)", GUIStyle_INTERNAL_get_contentOffset);
    VURDEL_METHOD("private void INTERNAL_set_contentOffset(ref Vector2 value)", GUIStyle_INTERNAL_set_contentOffset);
    VURDEL_METHOD("public Vector2 get_clipOffset()", GUIStyle_get_clipOffset);
    VURDEL_METHOD("public void set_clipOffset(Vector2 value)", GUIStyle_set_clipOffset);
    VURDEL_METHOD("internal Vector2 get_Internal_clipOffset()", GUIStyle_get_clipOffset);
    VURDEL_METHOD("internal void set_Internal_clipOffset(Vector2 value)", GUIStyle_set_clipOffset);
    VURDEL_METHOD("private void INTERNAL_get_Internal_clipOffset(out Vector2 value)", GUIStyle_INTERNAL_get_Internal_clipOffset);
    VURDEL_METHOD("private void INTERNAL_set_Internal_clipOffset(ref Vector2 value)", GUIStyle_INTERNAL_set_Internal_clipOffset);
    VURDEL_METHOD("public float get_fixedWidth()", GUIStyle_get_fixedWidth);
    VURDEL_METHOD("public void set_fixedWidth(float value)", GUIStyle_set_fixedWidth);
    VURDEL_METHOD("public float get_fixedHeight()", GUIStyle_get_fixedHeight);
    VURDEL_METHOD("public void set_fixedHeight(float value)", GUIStyle_set_fixedHeight);
    VURDEL_METHOD("public bool get_stretchWidth()", GUIStyle_get_stretchWidth);
    VURDEL_METHOD("public void set_stretchWidth(bool value)", GUIStyle_set_stretchWidth);
    VURDEL_METHOD("public bool get_stretchHeight()", GUIStyle_get_stretchHeight);
    VURDEL_METHOD("public void set_stretchHeight(bool value)", GUIStyle_set_stretchHeight);
    VURDEL_METHOD("public int get_fontSize()", GUIStyle_get_fontSize);
    VURDEL_METHOD("public void set_fontSize(int value)", GUIStyle_set_fontSize);
    VURDEL_METHOD("public FontStyle get_fontStyle()", GUIStyle_get_fontStyle);
    VURDEL_METHOD("public void set_fontStyle(FontStyle value)", GUIStyle_set_fontStyle);
    VURDEL_METHOD("public bool get_richText()", GUIStyle_get_richText);
    VURDEL_METHOD("public void set_richText(bool value)", GUIStyle_set_richText);
    VURDEL_METHOD("public float get_lineHeight()", GUIStyle_get_lineHeight);
    VURDEL_METHOD("public bool get_isHeightDependantOnWidth()", GUIStyle_get_heightDependsOnWidth);
    VURDEL_METHOD("public static GUIStyle get_none()", GUIStyle_get_none);
    VURDEL_METHOD("internal static void ClearStaticCache()", GUIStyle_ClearStaticCache);
    VURDEL_METHOD("public override string ToString()", GUIStyle_ToString);
    VURDEL_METHOD("public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_Draw);
    VURDEL_METHOD("public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_DrawText);
    VURDEL_METHOD("public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_DrawImage);
    VURDEL_METHOD("public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_DrawContent);
    VURDEL_METHOD("public void Draw(Rect position, GUIContent content, int controlID, bool on)", GUIStyle_DrawControl);
    VURDEL_METHOD("public void Draw(Rect position, GUIContent content, int controlID)", GUIStyle_DrawControlOff);
    VURDEL_METHOD("private static void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments)", GUIStyle_Internal_Draw);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_Draw2(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on)",
                  GUIStyle_Internal_Draw2);
    VURDEL_METHOD("internal static void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on)",
                  GUIStyle_Internal_DrawPrefixLabel);
    VURDEL_METHOD("internal static void SetMouseTooltip(string tooltip, Rect screenRect)", GUIStyle_SetMouseTooltip);
    VURDEL_METHOD("public void DrawCursor(Rect position, GUIContent content, int controlID, int Character)", GUIStyle_DrawCursor);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor)",
                  GUIStyle_Internal_DrawCursor);
    VURDEL_METHOD("private static float Internal_GetCursorFlashOffset()", GUIStyle_Internal_GetCursorFlashOffset);
    VURDEL_METHOD("internal void DrawWithTextSelection(Rect position, GUIContent content, bool isActive, bool hasKeyboardFocus, int firstSelectedCharacter, "
                  "int lastSelectedCharacter, bool drawSelectionAsComposition)",
                  GUIStyle_DrawWithTextSelectionFull);
    VURDEL_METHOD("public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter, "
                  "bool drawSelectionAsComposition)",
                  GUIStyle_DrawWithTextSelectionControl);
    VURDEL_METHOD("public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)",
                  GUIStyle_DrawWithTextSelectionPlain);
    VURDEL_METHOD("private static void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments)",
                  GUIStyle_Internal_DrawWithTextSelection);
    VURDEL_METHOD("public static GUIStyle op_Implicit(string str)", GUIStyle_op_Implicit);
    VURDEL_METHOD("public Vector2 CalcSize(GUIContent content)", GUIStyle_CalcSize);
    VURDEL_METHOD("internal Vector2 CalcSizeWithConstraints(GUIContent content, Vector2 constraints)", GUIStyle_CalcSizeWithConstraints);
    VURDEL_METHOD("public float CalcHeight(GUIContent content, float width)", GUIStyle_CalcHeight);
    VURDEL_METHOD("public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)", GUIStyle_CalcMinMaxWidth);
    VURDEL_METHOD("internal int GetNumCharactersThatFitWithinWidth(string text, float width)", GUIStyle_GetNumCharactersThatFitWithinWidth);
    VURDEL_METHOD("public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)", GUIStyle_GetCursorPixelPosition);
    VURDEL_METHOD("public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)", GUIStyle_GetCursorStringIndex);
    VURDEL_METHOD("public Vector2 CalcScreenSize(Vector2 contentSize)", GUIStyle_CalcScreenSize);
    VURDEL_METHOD("private static float Internal_GetLineHeight(IntPtr target)", GUIStyle_Internal_GetLineHeight);
}
}
