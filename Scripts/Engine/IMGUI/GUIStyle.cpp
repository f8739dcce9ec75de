/*
 * Scripted GUI styles are thin managed objects over native records: fonts, sizes, names and layout
 * switches are read and written through internal calls, and drawing and measuring pass the
 * record's address to the engine. A style hands out wrappers for its eight states and four edge
 * offsets. They are made on first request, or for states right after loading, and they point into
 * the style's own record, so the style frees that memory and the wrappers don't. Public drawing
 * methods gather flags, colours and event data into argument structs laid out like the engine's.
 * The current skin supplies styles by name and the cursor and selection colours. The tables at the
 * end bind each managed signature to its C++ function, so a signature and its function must change
 * together.
 */
#include "Scripts/Engine/IMGUI/GUIStyle.h"

#include <cmath>
#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"

namespace KestuEngine
{
// Both native pointers have to be the first field after the object header. Adding a field in front
// of either one, or a base class with data, stops the build here instead of shifting the pointer
// silently.
static_assert(offsetof(GUIStyle_t, m_NativeStyle) == sizeof(VurdelObject));
static_assert(offsetof(GUIStyleState_t, m_NativeState) == sizeof(VurdelObject));
// The argument structs are passed to the engine by a pointer cast, so their layouts must agree
// byte for byte. With 8-byte pointers the sum is 8 for the target, 16 for the rectangle and 4 × 4
// for the flags, which gives 40.
static_assert(sizeof(Internal_DrawArguments_t) == 40 && sizeof(Internal_DrawArguments_t) == sizeof(GUIStyleDrawArguments));
// The flags start right after the pointer and the rectangle: 8 + 16 = 24.
static_assert(offsetof(Internal_DrawArguments_t, isHover) == 24);
static_assert(sizeof(Internal_DrawWithTextSelectionArguments_t) == sizeof(GUIStyleDrawWithTextSelectionArguments));
// Counting up to this field: 24 bytes of target and rectangle, 8 for the two character positions,
// 32 for the two colours and 16 for four flags make 80. The struct then ends at 84 and is padded
// to 88, because the pointer needs 8-byte alignment.
static_assert(offsetof(Internal_DrawWithTextSelectionArguments_t, drawSelectionAsComposition) == 80);
// The cursor colour follows the two 4-byte positions at 24 and 28. Equal sizes alone would not
// reveal two swapped fields, which is why single offsets are checked as well.
static_assert(offsetof(Internal_DrawWithTextSelectionArguments_t, cursorColor) == 32);

namespace
{
// ---- GUIStyleState ----------------------------------------------------------
void GUIStyleState_Init(GUIStyleState_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::Init()")(self); }
// Releases the native record of a state that owns one. The finaliser must not reach this for a
// state that lies inside a style's record, since GUIStyle_Cleanup deals with that memory.
void GUIStyleState_Cleanup(GUIStyleState_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::Cleanup()")(self); }
Texture2D_t* GUIStyleState_GetBackgroundInternal(GUIStyleState_t* self)
{
    return static_cast<Texture2D_t*>(KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::GetBackgroundInternal()")(self));
}
// A second way to read the background, for the time when objects are still being loaded.
// GUIStyleState_ForStyleAfterLoad uses it where GUIStyleState_ForStyle uses the ordinary read.
Texture2D_t* GUIStyleState_GetBackgroundInternalFromDeserialization(GUIStyleState_t* self)
{
    return static_cast<Texture2D_t*>(
        KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::GetBackgroundInternalFromDeserialization()")(self));
}
// The colour travels by address and is reinterpreted as the engine's type, so Color_t and
// ColorRGBAf have to keep the same layout. The same holds for the Vector2_t and Rect_t casts
// further down.
void GUIStyleState_INTERNAL_set_textColor(GUIStyleState_t* self, Color_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::INTERNAL_set_textColor(KestuEngine.Color&)")(self,
                                                                                                                reinterpret_cast<ColorRGBAf*>(value));
}
// Builds a free-standing state with a record of its own. It leaves m_SourceStyle null, and that
// null later tells the finaliser that the record belongs to this object.
void GUIStyleState_ctor(GUIStyleState_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyleState_ctor);
    GUIStyleState_Init(self);
}
// Builds a state that borrows a record from inside a style. It must not call GUIStyleState_Init,
// as the memory already exists. Holding the style also keeps it reachable while script code holds
// just the state, so the borrowed pointer doesn't outlive the record through garbage collection.
void GUIStyleState_ctorShared(GUIStyleState_t* self, GUIStyle_t* sourceStyle, void* source)
{
    self->m_SourceStyle = sourceStyle;
    self->m_NativeState = source;
}
// A state inside a style's record is the style's to free. Finaliser thread.
void GUIStyleState_Finalize(GUIStyleState_t* self)
{
    // The reference serves here as an ownership mark and is not followed, so it makes no
    // difference whether the style's own finaliser has already run.
    if (self->m_SourceStyle == nullptr)
        GUIStyleState_Cleanup(self);
}
// Common first half of the two factories below. The background is left unread, because the right
// call for it depends on whether loading is still going on.
GUIStyleState_t* NewSharedState(GUIStyle_t* style, void* source)
{
    auto* state = static_cast<GUIStyleState_t*>(vurdel::NewObject(vurdel::ClassOf<GUIStyleState_t>()));
    GUIStyleState_ctorShared(state, style, source);
    return state;
}
// Makes the wrapper that a style caches when one of its states is first asked for in normal
// running. For the moment just after deserialization there is a separate factory.
GUIStyleState_t* GUIStyleState_ForStyle(GUIStyle_t* style, void* source)
{
    VURDEL_METHOD_FRAME(GUIStyleState_ForStyle);
    GUIStyleState_t* state = NewSharedState(style, source);
    // The background read takes the state object itself, so it can come only after the constructor
    // has stored the native pointer. The result goes into the managed field that
    // GUIStyleState_get_background returns.
    state->m_Background = GUIStyleState_GetBackgroundInternal(state);
    return state;
}
// Differs from GUIStyleState_ForStyle in the background read alone. Use this one from
// GUIStyle_InternalOnAfterDeserialize, which runs while data loads.
GUIStyleState_t* GUIStyleState_ForStyleAfterLoad(GUIStyle_t* style, void* source)
{
    VURDEL_METHOD_FRAME(GUIStyleState_ForStyleAfterLoad);
    GUIStyleState_t* state = NewSharedState(style, source);
    state->m_Background = GUIStyleState_GetBackgroundInternalFromDeserialization(state);
    return state;
}

// ---- GUIStyle: records ------------------------------------------------------
void GUIStyle_Init(GUIStyle_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Init()")(self); }
// Fills a new style's record from another style's. The managed wrappers of the other style are not
// taken over, since they point into the other record. The new style makes its own when asked.
void GUIStyle_InitCopy(GUIStyle_t* self, GUIStyle_t* other)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::InitCopy(KestuEngine.GUIStyle)")(self, other);
}
// Frees the style's whole record, including the states and offsets that shared wrappers point
// into.
void GUIStyle_Cleanup(GUIStyle_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Cleanup()")(self); }
// The index follows the record's state order, the same order that StateSlot uses. The address
// comes back through the last parameter.
void GUIStyle_INTERNAL_CALL_GetStyleStatePtr(GUIStyle_t* self, int32_t index, void** value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(KestuEngine.GUIStyle,System.Int32,System.IntPtr&)")(
        self, index, value);
}
// Turns the out-parameter call into a plain return value. The pointer addresses memory within this
// style's record, so it is valid only as long as the style's record exists.
void* GUIStyle_GetStyleStatePtr(GUIStyle_t* self, int32_t index)
{
    void* value = nullptr;
    GUIStyle_INTERNAL_CALL_GetStyleStatePtr(self, index, &value);
    return value;
}
// Takes the source as a raw native pointer, so the caller has to unwrap and check the managed
// state first, as AssignState does.
void GUIStyle_AssignStyleState(GUIStyle_t* self, int32_t index, void* source)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)")(self, index, source);
}
void GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(GUIStyle_t* self, int32_t index, void** value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(KestuEngine.GUIStyle,System.Int32,System.IntPtr&)")(
        self, index, value);
}
// Offset counterpart of GUIStyle_GetStyleStatePtr. The index counts border, margin, padding,
// overflow, and the pointer is again borrowed from the style's record.
void* GUIStyle_GetRectOffsetPtr(GUIStyle_t* self, int32_t index)
{
    void* value = nullptr;
    GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(self, index, &value);
    return value;
}
void GUIStyle_AssignRectOffset(GUIStyle_t* self, int32_t index, void* source)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)")(self, index, source);
}

// Creates the native record and nothing else. State and offset wrappers stay null until StateOf or
// OffsetOf is asked for them, so a style that is merely drawn doesn't need to allocate them.
void GUIStyle_ctor(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_ctor);
    GUIStyle_Init(self);
}
// Takes the place of GUIStyle_ctor and isn't run after it: GUIStyle_InitCopy both creates the
// record and fills it, so calling GUIStyle_Init as well would set up two records for one object.
void GUIStyle_ctorCopy(GUIStyle_t* self, GUIStyle_t* other)
{
    VURDEL_METHOD_FRAME(GUIStyle_ctorCopy);
    GUIStyle_InitCopy(self, other);
}
// The object's own finaliser does nothing. Finaliser thread.
void GUIStyle_Finalize(GUIStyle_t* self) { GUIStyle_Cleanup(self); }

// ---- GUIStyle: state and offset wrappers ------------------------------------
// The cached wrapper of state i, by the record's state order.
vurdel::Ref<GUIStyleState_t>& StateSlot(GUIStyle_t* self, int32_t index)
{
    // The table order is the index contract with the engine: 0 normal, 1 hover, 2 active, 3
    // focused, then the same four again for controls that are on. The "on" twin of a state is
    // therefore its index plus 4, for example hover 1 and on-hover 5.
    vurdel::Ref<GUIStyleState_t>* slots[kGUIStyleStateCount] = {&self->m_Normal,   &self->m_Hover,   &self->m_Active,   &self->m_Focused,
                                                    &self->m_OnNormal, &self->m_OnHover, &self->m_OnActive, &self->m_OnFocused};
    // The index is not checked, so callers must stay within 0 to 7. Here they pass template
    // constants, a literal 0 or a loop bounded by kGUIStyleStateCount.
    return *slots[index];
}
// Returns one and the same wrapper for a state on repeated calls. Script code can thus keep the
// result of a getter and change the style through it.
GUIStyleState_t* StateOf(GUIStyle_t* self, int32_t index)
{
    // This has to be a reference to the style's field. With a copy, the new wrapper below would
    // not be cached and each call would make another one.
    vurdel::Ref<GUIStyleState_t>& slot = StateSlot(self, index);
    if (slot == nullptr)
        slot = GUIStyleState_ForStyle(self, GUIStyle_GetStyleStatePtr(self, index));
    return slot;
}
// The cached wrapper keeps addressing this style's own state, which now holds the copy.
void AssignState(GUIStyle_t* self, int32_t index, GUIStyleState_t* value)
{
    // The native call is given the bare pointer, so a missing value has to be caught here, before
    // its field is read. The slot in the style is left alone on purpose: storing the passed object
    // there would tie this style to another record.
    GUIStyle_AssignStyleState(self, index, static_cast<GUIStyleState_t*>(vurdel::CheckNotNull(value))->m_NativeState);
}
// Maps an offset index to its cached wrapper. The order must match both the kGUIOffset constants
// and the engine's indices.
vurdel::Ref<RectOffset_t>& OffsetSlot(GUIStyle_t* self, int32_t index)
{
    // Margin comes before padding here, while the field list in the class table below names
    // padding first. Copying the field order into this table would hand out one in place of the
    // other. The index is not checked and has to be 0 to 3.
    vurdel::Ref<RectOffset_t>* slots[] = {&self->m_Border, &self->m_Margin, &self->m_Padding, &self->m_Overflow};
    return *slots[index];
}
// Lazy like StateOf: the first request builds a wrapper around the style's own offset record, and
// later ones return the same object.
RectOffset_t* OffsetOf(GUIStyle_t* self, int32_t index)
{
    vurdel::Ref<RectOffset_t>& slot = OffsetSlot(self, index);
    if (slot == nullptr)
    {
        // The wrapper is completed in a local variable and put into the slot last, so the slot
        // doesn't hold an offset that still lacks its native pointer.
        auto* offset = static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>()));
        // Passing the style marks the offset as borrowed from it, in the same way as a state made
        // by GUIStyleState_ctorShared.
        RectOffset_ctorShared(offset, self, GUIStyle_GetRectOffsetPtr(self, index));
        slot = offset;
    }
    return slot;
}
// Hands the engine the other offset's native pointer, after the null check that reading it
// requires. As with states, the cached wrapper isn't replaced and goes on pointing at this style's
// own offset.
void AssignOffset(GUIStyle_t* self, int32_t index, RectOffset_t* value)
{
    GUIStyle_AssignRectOffset(self, index, static_cast<RectOffset_t*>(vurdel::CheckNotNull(value))->m_NativeOffset);
}

// The class table needs a separate function for each property, with no room for an extra index
// argument. The four templates supply these by fixing the index at compile time, so hover's getter
// is GetState<1>.
template <int32_t Index>
GUIStyleState_t* GetState(GUIStyle_t* self)
{
    return StateOf(self, Index);
}
template <int32_t Index>
void SetState(GUIStyle_t* self, GUIStyleState_t* value)
{
    AssignState(self, Index, value);
}
// Index is one of the kGUIOffset constants here and not a state number. GetOffset<0> and
// GetState<0> are unrelated properties.
template <int32_t Index>
RectOffset_t* GetOffset(GUIStyle_t* self)
{
    return OffsetOf(self, Index);
}
template <int32_t Index>
void SetOffset(GUIStyle_t* self, RectOffset_t* value)
{
    AssignOffset(self, Index, value);
}

// ---- GUIStyle: plain properties ---------------------------------------------
int32_t GUIStyle_get_imagePosition(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_imagePosition()")(self); }
// The enum travels as a plain integer and isn't range-checked on this side. Its values are those
// in the ImagePosition declaration near the end.
void GUIStyle_set_imagePosition(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_imagePosition(KestuEngine.ImagePosition)")(self, value);
}
int32_t GUIStyle_get_alignment(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_alignment()")(self); }
void GUIStyle_set_alignment(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_alignment(KestuEngine.TextAnchor)")(self, value);
}
bool GUIStyle_get_wordWrap(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_wordWrap()")(self); }
// The internal call receives this flag as one byte, hence the explicit conversion to 0 or 1.
void GUIStyle_set_wordWrap(GUIStyle_t* self, bool value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_wordWrap(System.Boolean)")(self, static_cast<uint8_t>(value));
}
int32_t GUIStyle_get_clipping(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_clipping()")(self); }
void GUIStyle_set_clipping(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_clipping(KestuEngine.TextClipping)")(self, value);
}
void GUIStyle_INTERNAL_get_contentOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_get_contentOffset(KestuEngine.Vector2&)")(self, reinterpret_cast<Vector2f*>(value));
}
void GUIStyle_INTERNAL_set_contentOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_set_contentOffset(KestuEngine.Vector2&)")(self, reinterpret_cast<Vector2f*>(value));
}
// The value starts as (0, 0) and the engine writes into it through the pointer. Structs are
// returned this way throughout, as the internal call gives back no struct itself.
Vector2_t GUIStyle_get_contentOffset(GUIStyle_t* self)
{
    Vector2_t value{};
    GUIStyle_INTERNAL_get_contentOffset(self, &value);
    return value;
}
// The parameter is this function's own copy, so its address is good for the length of the call and
// the caller's vector is not touched.
void GUIStyle_set_contentOffset(GUIStyle_t* self, Vector2_t value) { GUIStyle_INTERNAL_set_contentOffset(self, &value); }
// On the engine side the property is called Internal_clipOffset. The public clipOffset and the
// internal property of the longer name both end in this one value.
void GUIStyle_INTERNAL_get_Internal_clipOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_get_Internal_clipOffset(KestuEngine.Vector2&)")(self,
                                                                                                                      reinterpret_cast<Vector2f*>(value));
}
void GUIStyle_INTERNAL_set_Internal_clipOffset(GUIStyle_t* self, Vector2_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(KestuEngine.Vector2&)")(self,
                                                                                                                      reinterpret_cast<Vector2f*>(value));
}
// Bound twice in the class table, once for each of the two property names, so a change here
// affects both.
Vector2_t GUIStyle_get_clipOffset(GUIStyle_t* self)
{
    Vector2_t value{};
    GUIStyle_INTERNAL_get_Internal_clipOffset(self, &value);
    return value;
}
void GUIStyle_set_clipOffset(GUIStyle_t* self, Vector2_t value) { GUIStyle_INTERNAL_set_Internal_clipOffset(self, &value); }
// A width of 0 means "not fixed": GUIStyle_CalcScreenSize then works the width out from content
// and padding.
void GUIStyle_set_fixedWidth(GUIStyle_t* self, float value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fixedWidth(System.Single)")(self, value);
}
// A height of 0 means "not fixed". It also decides whether GUIStyle_get_heightDependsOnWidth can
// answer true.
void GUIStyle_set_fixedHeight(GUIStyle_t* self, float value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fixedHeight(System.Single)")(self, value);
}
int32_t GUIStyle_get_fontSize(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fontSize()")(self); }
void GUIStyle_set_fontSize(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fontSize(System.Int32)")(self, value);
}
int32_t GUIStyle_get_fontStyle(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fontStyle()")(self); }
void GUIStyle_set_fontStyle(GUIStyle_t* self, int32_t value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_fontStyle(KestuEngine.FontStyle)")(self, value);
}
bool GUIStyle_get_richText(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_richText()")(self); }
void GUIStyle_set_richText(GUIStyle_t* self, bool value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_richText(System.Boolean)")(self, value);
}

// ---- GUIStyle: font ---------------------------------------------------------
Font_t* GUIStyle_GetFontInternal(GUIStyle_t* self)
{
    return static_cast<Font_t*>(KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::GetFontInternal()")(self));
}
// The font read for use while objects are being loaded, matching the special background read of
// the states. GUIStyle_get_font uses the ordinary one.
Font_t* GUIStyle_GetFontInternalDuringLoadingThread(GUIStyle_t* self)
{
    return static_cast<Font_t*>(KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::GetFontInternalDuringLoadingThread()")(self));
}
void GUIStyle_SetFontInternal(GUIStyle_t* self, Font_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::SetFontInternal(KestuEngine.Font)")(self, value);
}
Font_t* GUIStyle_get_font(GUIStyle_t* self) { return GUIStyle_GetFontInternal(self); }
// Keeps two places in step: the native record, which GUIStyle_get_font reads, and the managed
// field.
void GUIStyle_set_font(GUIStyle_t* self, Font_t* value)
{
    VURDEL_METHOD_FRAME(GUIStyle_set_font);
    GUIStyle_SetFontInternal(self, value);
    // The managed reference keeps the font object reachable for as long as the style is. Setting
    // the font through GUIStyle_SetFontInternal alone would leave the previous font here.
    self->m_FontCache = value;
}

// Called by the engine by name after the style was read, while data loads.
void GUIStyle_InternalOnAfterDeserialize(GUIStyle_t* self)
{
    // Brings the managed side in line with a freshly read record. Both the font and the
    // backgrounds go through the loading variants of their calls, so the ordinary getters should
    // not be substituted here.
    VURDEL_METHOD_FRAME(GUIStyle_InternalOnAfterDeserialize);
    self->m_FontCache = GUIStyle_GetFontInternalDuringLoadingThread(self);
    // All eight state wrappers are made at once and replace whatever the slots held. Leaving them
    // to StateOf would read the backgrounds later, through the call meant for normal running. The
    // offset wrappers have no such read and stay lazy.
    for (int32_t index = 0; index < kGUIStyleStateCount; ++index)
        StateSlot(self, index) = GUIStyleState_ForStyleAfterLoad(self, GUIStyle_GetStyleStatePtr(self, index));
}

// Tells whether a height can be worked out only once the width is known. That is so for wrapped
// text, where a narrower box gives more lines.
bool GUIStyle_get_heightDependsOnWidth(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_get_heightDependsOnWidth);
    // Three conditions must hold: no fixed height, word wrap on, and an image position other than
    // 2, ImageOnly, which shows no text. With height 0, wrap on and position 3 (TextOnly) the
    // answer is true. With a fixed height of 20 it is false, and the other two properties aren't
    // even read.
    return GUIStyle_get_fixedHeight(self) == 0.0f && GUIStyle_get_wordWrap(self) && GUIStyle_get_imagePosition(self) != 2;
}

// Drops the shared empty style. The next GUIStyle_get_none makes a new one, while code that still
// holds the old object keeps a working style.
void GUIStyle_ClearStaticCache() { StaticsOf<GUIStyle_t>().s_None = nullptr; }

// Focus display starts switched on. GUIStyle_DrawWithTextSelectionComposition reads this flag, and
// clearing it makes text fields draw without keyboard focus even while they have it.
void GUIStyle_cctor() { StaticStorageOf<GUIStyle_t>().s_ShowKeyboardFocus = true; }

// Puts the style's name into FormatText from the class table, so a style named box gives GUIStyle
// 'box'.
VurdelString* GUIStyle_ToString(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_ToString);
    // The formatter takes its arguments as an object array, which is why even a single name is
    // wrapped in an array of length 1.
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 1);
    vurdel::ArraySetReference(args, 0, GUIStyle_get_name(self));
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<GUIStyle_t>(), "FormatText"), args);
}

// Lets script code write a style's name where a style is expected. The lookup uses whichever skin
// is current at the moment of conversion, so the same name can give different styles under
// different skins.
GUIStyle_t* GUIStyle_op_Implicit(VurdelString* name)
{
    VURDEL_METHOD_FRAME(GUIStyle_op_Implicit);
    GUISkin_t* skin = StaticsOf<GUISkin_t>().s_Current;
    // The comparison goes through the engine's own equality operator for objects and is not a bare
    // pointer test. Keep it that way, as the operator decides what counts as no skin.
    if (Object_op_Equality(skin, nullptr))
    {
        Debug_LogError(ClassLiteral(vurdel::ClassOf<GUIStyle_t>(), "NoSkinError"));
        // With no skin to search, the caller still receives a style object after the error is
        // logged, so drawing code needn't handle a null result from this branch.
        return GUISkin_get_errorStyle();
    }
    return GUISkin_GetStyle(skin, name);
}

// ---- GUIStyle: drawing ------------------------------------------------------
void GUIStyle_Internal_Draw(GUIContent_t* content, Internal_DrawArguments_t* arguments)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_Draw(KestuEngine.GUIContent,KestuEngine.Internal_DrawArguments&)")(
        content, reinterpret_cast<const GUIStyleDrawArguments*>(arguments));
}
// This path passes a control ID in place of ready hover, active and focus flags. That is the
// difference from GUIStyle_Internal_Draw, where the caller has settled them.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* style, Rect_t* position, GUIContent_t* content, int32_t controlID, bool on)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,KestuEngine.Rect&,KestuEngine.GUIContent,System."
                                       "Int32,System.Boolean)")(style, reinterpret_cast<const Rectf*>(position), content, controlID, on);
}
void GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(void* style, Rect_t* position, GUIContent_t* content, int32_t controlID, bool on)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel(System.IntPtr,KestuEngine.Rect&,KestuEngine."
                                       "GUIContent,System.Int32,System.Boolean)")(style, reinterpret_cast<const Rectf*>(position), content, controlID, on);
}
// Accepts the rectangle by value, as the managed signature has it, and passes the address of that
// copy on.
void GUIStyle_Internal_DrawPrefixLabel(void* style, Rect_t position, GUIContent_t* content, int32_t controlID, bool on)
{
    GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(style, &position, content, controlID, on);
}
// The colour is worked out by the caller, including the blinking. This call draws at the given
// character position with whatever colour it gets, and a colour with alpha 0 stands for the hidden
// half of the blink.
void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* style, Rect_t* position, GUIContent_t* content, int32_t pos, Color_t* cursorColor)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,KestuEngine.Rect&,KestuEngine.GUIContent,"
                                       "System.Int32,KestuEngine.Color&)")(style, reinterpret_cast<const Rectf*>(position), content, pos,
                                                                           reinterpret_cast<const ColorRGBAf*>(cursorColor));
}
// The struct is handed over by a cast, which the size and offset checks at the top make possible.
// A field added to one of the two types has to be added to the other.
void GUIStyle_Internal_DrawWithTextSelection(GUIContent_t* content, Internal_DrawWithTextSelectionArguments_t* arguments)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_DrawWithTextSelection(KestuEngine.GUIContent,KestuEngine.Internal_"
                                       "DrawWithTextSelectionArguments&)")(content,
                                                                           reinterpret_cast<const GUIStyleDrawWithTextSelectionArguments*>(arguments));
}
// A point on the same clock as Time_get_realtimeSinceStartup, in seconds. GUIStyle_CursorColor
// subtracts it to find how far the blink has got.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_GetCursorFlashOffset()")();
}
void GUIStyle_INTERNAL_CALL_SetMouseTooltip(VurdelString* tooltip, Rect_t* screenRect)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip(System.String,KestuEngine.Rect&)")(
        tooltip, reinterpret_cast<const Rectf*>(screenRect));
}
// Works on a copy of the rectangle, in screen coordinates as the parameter name says, and doesn't
// involve a style.
void GUIStyle_SetMouseTooltip(VurdelString* tooltip, Rect_t screenRect) { GUIStyle_INTERNAL_CALL_SetMouseTooltip(tooltip, &screenRect); }

// Meeting point of the four Draw overloads that take explicit flags. They differ just in where the
// content comes from.
void DrawWithFlags(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // The initialiser depends on the order of the struct's fields: target, position, hover,
    // active, on, focus. The flags widen from bool to 4-byte integers because the shared layout
    // counts on 16 bytes for the four of them.
    Internal_DrawArguments_t arguments{self->m_NativeStyle, position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0, hasKeyboardFocus ? 1 : 0};
    GUIStyle_Internal_Draw(content, &arguments);
}
// Draws the style with the shared empty content, so just the style itself is shown.
void GUIStyle_Draw(GUIStyle_t* self, Rect_t position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_Draw);
    DrawWithFlags(self, position, GUIContent_get_none(), isHover, isActive, on, hasKeyboardFocus);
}
// Wraps the text in temporary content that is used right away. Don't hold on to that object beyond
// the draw.
void GUIStyle_DrawText(GUIStyle_t* self, Rect_t position, VurdelString* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawText);
    DrawWithFlags(self, position, GUIContent_TempText(text), isHover, isActive, on, hasKeyboardFocus);
}
// Same as the text overload, with an image as the temporary content.
void GUIStyle_DrawImage(GUIStyle_t* self, Rect_t position, Texture_t* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawImage);
    DrawWithFlags(self, position, GUIContent_TempImage(image), isHover, isActive, on, hasKeyboardFocus);
}
// Passes the caller's content on unchanged and, unlike the overload with a control ID, does not
// test it for null.
void GUIStyle_DrawContent(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawContent);
    DrawWithFlags(self, position, content, isHover, isActive, on, hasKeyboardFocus);
}
// Leaves the choice of hover, active and focus look to the engine, which gets the control ID. The
// caller decides nothing but the on flag.
void GUIStyle_DrawControlOn(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, bool on)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawControlOn);
    // A null content is reported and nothing is drawn. The call then returns normally, so the rest
    // of the GUI pass goes on.
    if (content == nullptr)
    {
        Debug_LogError(ClassLiteral(vurdel::ClassOf<GUIStyle_t>(), "NullContentError"));
        return;
    }
    GUIStyle_INTERNAL_CALL_Internal_Draw2(self->m_NativeStyle, &position, content, controlID, on);
}
// Shorthand for a control that is not switched on. The null check is made in the function it
// calls.
void GUIStyle_DrawControl(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID)
{
    GUIStyle_DrawControlOn(self, position, content, controlID, false);
}

// Draws a text field with its selection and cursor. The caller decides active and focus, whereas
// hover, both colours and the on flag are settled here.
void GUIStyle_DrawWithTextSelectionFull(GUIStyle_t* self, Rect_t position, GUIContent_t* content, bool isActive, bool hasKeyboardFocus,
                                        int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, bool drawSelectionAsComposition)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawWithTextSelectionFull);
    Event_t* current = Event_get_current();
    // The colour already contains the blink: in the hidden half it is fully transparent. The
    // struct is therefore filled in the same way in both halves and the engine is spared any
    // timing.
    const Color_t cursorColor = GUIStyle_CursorColor();
    // The selection colour comes from the current skin's settings and not from this style, so all
    // text fields drawn under one skin share it.
    GUISettings_t* settings = static_cast<GUISettings_t*>(vurdel::CheckNotNull(GUI_get_skin()->m_Settings));
    // Zeroing first gives defined values to all the fields before they are set one by one, and
    // makes a later added field start at 0.
    Internal_DrawWithTextSelectionArguments_t arguments{};
    arguments.target = self->m_NativeStyle;
    arguments.position = position;
    arguments.firstPos = firstSelectedCharacter;
    arguments.lastPos = lastSelectedCharacter;
    arguments.cursorColor = cursorColor;
    arguments.selectionColor = settings->m_SelectionColor;
    // Hover is computed from the mouse position of the current event, so a current event must
    // exist. Both the rectangle and the position have to be in the same coordinates for the test
    // to mean anything.
    arguments.isHover = Rect_Contains(&position, Event_get_mousePosition(static_cast<Event_t*>(vurdel::CheckNotNull(current)))) ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    // A text field has no switched-on look in this path, so the four "on" states are not asked
    // for.
    arguments.on = 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    GUIStyle_Internal_DrawWithTextSelection(content, &arguments);
}
// Turns a control ID into the two flags that the full version needs, by comparing it with the
// controls that currently hold the mouse and the keyboard.
void GUIStyle_DrawWithTextSelectionComposition(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t first, int32_t last,
                                               bool drawSelectionAsComposition)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawWithTextSelectionComposition);
    // Being active means holding the mouse. With controlID 12 and hot control 12 the field is
    // drawn active, and with any other hot control it isn't.
    const bool isActive = controlID == GUIUtility_get_hotControl();
    // Having the keyboard isn't enough, as the global switch must be on too. For ID 12 with
    // keyboard control 12 and s_ShowKeyboardFocus false, the field is drawn unfocused.
    const bool hasKeyboardFocus = controlID == GUIUtility_get_keyboardControl() && StaticsOf<GUIStyle_t>().s_ShowKeyboardFocus;
    GUIStyle_DrawWithTextSelectionFull(self, position, content, isActive, hasKeyboardFocus, first, last, drawSelectionAsComposition);
}
// The public form, for finished text. Drawing the selection as an input composition is left to the
// internal overload with the extra flag.
void GUIStyle_DrawWithTextSelection(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t controlID, int32_t first, int32_t last)
{
    GUIStyle_DrawWithTextSelectionComposition(self, position, content, controlID, first, last, false);
}

// ---- GUIStyle: measuring ----------------------------------------------------
void GUIStyle_Internal_CalcSize(void* style, GUIContent_t* content, Vector2_t* size)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_CalcSize(System.IntPtr,KestuEngine.GUIContent,KestuEngine.Vector2&)")(
        style, content, reinterpret_cast<Vector2f*>(size));
}
void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, GUIContent_t* content, Vector2_t* maxSize, Vector2_t* size)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,KestuEngine.GUIContent,"
                                       "KestuEngine.Vector2&,KestuEngine.Vector2&)")(style, content, reinterpret_cast<const Vector2f*>(maxSize),
                                                                                     reinterpret_cast<Vector2f*>(size));
}
// Height is a function of the width given here, which is the question that
// GUIStyle_get_heightDependsOnWidth answers with yes or no.
float GUIStyle_Internal_CalcHeight(void* style, GUIContent_t* content, float width)
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,KestuEngine.GUIContent,System.Single)")(
        style, content, width);
}
// Both results are written through the pointers, so the two must point to valid floats.
void GUIStyle_Internal_CalcMinMaxWidth(void* style, GUIContent_t* content, float* minWidth, float* maxWidth)
{
    KESTU_ICALL(GUIStyleInternalCalls,
                "KestuEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,KestuEngine.GUIContent,System.Single&,System.Single&)")(style, content,
                                                                                                                                   minWidth, maxWidth);
}
float GUIStyle_Internal_GetLineHeight(void* style)
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)")(style);
}
int32_t GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(void* style, VurdelString* text, float width)
{
    return KESTU_ICALL(GUIStyleInternalCalls,
                       "KestuEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth(System.IntPtr,System.String,System.Single)")(style, text, width);
}
void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect_t* position, GUIContent_t* content, int32_t index, Vector2_t* pixel)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,KestuEngine.Rect&,KestuEngine."
                                       "GUIContent,System.Int32,KestuEngine.Vector2&)")(style, reinterpret_cast<const Rectf*>(position), content, index,
                                                                                        reinterpret_cast<Vector2f*>(pixel));
}
int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, Rect_t* position, GUIContent_t* content, Vector2_t* pixel)
{
    return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,KestuEngine.Rect&,"
                                              "KestuEngine.GUIContent,KestuEngine.Vector2&)")(style, reinterpret_cast<const Rectf*>(position), content,
                                                                                              reinterpret_cast<const Vector2f*>(pixel));
}
// Measures without any limit on the width. The three measuring calls that return a size or a pixel
// all begin with a zero vector that the engine fills.
Vector2_t GUIStyle_CalcSize(GUIStyle_t* self, GUIContent_t* content)
{
    Vector2_t size{};
    GUIStyle_Internal_CalcSize(self->m_NativeStyle, content, &size);
    return size;
}
// The limit goes in by address next to the result. The engine side takes it as const, so the two
// vectors must not be swapped.
Vector2_t GUIStyle_CalcSizeWithConstraints(GUIStyle_t* self, GUIContent_t* content, Vector2_t maxSize)
{
    Vector2_t size{};
    GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(self->m_NativeStyle, content, &maxSize, &size);
    return size;
}
float GUIStyle_CalcHeight(GUIStyle_t* self, GUIContent_t* content, float width) { return GUIStyle_Internal_CalcHeight(self->m_NativeStyle, content, width); }
// Passes the caller's pointers straight through, so the engine writes directly into the caller's
// variables.
void GUIStyle_CalcMinMaxWidth(GUIStyle_t* self, GUIContent_t* content, float* minWidth, float* maxWidth)
{
    GUIStyle_Internal_CalcMinMaxWidth(self->m_NativeStyle, content, minWidth, maxWidth);
}
int32_t GUIStyle_GetNumCharactersThatFitWithinWidth(GUIStyle_t* self, VurdelString* text, float width)
{
    return GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(self->m_NativeStyle, text, width);
}
// Maps a character index to a pixel position for the given layout rectangle.
// GUIStyle_GetCursorStringIndex goes the other way, and both need the same rectangle and content
// to agree.
Vector2_t GUIStyle_GetCursorPixelPosition(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t cursorStringIndex)
{
    Vector2_t pixel{};
    GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(self->m_NativeStyle, &position, content, cursorStringIndex, &pixel);
    return pixel;
}
// Maps a pixel position back to a character index, for instance to place the cursor where the
// mouse was pressed.
int32_t GUIStyle_GetCursorStringIndex(GUIStyle_t* self, Rect_t position, GUIContent_t* content, Vector2_t cursorPixelPosition)
{
    return GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(self->m_NativeStyle, &position, content, &cursorPixelPosition);
}
}

// Allocation and construction are two steps. An object that skips the constructor call would have
// no native record behind it.
GUIStyleState_t* GUIStyleState_New()
{
    auto* state = static_cast<GUIStyleState_t*>(vurdel::NewObject(vurdel::ClassOf<GUIStyleState_t>()));
    GUIStyleState_ctor(state);
    return state;
}
void GUIStyleState_set_textColor(GUIStyleState_t* self, Color_t value) { GUIStyleState_INTERNAL_set_textColor(self, &value); }
// Returns the managed reference that was read when the wrapper was made, without an engine call.
// GUIStyleState_New doesn't fill this field.
Texture2D_t* GUIStyleState_get_background(GUIStyleState_t* self) { return self->m_Background; }

// For native code that needs a fresh style. Like GUIStyleState_New, it has to run the constructor
// itself, because NewObject is given just the class.
GUIStyle_t* GUIStyle_New()
{
    auto* style = static_cast<GUIStyle_t*>(vurdel::NewObject(vurdel::ClassOf<GUIStyle_t>()));
    GUIStyle_ctor(style);
    return style;
}

// One empty style shared by all callers and made on first use. As it is an ordinary style with
// setters, changing it would change it for everyone who uses it, so treat it as read-only.
GUIStyle_t* GUIStyle_get_none()
{
    // Taken by reference, so the new style is stored in the class's statics and not in a local
    // copy.
    GUIStyle_t::Statics& statics = StaticsOf<GUIStyle_t>();
    if (statics.s_None == nullptr)
        statics.s_None = GUIStyle_New();
    return statics.s_None;
}

// Index 0 is the normal state in the order of StateSlot. The result is the cached wrapper, so
// setting its text colour changes this style.
GUIStyleState_t* GUIStyle_get_normal(GUIStyle_t* self) { return StateOf(self, 0); }
RectOffset_t* GUIStyle_get_margin(GUIStyle_t* self) { return OffsetOf(self, kGUIOffsetMargin); }
RectOffset_t* GUIStyle_get_padding(GUIStyle_t* self) { return OffsetOf(self, kGUIOffsetPadding); }
VurdelString* GUIStyle_get_name(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_name()")(self); }
void GUIStyle_set_name(GUIStyle_t* self, VurdelString* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::set_name(System.String)")(self, value);
}
// Returns 0 when no fixed width is set, so test for 0 before using the result as a size.
float GUIStyle_get_fixedWidth(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fixedWidth()")(self); }
float GUIStyle_get_fixedHeight(GUIStyle_t* self) { return KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::get_fixedHeight()")(self); }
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
// Takes no style: the font set here is a global default and does not alter the font of a
// particular style.
void GUIStyle_SetDefaultFont(Font_t* font) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyle::SetDefaultFont(KestuEngine.Font)")(font); }

// Rounds the engine's measure to a whole number, so rows placed by this height start on whole
// units. An inner value of 15.4 comes out as 15.
float GUIStyle_get_lineHeight(GUIStyle_t* self)
{
    VURDEL_METHOD_FRAME(GUIStyle_get_lineHeight);
    return Mathf_Round(GUIStyle_Internal_GetLineHeight(self->m_NativeStyle));
}

// Works out how large the whole control must be so that content of the given size fits inside the
// padding. Width and height are decided separately, so one can be fixed while the other follows
// the content.
Vector2_t GUIStyle_CalcScreenSize(GUIStyle_t* self, Vector2_t contentSize)
{
    VURDEL_METHOD_FRAME(GUIStyle_CalcScreenSize);
    const float fixedWidth = GUIStyle_get_fixedWidth(self);
    const float fixedHeight = GUIStyle_get_fixedHeight(self);
    RectOffset_t* padding = GUIStyle_get_padding(self);
    // A fixed width replaces the sum altogether and padding isn't added to it. Otherwise the sum
    // is rounded up so that the content isn't cut: 50.3 with paddings of 4 and 4 is 58.3, which
    // becomes 59.
    const float width = fixedWidth != 0.0f ? fixedWidth
                                           : Mathf_Ceil(contentSize.x + static_cast<float>(RectOffset_get_left(padding)) +
                                                        static_cast<float>(RectOffset_get_right(padding)));
    // The same rule for height: content of 16 with 3 above and 3 below gives 22, while a fixed
    // height of 30 gives 30 whatever the content.
    const float height = fixedHeight != 0.0f ? fixedHeight
                                             : Mathf_Ceil(contentSize.y + static_cast<float>(RectOffset_get_top(padding)) +
                                                          static_cast<float>(RectOffset_get_bottom(padding)));
    return {width, height};
}

// Decides whether the text cursor is visible at this moment. It is shown for the first half of
// each period and is transparent for the second half. Time is read anew on each call, so two calls
// in one pass can fall on different sides of the change.
Color_t GUIStyle_CursorColor()
{
    VURDEL_METHOD_FRAME(GUIStyle_CursorColor);
    GUISettings_t* settings = static_cast<GUISettings_t*>(vurdel::CheckNotNull(GUI_get_skin()->m_Settings));
    // Use the getter and not the raw field, because a negative stored value stands for the
    // platform's period. Despite its name the number is a duration, so a larger one blinks more
    // slowly.
    const float period = GUISettings_get_cursorFlashSpeed(settings);
    // Takes the time since the flash offset, modulo the period. With offset 10, period 1 and time
    // 12.3 the phase is 0.3. With a period of 0, fmod gives NaN, which the next test keeps from
    // mattering.
    const float phase = std::fmod(Time_get_realtimeSinceStartup() - GUIStyle_Internal_GetCursorFlashOffset(), period);
    // A period of 0 means a steady cursor, and testing it first avoids the division. With period 1
    // a phase of 0.3 shows the cursor and 0.7 hides it. A time before the offset gives a negative
    // phase, which counts as visible.
    if (period == 0.0f || phase / period < 0.5f)
        return settings->m_CursorColor;
    // Alpha 0 hides the cursor, so callers can go on drawing without a separate visibility flag.
    return Color_t{0.0f, 0.0f, 0.0f, 0.0f};
}

// Draws just the cursor at a character position. The control ID in the managed signature has no
// influence on the result, so checking for keyboard focus is up to the caller.
void GUIStyle_DrawCursor(GUIStyle_t* self, Rect_t position, GUIContent_t* content, int32_t, int32_t character)
{
    VURDEL_METHOD_FRAME(GUIStyle_DrawCursor);
    // GUI code runs for several kinds of event, and drawing belongs to the repaint one. For the
    // others this returns before the skin's settings are touched, but a current event is still
    // required.
    if (Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) != kGUIEventRepaint)
        return;
    Color_t cursorColor = GUIStyle_CursorColor();
    GUIStyle_INTERNAL_CALL_Internal_DrawCursor(self->m_NativeStyle, &position, content, character, &cursorColor);
}

// The enums are declared through their signature text alone, hence the empty bodies.
// GUIStyle_get_heightDependsOnWidth compares with the number 2 directly, so renumbering ImageOnly
// would have to be carried over to it.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.ImagePosition { ImageLeft = 0, ImageAbove = 1, ImageOnly = 2, TextOnly = 3 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.TextClipping { Overflow = 0, Clip = 1 }") {}

// Describes the struct to the managed side in the order in which DrawWithFlags initialises it. The
// flags are declared as int to match the 4-byte members.
VURDEL_CLASS(Internal_DrawArguments_t, "KestuEngine.dll", "internal struct KestuEngine.Internal_DrawArguments")
{
    VURDEL_FIELD("public IntPtr target", target);
    VURDEL_FIELD("public Rect position", position);
    VURDEL_FIELD("public int isHover", isHover);
    VURDEL_FIELD("public int isActive", isActive);
    VURDEL_FIELD("public int on", on);
    VURDEL_FIELD("public int hasKeyboardFocus", hasKeyboardFocus);
}

// The fields run in the order of the offsets checked at the top: positions at 24 and 28, colours
// at 32 and 48, flags from 64 to 80.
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

// Binds the state class. The constructor that borrows a record is private, so managed code outside
// the class gets shared states through the factories or a style's getters.
VURDEL_CLASS(GUIStyleState_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUIStyleState")
{
    VURDEL_FIELD("internal IntPtr m_NativeState", m_NativeState);
    VURDEL_FIELD("private readonly GUIStyle m_SourceStyle", m_SourceStyle);
    VURDEL_FIELD("private Texture2D m_Background", m_Background);
    VURDEL_METHOD("public .ctor()", GUIStyleState_ctor);
    VURDEL_METHOD("private .ctor(GUIStyle style, IntPtr source)", GUIStyleState_ctorShared);
    // This entry is what ties the native cleanup to the garbage collector for states that own
    // their record.
    VURDEL_METHOD("protected override void Finalize()", GUIStyleState_Finalize);
    VURDEL_METHOD("internal static GUIStyleState ForStyle(GUIStyle style, IntPtr source)", GUIStyleState_ForStyle);
    VURDEL_METHOD("internal static GUIStyleState ForStyleAfterLoad(GUIStyle style, IntPtr source)", GUIStyleState_ForStyleAfterLoad);
    VURDEL_METHOD("private void Init()", GUIStyleState_Init);
    VURDEL_METHOD("private void Cleanup()", GUIStyleState_Cleanup);
    VURDEL_METHOD("private Texture2D GetBackgroundInternal()", GUIStyleState_GetBackgroundInternal);
    VURDEL_METHOD("private Texture2D GetBackgroundInternalFromDeserialization()", GUIStyleState_GetBackgroundInternalFromDeserialization);
    VURDEL_METHOD("public void set_textColor(Color value)", GUIStyleState_set_textColor);
    VURDEL_METHOD("private void INTERNAL_set_textColor(ref Color value)", GUIStyleState_INTERNAL_set_textColor);
}

// Binds the style class. Several C++ names differ from the managed ones, chiefly where managed
// overloads share a name, so look a function up by its signature here.
VURDEL_CLASS(GUIStyle_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUIStyle")
{
    // The three constants are fetched by name through ClassLiteral, so renaming one means changing
    // the string in the function that uses it.
    VURDEL_CONSTANT("private const string FormatText = \"GUIStyle '{0}'\"");
    VURDEL_CONSTANT("private const string NoSkinError = \"A style was asked for by name while no GUI skin is current\"");
    VURDEL_CONSTANT("private const string NullContentError = \"A GUI style cannot draw a null GUIContent\"");
    VURDEL_FIELD("internal IntPtr m_NativeStyle", m_NativeStyle);
    VURDEL_FIELD("private GUIStyleState m_Normal", m_Normal);
    VURDEL_FIELD("private GUIStyleState m_Hover", m_Hover);
    VURDEL_FIELD("private GUIStyleState m_Active", m_Active);
    VURDEL_FIELD("private GUIStyleState m_Focused", m_Focused);
    VURDEL_FIELD("private GUIStyleState m_OnNormal", m_OnNormal);
    VURDEL_FIELD("private GUIStyleState m_OnHover", m_OnHover);
    VURDEL_FIELD("private GUIStyleState m_OnActive", m_OnActive);
    VURDEL_FIELD("private GUIStyleState m_OnFocused", m_OnFocused);
    // This is the order of the managed fields, with padding ahead of margin. The native offset
    // indices have it the other way round, and OffsetSlot does the translation.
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
    VURDEL_METHOD("private static void INTERNAL_CALL_GetStyleStatePtr(GUIStyle self, int idx, out IntPtr value)", GUIStyle_INTERNAL_CALL_GetStyleStatePtr);
    VURDEL_METHOD("private IntPtr GetStyleStatePtr(int idx)", GUIStyle_GetStyleStatePtr);
    VURDEL_METHOD("private void AssignStyleState(int idx, IntPtr srcStyleState)", GUIStyle_AssignStyleState);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetRectOffsetPtr(GUIStyle self, int idx, out IntPtr value)", GUIStyle_INTERNAL_CALL_GetRectOffsetPtr);
    VURDEL_METHOD("private IntPtr GetRectOffsetPtr(int idx)", GUIStyle_GetRectOffsetPtr);
    VURDEL_METHOD("private void AssignRectOffset(int idx, IntPtr srcRectOffset)", GUIStyle_AssignRectOffset);
    VURDEL_METHOD("internal void InternalOnAfterDeserialize()", GUIStyle_InternalOnAfterDeserialize);
    // State properties in their declaration order.
    VURDEL_METHOD("public GUIStyleState get_normal()", GetState<0>);
    VURDEL_METHOD("public void set_normal(GUIStyleState value)", SetState<0>);
    VURDEL_METHOD("public GUIStyleState get_hover()", GetState<1>);
    VURDEL_METHOD("public void set_hover(GUIStyleState value)", SetState<1>);
    VURDEL_METHOD("public GUIStyleState get_active()", GetState<2>);
    VURDEL_METHOD("public void set_active(GUIStyleState value)", SetState<2>);
    // The properties are declared with the "on" states before focused, so the indices run 0, 1, 2,
    // 4, 5, 6, 3, 7. They look out of order but follow StateSlot, and renumbering them in sequence
    // would swap states.
    VURDEL_METHOD("public GUIStyleState get_onNormal()", GetState<4>);
    VURDEL_METHOD("public void set_onNormal(GUIStyleState value)", SetState<4>);
    VURDEL_METHOD("public GUIStyleState get_onHover()", GetState<5>);
    VURDEL_METHOD("public void set_onHover(GUIStyleState value)", SetState<5>);
    VURDEL_METHOD("public GUIStyleState get_onActive()", GetState<6>);
    VURDEL_METHOD("public void set_onActive(GUIStyleState value)", SetState<6>);
    // Index 3 belongs to focused although it is the seventh property listed.
    VURDEL_METHOD("public GUIStyleState get_focused()", GetState<3>);
    VURDEL_METHOD("public void set_focused(GUIStyleState value)", SetState<3>);
    VURDEL_METHOD("public GUIStyleState get_onFocused()", GetState<7>);
    VURDEL_METHOD("public void set_onFocused(GUIStyleState value)", SetState<7>);
    VURDEL_METHOD("public RectOffset get_border()", GetOffset<kGUIOffsetBorder>);
    VURDEL_METHOD("public void set_border(RectOffset value)", SetOffset<kGUIOffsetBorder>);
    VURDEL_METHOD("public RectOffset get_margin()", GetOffset<kGUIOffsetMargin>);
    VURDEL_METHOD("public void set_margin(RectOffset value)", SetOffset<kGUIOffsetMargin>);
    VURDEL_METHOD("public RectOffset get_padding()", GetOffset<kGUIOffsetPadding>);
    VURDEL_METHOD("public void set_padding(RectOffset value)", SetOffset<kGUIOffsetPadding>);
    VURDEL_METHOD("public RectOffset get_overflow()", GetOffset<kGUIOffsetOverflow>);
    VURDEL_METHOD("public void set_overflow(RectOffset value)", SetOffset<kGUIOffsetOverflow>);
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
    // The internal property shares its accessors with the public clipOffset above, so a value set
    // through one is read back through the other.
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
    VURDEL_METHOD("public bool get_heightDependsOnWidth()", GUIStyle_get_heightDependsOnWidth);
    VURDEL_METHOD("public static GUIStyle get_none()", GUIStyle_get_none);
    VURDEL_METHOD("internal static void ClearStaticCache()", GUIStyle_ClearStaticCache);
    VURDEL_METHOD("public override string ToString()", GUIStyle_ToString);
    VURDEL_METHOD("public static GUIStyle op_Implicit(string str)", GUIStyle_op_Implicit);
    // Drawing.
    VURDEL_METHOD("private static void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments)", GUIStyle_Internal_Draw);
    // The six managed Draw overloads map to six distinct C++ functions. Four take explicit flags
    // and end in DrawWithFlags, and the two with a control ID end in the Internal_Draw2 call.
    VURDEL_METHOD("public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_Draw);
    VURDEL_METHOD("public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_DrawText);
    VURDEL_METHOD("public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)", GUIStyle_DrawImage);
    VURDEL_METHOD("public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)",
                  GUIStyle_DrawContent);
    VURDEL_METHOD("public void Draw(Rect position, GUIContent content, int controlID)", GUIStyle_DrawControl);
    VURDEL_METHOD("public void Draw(Rect position, GUIContent content, int controlID, bool on)", GUIStyle_DrawControlOn);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_Draw2(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on)",
                  GUIStyle_INTERNAL_CALL_Internal_Draw2);
    VURDEL_METHOD("internal static void Internal_DrawPrefixLabel(IntPtr target, Rect position, GUIContent content, int controlID, bool on)",
                  GUIStyle_Internal_DrawPrefixLabel);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr target, ref Rect position, GUIContent content, int controlID, "
                  "bool on)",
                  GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel);
    VURDEL_METHOD("public void DrawCursor(Rect position, GUIContent content, int controlID, int character)", GUIStyle_DrawCursor);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, "
                  "ref Color cursorColor)",
                  GUIStyle_INTERNAL_CALL_Internal_DrawCursor);
    // Three overloads share this managed name and each calls the one before it: the public one
    // adds a false composition flag, the next turns the control ID into flags, and this one draws.
    VURDEL_METHOD("internal void DrawWithTextSelection(Rect position, GUIContent content, bool isActive, bool hasKeyboardFocus, "
                  "int firstSelectedCharacter, int lastSelectedCharacter, bool drawSelectionAsComposition)",
                  GUIStyle_DrawWithTextSelectionFull);
    VURDEL_METHOD("internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, "
                  "int lastSelectedCharacter, bool drawSelectionAsComposition)",
                  GUIStyle_DrawWithTextSelectionComposition);
    VURDEL_METHOD("public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, "
                  "int lastSelectedCharacter)",
                  GUIStyle_DrawWithTextSelection);
    VURDEL_METHOD("private static void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments)",
                  GUIStyle_Internal_DrawWithTextSelection);
    VURDEL_METHOD("internal static float Internal_GetCursorFlashOffset()", GUIStyle_Internal_GetCursorFlashOffset);
    VURDEL_METHOD("internal static void SetMouseTooltip(string tooltip, Rect screenRect)", GUIStyle_SetMouseTooltip);
    VURDEL_METHOD("private static void INTERNAL_CALL_SetMouseTooltip(string tooltip, ref Rect screenRect)", GUIStyle_INTERNAL_CALL_SetMouseTooltip);
    // Measuring.
    VURDEL_METHOD("public Vector2 CalcSize(GUIContent content)", GUIStyle_CalcSize);
    VURDEL_METHOD("internal Vector2 CalcSizeWithConstraints(GUIContent content, Vector2 maxSize)", GUIStyle_CalcSizeWithConstraints);
    VURDEL_METHOD("public float CalcHeight(GUIContent content, float width)", GUIStyle_CalcHeight);
    VURDEL_METHOD("public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)", GUIStyle_CalcMinMaxWidth);
    VURDEL_METHOD("public int GetNumCharactersThatFitWithinWidth(string text, float width)", GUIStyle_GetNumCharactersThatFitWithinWidth);
    VURDEL_METHOD("public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)", GUIStyle_GetCursorPixelPosition);
    VURDEL_METHOD("public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)", GUIStyle_GetCursorStringIndex);
    VURDEL_METHOD("public Vector2 CalcScreenSize(Vector2 contentSize)", GUIStyle_CalcScreenSize);
    // These private entries take the native pointer and not the style object, so the public
    // methods pass m_NativeStyle to them.
    VURDEL_METHOD("private static void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret)", GUIStyle_Internal_CalcSize);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_CalcSizeWithConstraints(IntPtr target, GUIContent content, ref Vector2 maxSize, "
                  "out Vector2 ret)",
                  GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints);
    VURDEL_METHOD("private static float Internal_CalcHeight(IntPtr target, GUIContent content, float width)", GUIStyle_Internal_CalcHeight);
    VURDEL_METHOD("private static void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth)",
                  GUIStyle_Internal_CalcMinMaxWidth);
    VURDEL_METHOD("private static float Internal_GetLineHeight(IntPtr target)", GUIStyle_Internal_GetLineHeight);
    VURDEL_METHOD("private static int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width)",
                  GUIStyle_Internal_GetNumCharactersThatFitWithinWidth);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, "
                  "int cursorStringIndex, out Vector2 ret)",
                  GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition);
    VURDEL_METHOD("private static int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, "
                  "ref Vector2 cursorPixelPosition)",
                  GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex);
}
}
