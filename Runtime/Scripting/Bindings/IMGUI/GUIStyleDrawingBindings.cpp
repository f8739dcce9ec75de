/*
 * Draws and measures GUI styles for scripts. Each style call resolves the native style, raising
 * when the address is null, and most also convert the script's content and fetch the current GUI
 * state before handing all of it to the style drawing functions. Results come back as return
 * values or through the caller's pointers, which are used without a null test. The cursor flash
 * and tooltip calls need no style.
 */
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUICursorFlash.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/NativeRecordSelf.h"
#include "Runtime/Scripting/Bindings/IMGUI/ScriptingGUIContent.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The address comes straight from a script as an untyped pointer: only null is detected, so it
// must really be that of a GUIStyle.
GUIStyle& StyleOrThrow(void* style) { return NativeRecordOrThrow<GUIStyle>(style); }

// Returns the content by value. Callers use it as a temporary inside the call expression, where it
// lives until the drawing or measuring function has returned; a reference to it must not be kept
// longer.
GUIContent ContentOf(ScriptingObjectPtr managed)
{
    GUIContent content;
    GUIContentFromScripting(managed, content);
    return content;
}
}

void GUIStyleBindings::Internal_Draw(ScriptingObjectPtr content, const GUIStyleDrawArguments* arguments)
{
    // Resolved in a statement of its own, so a null target raises before any content is converted.
    const GUIStyle& style = StyleOrThrow(arguments->target);
    // The flags arrive as 32-bit integers, and any non-zero value counts as set: 1 and 2 both mean
    // true.
    DrawGUIStyle(style, GetGUIState(), arguments->position, ContentOf(content), arguments->isHover != 0, arguments->isActive != 0, arguments->on != 0,
                 arguments->hasKeyboardFocus != 0);
}

void GUIStyleBindings::INTERNAL_CALL_Internal_Draw2(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t controlID, bool on)
{
    // Passes the control ID in place of ready-made hover, active and focus flags, unlike
    // Internal_Draw.
    DrawStylePrefixed(StyleOrThrow(style), GetGUIState(), *position, ContentOf(content), controlID, on);
}

// Each call converts into a content of its own, so the prefix label never
// shares one with the control it labels.
void GUIStyleBindings::INTERNAL_CALL_Internal_DrawPrefixLabel(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t controlID,
                                                            bool on)
{
    INTERNAL_CALL_Internal_Draw2(style, position, content, controlID, on);
}

void GUIStyleBindings::INTERNAL_CALL_Internal_DrawCursor(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t index,
                                                        const ColorRGBAf* cursorColor)
{
    DrawStyleCursor(StyleOrThrow(style), GetGUIState(), *position, ContentOf(content), index, *cursorColor);
}

void GUIStyleBindings::Internal_DrawWithTextSelection(ScriptingObjectPtr content, const GUIStyleDrawWithTextSelectionArguments* arguments)
{
    const GUIStyle& style = StyleOrThrow(arguments->target);
    // The selection bounds are handed over in the order the script gave them; nothing is sorted or
    // clamped here.
    DrawStyleWithTextSelection(style, GetGUIState(), arguments->position, ContentOf(content), arguments->firstPosition, arguments->lastPosition,
                               arguments->cursorColor, arguments->selectionColor, arguments->isHover != 0, arguments->isActive != 0,
                               arguments->on != 0, arguments->hasKeyboardFocus != 0, arguments->drawSelectionAsComposition != 0);
}

// The flash offset belongs to a display, so the one the GUI is currently running on is looked up
// at each call.
float GUIStyleBindings::Internal_GetCursorFlashOffset() { return GetCursorFlashOffset(GetCurrentGUIDisplay()); }

void GUIStyleBindings::INTERNAL_CALL_SetMouseTooltip(ScriptingStringPtr tooltip, const Rectf*)
{
    // The GUI state takes the tooltip as UTF-16, so the script string goes through a native string
    // first. Nothing is drawn here.
    GetGUIState().SetMouseTooltip(UTF16String(ScriptingStringToString(tooltip).c_str()));
}

void GUIStyleBindings::INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, const Rectf* position, ScriptingObjectPtr content, int32_t index,
                                                                     Vector2f* pixel)
{
    *pixel = GetStyleCursorPixelPosition(StyleOrThrow(style), GetGUIState(), *position, ContentOf(content), index);
}

int32_t GUIStyleBindings::INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, const Rectf* position, ScriptingObjectPtr content,
                                                                     const Vector2f* pixel)
{
    // The inverse question to the pixel position call: a point goes in and a character index comes
    // out.
    return GetStyleCursorStringIndex(StyleOrThrow(style), GetGUIState(), *position, ContentOf(content), *pixel);
}

int32_t GUIStyleBindings::Internal_GetNumCharactersThatFitWithinWidth(void* style, ScriptingStringPtr text, float width)
{
    // The style is checked before the text module, so a null style raises even when there is no
    // module to measure with.
    const GUIStyle& native = StyleOrThrow(style);
    TextRenderingModule* module = GetTextRenderingModule();
    // The font is looked up only when the module exists. A missing module and a missing font
    // therefore end in the same answer, 0 characters.
    TextRendering::Font* font = module != nullptr ? GetStyleFont(native) : nullptr;
    if (font == nullptr)
        return 0;
    // Temporary memory suffices because the characters are needed only for the measuring call
    // below.
    const UTF16String characters(ScriptingStringToString(text).c_str(), kMemTempAlloc);
    // Font size and font style are taken from the style record, and the length is that of the
    // UTF-16 text, not of the native string it was converted from.
    return module->GetNumCharactersThatFitWithinWidth(*font, characters.GetText(), characters.GetLength(), native.m_FontSize, native.m_FontStyle, width);
}

void GUIStyleBindings::Internal_CalcSize(void* style, ScriptingObjectPtr content, Vector2f* size)
{
    *size = CalcStyleSize(StyleOrThrow(style), GetGUIState(), ContentOf(content));
}

void GUIStyleBindings::INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, ScriptingObjectPtr content, const Vector2f* constraints,
                                                                      Vector2f* size)
{
    *size = CalcStyleSize(StyleOrThrow(style), GetGUIState(), ContentOf(content), *constraints);
}

float GUIStyleBindings::Internal_CalcHeight(void* style, ScriptingObjectPtr content, float width)
{
    return CalcStyleHeight(StyleOrThrow(style), GetGUIState(), ContentOf(content), width);
}

void GUIStyleBindings::Internal_CalcMinMaxWidth(void* style, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    // Both out pointers are turned into references here, so both must be valid even if the script
    // needs just one of the widths.
    CalcStyleMinMaxWidth(StyleOrThrow(style), GetGUIState(), ContentOf(content), *minWidth, *maxWidth);
}

// Depends on the style alone: neither content nor GUI state goes into the line height call.
float GUIStyleBindings::Internal_GetLineHeight(void* style) { return GetStyleLineHeight(StyleOrThrow(style)); }
