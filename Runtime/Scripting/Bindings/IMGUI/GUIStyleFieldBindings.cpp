/*
 * Gives script objects access to the native GUIStyle and GUIStyleState records whose addresses
 * they hold in their cached pointer. Init and InitCopy put a freshly allocated record there and
 * Cleanup takes it away again, so the field accessors need one of the first two to have run and
 * raise otherwise. States and rect offsets are members inside the style and are reached by a
 * checked index, either as a raw address or by assignment. Fonts and backgrounds are held as
 * instance IDs and turned into script wrappers when read, with separate getters for the main
 * thread and for loading.
 */
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/NativeRecordSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Must equal the number of entries in StyleState's table; the range in that function's error
// message is written out by hand and has to change with it.
constexpr int32_t kStyleStateCount = 8;
constexpr int32_t kRectOffsetCount = 4;

// The reference points into the record the object holds now, so it must not be kept across Init,
// InitCopy or Cleanup on the same object.
GUIStyle& StyleOrThrow(ScriptingObjectPtr self) { return NativeRecordOfObjectOrThrow<GUIStyle>(self); }

// The index is checked before anything is written through it.
GUIStyleState& StyleState(GUIStyle& style, int32_t index)
{
    // The order is the index contract with the callers: the four plain states come first and their
    // "on" counterparts follow in the same order, so index 1 is m_Hover and 1 + 4 = 5 is
    // m_OnHover. Reordering the table would silently redirect reads and writes.
    GUIStyleState* const states[kStyleStateCount] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                                                     &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    // The lookup below relies on the raise not returning. Index 7 is the last one accepted; -1 and
    // 8 raise.
    if (index < 0 || index >= kStyleStateCount)
        RaiseArgumentOutOfRangeException("The style state index %d is outside 0 to 7", index);
    return *states[index];
}

RectOffset& StyleOffset(GUIStyle& style, int32_t index)
{
    // Index order: 0 border, 1 margin, 2 padding, 3 overflow.
    RectOffset* const offsets[kRectOffsetCount] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    if (index < 0 || index >= kRectOffsetCount)
        RaiseArgumentOutOfRangeException("The rect offset index %d is outside 0 to 3", index);
    return *offsets[index];
}

// Records made here come from the global allocation operator.
template <class T>
void ReleaseRecord(ScriptingObjectPtr self)
{
    // The lookup that does not throw makes a null object, or one without a record, a quiet no-op.
    // Init depends on this for a new object, and a second Cleanup does nothing. T must be the type
    // the record was created with, since the stored pointer carries no type.
    T* record = NativeRecordOfObject<T>(self);
    if (record == nullptr)
        return;
    // Cleared before the delete, so the object never holds the address of a freed record.
    ScriptingObjectSetCachedPtr(self, nullptr);
    // The label matches the kMemNewDelete used by KESTU_NEW in the Init functions; the two have to
    // change together.
    KESTU_DELETE(record, kMemNewDelete);
}

// Main thread: found or loaded, then wrapped.
ScriptingObjectPtr WrapperOf(InstanceID id) { return id != kInstanceIDNone ? GetOrCreateScriptingWrapper(ResolveInstanceID(id)) : nullptr; }

// Any thread: the map under its lock, then what the loading thread holds.
ScriptingObjectPtr WrapperOfDuringLoading(InstanceID id)
{
    return id != kInstanceIDNone ? GetOrCreateScriptingWrapper(Object::InstanceIDToObjectThreadSafe(id, 1)) : nullptr;
}
}

void GUIStyleBindings::Init(ScriptingObjectPtr self)
{
    // Checked first because Cleanup accepts a null object without complaint, and the pointer would
    // then be stored into nothing.
    ThrowIfNullWithNullText(self);
    // Frees a record left by an earlier Init, which would otherwise leak when its address is
    // overwritten. Addresses handed out by INTERNAL_CALL_GetStyleStatePtr or
    // INTERNAL_CALL_GetRectOffsetPtr for the old record are invalid from here on.
    Cleanup(self);
    ScriptingObjectSetCachedPtr(self, KESTU_NEW(GUIStyle, kMemNewDelete)());
}

void GUIStyleBindings::InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    ThrowIfNullWithNullText(self);
    Cleanup(self);
    // Looked up after Cleanup, so when the source has no record the raise leaves self without one
    // too.
    GUIStyle* source = NativeRecordOfObject<GUIStyle>(other);
    if (source == nullptr)
        RaiseNullReferenceException("GetRef");
    // Copy-constructs a record of its own for self; the source object keeps ownership of the one
    // it had.
    ScriptingObjectSetCachedPtr(self, KESTU_NEW(GUIStyle, kMemNewDelete)(*source));
}

void GUIStyleBindings::Cleanup(ScriptingObjectPtr self) { ReleaseRecord<GUIStyle>(self); }

ScriptingStringPtr GUIStyleBindings::get_name(ScriptingObjectPtr self) { return ScriptingStringNew(StyleOrThrow(self).m_Name.c_str()); }

void GUIStyleBindings::set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GUIStyle& style = StyleOrThrow(self);
    const core::string text = ScriptingStringToString(name);
    // The length is measured up to the first zero character, so a name of "ab", a zero and "cd" is
    // stored as "ab" with length 2. get_name reads through c_str() and ends at the same place.
    style.m_Name.assign(text.c_str(), std::strlen(text.c_str()));
}

// Hands out the address of the member inside the style, not a copy, so writes through it change
// the style. It was never allocated on its own: an object holding it must not go through
// GUIStyleStateBindings::Cleanup, which would delete it, and it is valid only while the style's
// record lives.
void GUIStyleBindings::INTERNAL_CALL_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index, void** state)
{
    *state = &StyleState(StyleOrThrow(self), index);
}

void GUIStyleBindings::AssignStyleState(ScriptingObjectPtr self, int32_t index, void* state)
{
    // The destination is resolved first, so a missing style or a bad index is raised before a null
    // source state.
    GUIStyleState& target = StyleState(StyleOrThrow(self), index);
    // Assigned into the style's existing member, so addresses given out earlier for that state
    // stay valid and show the new values. The source pointer itself is not kept.
    target = NativeRecordOrThrow<GUIStyleState>(state);
}

// As with style states, the address lies inside the style record and ends with it; index 2, for
// example, yields the address of m_Padding.
void GUIStyleBindings::INTERNAL_CALL_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index, void** offset)
{
    *offset = &StyleOffset(StyleOrThrow(self), index);
}

void GUIStyleBindings::AssignRectOffset(ScriptingObjectPtr self, int32_t index, void* offset)
{
    // Same order of checks as AssignStyleState: style, index, then the source pointer.
    RectOffset& target = StyleOffset(StyleOrThrow(self), index);
    target = NativeRecordOrThrow<RectOffset>(offset);
}

// Alignment, clipping, image position and font style cross the boundary as plain integers and are
// stored as given; no conversion or range check happens in these accessors.
int32_t GUIStyleBindings::get_alignment(ScriptingObjectPtr self) { return StyleOrThrow(self).m_Alignment; }
void GUIStyleBindings::set_alignment(ScriptingObjectPtr self, int32_t value) { StyleOrThrow(self).m_Alignment = value; }
bool GUIStyleBindings::get_wordWrap(ScriptingObjectPtr self) { return StyleOrThrow(self).m_WordWrap; }
// The flag arrives as a byte here, unlike the bool setters around it; comparing with zero turns
// any nonzero value, such as 2, into true.
void GUIStyleBindings::set_wordWrap(ScriptingObjectPtr self, uint8_t value) { StyleOrThrow(self).m_WordWrap = value != 0; }
bool GUIStyleBindings::get_richText(ScriptingObjectPtr self) { return StyleOrThrow(self).m_RichText; }
void GUIStyleBindings::set_richText(ScriptingObjectPtr self, bool value) { StyleOrThrow(self).m_RichText = value; }
int32_t GUIStyleBindings::get_clipping(ScriptingObjectPtr self) { return StyleOrThrow(self).m_TextClipping; }
void GUIStyleBindings::set_clipping(ScriptingObjectPtr self, int32_t value) { StyleOrThrow(self).m_TextClipping = value; }
int32_t GUIStyleBindings::get_imagePosition(ScriptingObjectPtr self) { return StyleOrThrow(self).m_ImagePosition; }
void GUIStyleBindings::set_imagePosition(ScriptingObjectPtr self, int32_t value) { StyleOrThrow(self).m_ImagePosition = value; }
// Vectors travel through a pointer instead of a return value. If self has no record, the raise
// comes before anything is written to the output.
void GUIStyleBindings::INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value) { *value = StyleOrThrow(self).m_ContentOffset; }
void GUIStyleBindings::INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value) { StyleOrThrow(self).m_ContentOffset = *value; }
void GUIStyleBindings::INTERNAL_get_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value) { *value = StyleOrThrow(self).m_ClipOffset; }
void GUIStyleBindings::INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const Vector2f* value) { StyleOrThrow(self).m_ClipOffset = *value; }
float GUIStyleBindings::get_fixedWidth(ScriptingObjectPtr self) { return StyleOrThrow(self).m_FixedWidth; }
void GUIStyleBindings::set_fixedWidth(ScriptingObjectPtr self, float value) { StyleOrThrow(self).m_FixedWidth = value; }
float GUIStyleBindings::get_fixedHeight(ScriptingObjectPtr self) { return StyleOrThrow(self).m_FixedHeight; }
void GUIStyleBindings::set_fixedHeight(ScriptingObjectPtr self, float value) { StyleOrThrow(self).m_FixedHeight = value; }
bool GUIStyleBindings::get_stretchWidth(ScriptingObjectPtr self) { return StyleOrThrow(self).m_StretchWidth; }
void GUIStyleBindings::set_stretchWidth(ScriptingObjectPtr self, bool value) { StyleOrThrow(self).m_StretchWidth = value; }
bool GUIStyleBindings::get_stretchHeight(ScriptingObjectPtr self) { return StyleOrThrow(self).m_StretchHeight; }
void GUIStyleBindings::set_stretchHeight(ScriptingObjectPtr self, bool value) { StyleOrThrow(self).m_StretchHeight = value; }
int32_t GUIStyleBindings::get_fontSize(ScriptingObjectPtr self) { return StyleOrThrow(self).m_FontSize; }
void GUIStyleBindings::set_fontSize(ScriptingObjectPtr self, int32_t value) { StyleOrThrow(self).m_FontSize = value; }
int32_t GUIStyleBindings::get_fontStyle(ScriptingObjectPtr self) { return StyleOrThrow(self).m_FontStyle; }
void GUIStyleBindings::set_fontStyle(ScriptingObjectPtr self, int32_t value) { StyleOrThrow(self).m_FontStyle = value; }

void GUIStyleBindings::SetFontInternal(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    // Only the instance ID is stored, so the style does not keep a pointer to the font, and each
    // getter has to look the object up again.
    StyleOrThrow(self).m_Font = PPtr<TextRendering::Font>(ScriptingObjectGetInstanceID(font));
}

// An ID of kInstanceIDNone gives null without any lookup.
ScriptingObjectPtr GUIStyleBindings::GetFontInternal(ScriptingObjectPtr self) { return WrapperOf(StyleOrThrow(self).m_Font.GetInstanceID()); }

// Reads the same ID as GetFontInternal but resolves it through the thread-safe lookup, because the
// plain path is meant for the main thread.
ScriptingObjectPtr GUIStyleBindings::GetFontInternalDuringLoadingThread(ScriptingObjectPtr self)
{
    return WrapperOfDuringLoading(StyleOrThrow(self).m_Font.GetInstanceID());
}

// Takes no style: this sets one default for the GUI as a whole, passed on by instance ID.
void GUIStyleBindings::SetDefaultFont(ScriptingObjectPtr font) { SetGUIDefaultFont(ScriptingObjectGetInstanceID(font)); }

// Creates a standalone state owned by the script object, in contrast to the addresses that
// INTERNAL_CALL_GetStyleStatePtr gives out, which belong to a style.
void GUIStyleStateBindings::Init(ScriptingObjectPtr self)
{
    ThrowIfNullWithNullText(self);
    Cleanup(self);
    ScriptingObjectSetCachedPtr(self, KESTU_NEW(GUIStyleState, kMemNewDelete)());
}

void GUIStyleStateBindings::Cleanup(ScriptingObjectPtr self) { ReleaseRecord<GUIStyleState>(self); }

ScriptingObjectPtr GUIStyleStateBindings::GetBackgroundInternal(ScriptingObjectPtr self)
{
    return WrapperOf(NativeRecordOfObjectOrThrow<GUIStyleState>(self).m_Background.GetInstanceID());
}

// The variant for loading; GetBackgroundInternal would go through the main-thread lookup for the
// same ID.
ScriptingObjectPtr GUIStyleStateBindings::GetBackgroundInternalFromDeserialization(ScriptingObjectPtr self)
{
    return WrapperOfDuringLoading(NativeRecordOfObjectOrThrow<GUIStyleState>(self).m_Background.GetInstanceID());
}

// Writes straight into the record, so if the object holds the address of a state inside a style,
// that style's colour changes at once.
void GUIStyleStateBindings::INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    NativeRecordOfObjectOrThrow<GUIStyleState>(self).m_TextColor = *color;
}
