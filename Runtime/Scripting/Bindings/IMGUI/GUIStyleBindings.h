#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct Vector2f;

// The native bodies of GUIStyle and GUIStyleState. A script style or state
// holds its native record's address in its first field; a null object or
// address raises System.NullReferenceException "GetRef". The calls that take
// the record as an IntPtr get it from the scripting API's own wrappers; a
// null one raises the same. A state index outside 0..7 and an offset index
// outside 0..3 raise System.ArgumentOutOfRangeException. Drawing and
// measuring convert their GUIContent each call (a null one is reported and
// read as empty) and run on the current GUI state. Main thread, except the
// two lookups named as safe on the loading thread.

// The argument records of the two drawing calls that pass one by reference.
struct GUIStyleDrawArguments
{
    void* target;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

struct GUIStyleDrawWithTextSelectionArguments
{
    void* target;
    Rectf position;
    int32_t firstPosition;
    int32_t lastPosition;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

namespace GUIStyleBindings
{
// A record the object already had is freed first.
void Init(ScriptingObjectPtr self);
// A copy of the other's record, its name included; without one the new
// record is released and "GetRef" raised.
void InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other);
// Nothing for a null object or address.
void Cleanup(ScriptingObjectPtr self);
ScriptingStringPtr get_name(ScriptingObjectPtr self);
void set_name(ScriptingObjectPtr self, ScriptingStringPtr name);
// The address of state 0..7 (normal, hover, active, focused, then the on
// states) and its assignment from a state record.
void INTERNAL_CALL_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index, void** state);
void AssignStyleState(ScriptingObjectPtr self, int32_t index, void* state);
// The address of offset 0..3 (border, margin, padding, overflow) and its
// assignment from an offset record.
void INTERNAL_CALL_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index, void** offset);
void AssignRectOffset(ScriptingObjectPtr self, int32_t index, void* offset);
int32_t get_alignment(ScriptingObjectPtr self);
void set_alignment(ScriptingObjectPtr self, int32_t value);
bool get_wordWrap(ScriptingObjectPtr self);
// Takes the managed bool's byte as it comes: any non-zero byte is true.
void set_wordWrap(ScriptingObjectPtr self, uint8_t value);
bool get_richText(ScriptingObjectPtr self);
void set_richText(ScriptingObjectPtr self, bool value);
int32_t get_clipping(ScriptingObjectPtr self);
void set_clipping(ScriptingObjectPtr self, int32_t value);
int32_t get_imagePosition(ScriptingObjectPtr self);
void set_imagePosition(ScriptingObjectPtr self, int32_t value);
void INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value);
void INTERNAL_get_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value);
void INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const Vector2f* value);
float get_fixedWidth(ScriptingObjectPtr self);
void set_fixedWidth(ScriptingObjectPtr self, float value);
float get_fixedHeight(ScriptingObjectPtr self);
void set_fixedHeight(ScriptingObjectPtr self, float value);
bool get_stretchWidth(ScriptingObjectPtr self);
void set_stretchWidth(ScriptingObjectPtr self, bool value);
bool get_stretchHeight(ScriptingObjectPtr self);
void set_stretchHeight(ScriptingObjectPtr self, bool value);
int32_t get_fontSize(ScriptingObjectPtr self);
void set_fontSize(ScriptingObjectPtr self, int32_t value);
int32_t get_fontStyle(ScriptingObjectPtr self);
void set_fontStyle(ScriptingObjectPtr self, int32_t value);
// A null or destroyed font stores none.
void SetFontInternal(ScriptingObjectPtr self, ScriptingObjectPtr font);
// The font's wrapper, loaded and made when missing; null for none.
ScriptingObjectPtr GetFontInternal(ScriptingObjectPtr self);
// Safe on the loading thread: the instance-ID map under its lock, then the
// objects the loading thread holds; never loads.
ScriptingObjectPtr GetFontInternalDuringLoadingThread(ScriptingObjectPtr self);
// The default font of every style without its own; null clears it.
void SetDefaultFont(ScriptingObjectPtr font);

void Internal_Draw(ScriptingObjectPtr content, const GUIStyleDrawArguments* arguments);
// Hover, active and focus worked out from the control ID.
void INTERNAL_CALL_Internal_Draw2(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t controlID, bool on);
void INTERNAL_CALL_Internal_DrawPrefixLabel(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t controlID, bool on);
void INTERNAL_CALL_Internal_DrawCursor(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t index, const ColorRGBAf* cursorColor);
void Internal_DrawWithTextSelection(ScriptingObjectPtr content, const GUIStyleDrawWithTextSelectionArguments* arguments);
float Internal_GetCursorFlashOffset();
// The rectangle is not used.
void INTERNAL_CALL_SetMouseTooltip(ScriptingStringPtr tooltip, const Rectf* screenRect);
void INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t index, Vector2f* pixel);
int32_t INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, const Rectf* position, ScriptingObjectPtr content, const Vector2f* pixel);
int32_t Internal_GetNumCharactersThatFitWithinWidth(void* style, ScriptingStringPtr text, float width);
void Internal_CalcSize(void* style, ScriptingObjectPtr content, Vector2f* size);
void INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, ScriptingObjectPtr content, const Vector2f* constraints, Vector2f* size);
float Internal_CalcHeight(void* style, ScriptingObjectPtr content, float width);
void Internal_CalcMinMaxWidth(void* style, ScriptingObjectPtr content, float* minWidth, float* maxWidth);
float Internal_GetLineHeight(void* style);
}

namespace GUIStyleStateBindings
{
// A standalone state: no background, opaque black text. One the object
// already had is freed first.
void Init(ScriptingObjectPtr self);
// Only for a state made by Init, never one inside a style; nothing for a
// null object or address.
void Cleanup(ScriptingObjectPtr self);
ScriptingObjectPtr GetBackgroundInternal(ScriptingObjectPtr self);
// Safe on the loading thread, as GetFontInternalDuringLoadingThread.
ScriptingObjectPtr GetBackgroundInternalFromDeserialization(ScriptingObjectPtr self);
void INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* color);
}

#define ICALL_FAMILY GUIStyleInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
