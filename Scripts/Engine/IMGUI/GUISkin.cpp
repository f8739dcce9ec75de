/*
 * Holds a GUI skin's twenty built-in styles, its custom styles and its settings, and finds styles
 * by name without regard to case. Lookups go through m_StyleCache, a dictionary derived from the
 * slots and the custom array; it is built on first need and rebuilt by each setter, so it must not
 * be edited on its own. A name that is not found yields a warning and the error style shared by
 * all skins. MakeCurrent records the active skin in a static, passes its font on as the default
 * and notifies the listener.
 */
#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/IMGUIScriptSupport.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The keys of the built-in slots, in slot order; constants of the class.
const char* const kSlotKeyConstants[kGUISkinStyleSlotCount] = {
    "Slot1Key",  "Slot2Key",  "Slot3Key",  "Slot4Key",  "Slot5Key",  "Slot6Key",  "Slot7Key",  "Slot8Key",  "Slot9Key",  "Slot10Key",
    "Slot11Key", "Slot12Key", "Slot13Key", "Slot14Key", "Slot15Key", "Slot16Key", "Slot17Key", "Slot18Key", "Slot19Key", "Slot20Key"};
// The order in which the built-in slots are registered (zero-based).
constexpr int32_t kSlotRegistrationOrder[kGUISkinStyleSlotCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// Treats the slot fields as an array, with a zero-based index that is not range-checked. The
// fields must stay adjacent and in numeric order.
GUIStyle_t** SlotAt(GUISkin_t* self, int32_t index) { return &self->m_StyleSlot1 + index; }
// Stops the build if a field is inserted between the first and last slot: slot 20 must lie exactly
// 19 pointers after slot 1, which is 152 bytes with 8-byte pointers. A mere swap of two inner
// slots would pass unnoticed.
static_assert(offsetof(GUISkin_t, m_StyleSlot20) - offsetof(GUISkin_t, m_StyleSlot1) == sizeof(GUIStyle_t*) * (kGUISkinStyleSlotCount - 1),
              "the slots are consecutive");

// The dictionary itself knows nothing of ignoring case; that comes from upper-casing the key both
// when storing and when looking up.
VurdelClass* StyleCacheClass()
{
    static VurdelClass* klass = InflatedDictionaryClass(vurdel::Corlib().string, vurdel::ClassOf<GUIStyle_t>());
    return klass;
}

// ---- GUISettings ------------------------------------------------------------
void GUISettings_ctor(GUISettings_t* self)
{
    self->m_Switch1 = true;
    self->m_Switch2 = true;
    self->m_CursorColor = Color_t{1.0f, 1.0f, 1.0f, 1.0f};
    // Negative means "not set": get_cursorFlashSpeed then asks the engine for the value.
    self->m_CursorFlashSpeed = -1.0f;
    self->m_SelectionColor = Color_t{0.5f, 0.5f, 1.0f, 1.0f};
}
Color_t GUISettings_get_cursorColor(GUISettings_t* self) { return self->m_CursorColor; }
Color_t GUISettings_get_selectionColor(GUISettings_t* self) { return self->m_SelectionColor; }
float GUISettings_Internal_GetCursorFlashSpeed()
{
    return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}

// ---- GUISkin ----------------------------------------------------------------
void GUISkin_ctor(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_ctor);
    auto* settings = static_cast<GUISettings_t*>(vurdel::NewObject(vurdel::ClassOf<GUISettings_t>()));
    GUISettings_ctor(settings);
    self->m_Settings = settings;
    // Null marks the cache as not built, which FindStyle and GetEnumerator test for.
    self->m_StyleCache = nullptr;
    ScriptableObject_ctor(self);
    // Starts with one entry rather than none; the rebuild skips it while it is null.
    self->m_CustomStyles = vurdel::NewArray(vurdel::ClassOf<GUIStyle_t>(), 1);
}

// Rebuilds the name lookup from scratch, so styles that were replaced or removed leave no stale
// entries. It also has side effects on the styles: null slots get a new style, slot styles are
// renamed to their keys, and the error style gets its look.
void GUISkin_RebuildStyleCache(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_RebuildStyleCache);
    // Done for all slots first, because the registration loop below names each slot's style
    // without a null check.
    for (int32_t i = 0; i < kGUISkinStyleSlotCount; ++i)
        if (*SlotAt(self, i) == nullptr)
            *SlotAt(self, i) = GUIStyle_New();
    VurdelDictionary* cache = NewDictionary(StyleCacheClass());
    self->m_StyleCache = cache;
    VurdelClass* klass = vurdel::ClassOf<GUISkin_t>();
    // Index 6 ("frame") is registered ahead of 4 ("entry") and 5 ("memo"). The twenty keys differ
    // from each other, so the order does not change which slot a name finds.
    for (int32_t slot : kSlotRegistrationOrder)
    {
        VurdelString* key = ClassLiteral(klass, kSlotKeyConstants[slot]);
        GUIStyle_t* style = *SlotAt(self, slot);
        // Stored under the upper-case key, "PUSH" for slot 2, while the style itself is given the
        // name as written in the constant, "push".
        DictionaryAssign(cache, OrdinalUpperCase(key), style);
        // Overwrites whatever name the style had. One style object placed in slots 2 and 3 can be
        // found under both keys but ends up named "switch", as slot 3 is registered later.
        GUIStyle_set_name(style, key);
    }
    // A missing array is allowed and simply adds nothing. Custom styles are assigned after the
    // slots, so one named "Push" goes to the same key as slot 2.
    if (VurdelArray* custom = self->m_CustomStyles)
        for (uintptr_t i = 0; i < custom->maxLength; ++i)
            if (GUIStyle_t* style = vurdel::ArrayAt<GUIStyle_t*>(custom, static_cast<intptr_t>(i)))
                DictionaryAssign(cache, OrdinalUpperCase(GUIStyle_get_name(style)), style);
    // One style serves all skins, and its red text and stretching are applied again on every
    // rebuild; get_errorStyle only creates it.
    GUIStyle_t* errorStyle = GUISkin_get_errorStyle();
    GUIStyle_set_stretchHeight(errorStyle, true);
    GUIStyleState_set_textColor(GUIStyle_get_normal(errorStyle), Color_t{1.0f, 0.0f, 0.0f, 1.0f});
}

// Enabling a skin always rebuilds, since the slots and custom styles may have been filled without
// going through the setters.
void GUISkin_OnEnable(GUISkin_t* self) { GUISkin_Rebuild(self); }

Font_t* GUISkin_get_font(GUISkin_t* self) { return self->m_Font; }

// Slot counts from 1 as in the property names, while SlotAt counts from 0: GetSlot<7> reads index
// 6. The result can be null until the first rebuild has filled the slot.
template <int32_t Slot>
GUIStyle_t* GetSlot(GUISkin_t* self)
{
    return *SlotAt(self, Slot - 1);
}
template <int32_t Slot>
void SetSlot(GUISkin_t* self, GUIStyle_t* value)
{
    *SlotAt(self, Slot - 1) = value;
    // The whole cache is rebuilt, which renames the new style to the slot's key. Setting null
    // therefore does not leave the slot empty: the rebuild puts a new style there.
    GUISkin_Rebuild(self);
}

// Returns the skin's own array, not a copy. Replacing an element in it does not reach the name
// lookup until the next rebuild.
VurdelArray* GUISkin_get_customStyles(GUISkin_t* self) { return self->m_CustomStyles; }
GUISettings_t* GUISkin_get_settings(GUISkin_t* self) { return self->m_Settings; }

// The values of the cache, each once per key.
VurdelObject* GUISkin_GetEnumerator(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_GetEnumerator);
    if (self->m_StyleCache == nullptr)
        GUISkin_RebuildStyleCache(self);
    VurdelDictionary* cache = self->m_StyleCache;
    VurdelList* values = vurdel::NewList(vurdel::ClassOf<GUIStyle_t>(), cache->count);
    for (int32_t entry = 0; entry < cache->count; ++entry)
        if (vurdel::ArrayAt<int32_t>(cache->hashCodes, entry) >= 0)
            vurdel::ListAdd(values, &vurdel::ArrayAt<VurdelObject*>(cache->values, entry));
    return vurdel::Invoke(vurdel::FindMethod(values->klass, "GetEnumerator", 0), values, nullptr);
}

// Drops the references to the active skin and the error style. A later get_errorStyle call creates
// a new style; the change delegate is left in place.
void GUISkin_ReleaseStatics()
{
    GUISkin_t::Statics& statics = StaticsOf<GUISkin_t>();
    statics.s_Current = nullptr;
    statics.s_ErrorStyle = nullptr;
}
}

// Zero counts as a set value and is returned as it is; only a negative speed, such as the initial
// -1, falls through to the engine's value.
float GUISettings_get_cursorFlashSpeed(GUISettings_t* self)
{
    VURDEL_METHOD_FRAME(GUISettings_get_cursorFlashSpeed);
    if (self->m_CursorFlashSpeed >= 0.0f)
        return self->m_CursorFlashSpeed;
    return GUISettings_Internal_GetCursorFlashSpeed();
}

GUISkin_t* GUISkin_New()
{
    auto* skin = static_cast<GUISkin_t*>(vurdel::NewObject(vurdel::ClassOf<GUISkin_t>()));
    GUISkin_ctor(skin);
    return skin;
}

// Created on first request and then shared, so a change to the returned style shows wherever it is
// used.
GUIStyle_t* GUISkin_get_errorStyle()
{
    GUISkin_t::Statics& statics = StaticsOf<GUISkin_t>();
    if (statics.s_ErrorStyle == nullptr)
        statics.s_ErrorStyle = GUIStyle_New();
    return statics.s_ErrorStyle;
}

void GUISkin_Rebuild(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_Rebuild);
    // A missing custom array is only logged; the rebuild goes on with the built-in slots.
    if (self->m_CustomStyles == nullptr)
        Debug_Log(ClassLiteral(vurdel::ClassOf<GUISkin_t>(), "NoCustomStylesMessage"));
    GUISkin_RebuildStyleCache(self);
}

void GUISkin_set_font(GUISkin_t* self, Font_t* value)
{
    VURDEL_METHOD_FRAME(GUISkin_set_font);
    self->m_Font = value;
    // Only the active skin may change the default font at once. Another skin's font is kept in the
    // field and takes effect when MakeCurrent passes it on.
    if (Object_op_Equality(StaticsOf<GUISkin_t>().s_Current, self))
        GUIStyle_SetDefaultFont(self->m_Font);
    GUISkin_Rebuild(self);
}

void GUISkin_set_customStyles(GUISkin_t* self, VurdelArray* value)
{
    VURDEL_METHOD_FRAME(GUISkin_set_customStyles);
    // Keeps the caller's array itself, so both sides see later changes to its elements. Null is
    // accepted: the rebuild logs a message and registers the slots alone.
    self->m_CustomStyles = value;
    GUISkin_Rebuild(self);
}

// Looks a style up by name in any case, so "Push" and "push" find the same one. Returns null
// without logging for an unknown name; GetStyle adds the warning and the substitute.
GUIStyle_t* GUISkin_FindStyle(GUISkin_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(GUISkin_FindStyle);
    // Uses the engine's equality, which treats a destroyed object as null even though the managed
    // reference still exists; a plain pointer test would miss that case.
    if (Object_op_Equality(self, nullptr))
    {
        Debug_LogError(ClassLiteral(vurdel::ClassOf<GUISkin_t>(), "DestroyedSkinError"));
        return nullptr;
    }
    // Covers a lookup that comes before the skin was enabled or any setter was called.
    if (self->m_StyleCache == nullptr)
        GUISkin_RebuildStyleCache(self);
    return static_cast<GUIStyle_t*>(DictionaryLookup(self->m_StyleCache, OrdinalUpperCase(name)));
}

// Gives callers a usable style even for an unknown name: the result is then the error style, after
// a warning. The warning is repeated on each failed lookup.
GUIStyle_t* GUISkin_GetStyle(GUISkin_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(GUISkin_GetStyle);
    if (GUIStyle_t* style = GUISkin_FindStyle(self, name))
        return style;
    VurdelClass* klass = vurdel::ClassOf<GUISkin_t>();
    // Reached only after a failed lookup, so a current event is needed for missing names but not
    // for known ones.
    int32_t type = Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current())));
    // Joined piece by piece: for the name "foo" in a skin called "Main" the text begins with No
    // GUI style 'foo' in skin 'Main' during event, and the event type follows.
    VurdelString* text = ClassLiteral(klass, "MissingStyleLabel");
    text = vurdel::ConcatStrings(text, name);
    text = vurdel::ConcatStrings(text, ClassLiteral(klass, "MissingStyleSkinLabel"));
    text = vurdel::ConcatStrings(text, Object_get_name(self));
    text = vurdel::ConcatStrings(text, ClassLiteral(klass, "MissingStyleEventLabel"));
    // Boxed as the EventType enum so that the text conversion can give the enum's name instead of
    // a bare number.
    text = vurdel::ConcatStrings(text, vurdel::ObjectToString(vurdel::Box(EngineTypeClass("EventType"), &type)));
    Debug_LogWarning(text);
    return GUISkin_get_errorStyle();
}

void GUISkin_MakeCurrent(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_MakeCurrent);
    GUISkin_t::Statics& statics = StaticsOf<GUISkin_t>();
    // Skin and default font are both in place before the delegate runs, so a listener already sees
    // the new state.
    statics.s_Current = self;
    GUIStyle_SetDefaultFont(self->m_Font);
    // With no listener attached the delegate is null and the call is skipped.
    if (statics.m_SkinChanged != nullptr)
        vurdel::InvokeDelegate(statics.m_SkinChanged, nullptr);
}

VURDEL_CLASS(GUISettings_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUISettings")
{
    VURDEL_FIELD("[SerializeField] private bool m_Switch1", m_Switch1);
    VURDEL_FIELD("[SerializeField] private bool m_Switch2", m_Switch2);
    VURDEL_FIELD("[SerializeField] private Color m_CursorColor", m_CursorColor);
    VURDEL_FIELD("[SerializeField] private float m_CursorFlashSpeed", m_CursorFlashSpeed);
    VURDEL_FIELD("[SerializeField] private Color m_SelectionColor", m_SelectionColor);
    VURDEL_METHOD("public .ctor()", GUISettings_ctor);
    VURDEL_METHOD("public Color get_cursorColor()", GUISettings_get_cursorColor);
    VURDEL_METHOD("public float get_cursorFlashSpeed()", GUISettings_get_cursorFlashSpeed);
    VURDEL_METHOD("public Color get_selectionColor()", GUISettings_get_selectionColor);
    VURDEL_METHOD("private static float Internal_GetCursorFlashSpeed()", GUISettings_Internal_GetCursorFlashSpeed);
}

// Declares only the delegate type used by the static m_SkinChanged; it has no members to bind.
VURDEL_TYPE("KestuEngine.dll", "internal delegate void KestuEngine.GUISkin/SkinChangedDelegate()") {}

// Binds the skin to its managed class. The constants are not just documentation: the code above
// reads them by name through ClassLiteral, so renaming one means changing kSlotKeyConstants or the
// matching call as well.
VURDEL_CLASS(GUISkin_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUISkin : ScriptableObject")
{
    VURDEL_CONSTANT("private const string Slot1Key = \"panel\"");
    VURDEL_CONSTANT("private const string Slot2Key = \"push\"");
    VURDEL_CONSTANT("private const string Slot3Key = \"switch\"");
    VURDEL_CONSTANT("private const string Slot4Key = \"caption\"");
    VURDEL_CONSTANT("private const string Slot5Key = \"entry\"");
    VURDEL_CONSTANT("private const string Slot6Key = \"memo\"");
    // These strings serve both as lookup keys and as the names given to the slot styles. Changing
    // one breaks each lookup that uses the old text.
    VURDEL_CONSTANT("private const string Slot7Key = \"frame\"");
    VURDEL_CONSTANT("private const string Slot8Key = \"hslider\"");
    VURDEL_CONSTANT("private const string Slot9Key = \"hsliderknob\"");
    VURDEL_CONSTANT("private const string Slot10Key = \"vslider\"");
    VURDEL_CONSTANT("private const string Slot11Key = \"vsliderknob\"");
    VURDEL_CONSTANT("private const string Slot12Key = \"hbar\"");
    VURDEL_CONSTANT("private const string Slot13Key = \"hbarknob\"");
    VURDEL_CONSTANT("private const string Slot14Key = \"hbarleft\"");
    VURDEL_CONSTANT("private const string Slot15Key = \"hbarright\"");
    VURDEL_CONSTANT("private const string Slot16Key = \"vbar\"");
    VURDEL_CONSTANT("private const string Slot17Key = \"vbarknob\"");
    VURDEL_CONSTANT("private const string Slot18Key = \"vbarup\"");
    VURDEL_CONSTANT("private const string Slot19Key = \"vbardown\"");
    VURDEL_CONSTANT("private const string Slot20Key = \"scrollarea\"");
    VURDEL_CONSTANT("private const string NoCustomStylesMessage = \"The GUI skin has no custom style list\"");
    VURDEL_CONSTANT("private const string DestroyedSkinError = \"A style was looked up in a GUI skin that was destroyed\"");
    // The three MissingStyle pieces are joined around the style and skin names, so the quotes and
    // spaces at their ends are part of the message.
    VURDEL_CONSTANT("private const string MissingStyleLabel = \"No GUI style '\"");
    VURDEL_CONSTANT("private const string MissingStyleSkinLabel = \"' in skin '\"");
    VURDEL_CONSTANT("private const string MissingStyleEventLabel = \"' during event \"");
    VURDEL_FIELD("[SerializeField] private Font m_Font", m_Font);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot1", m_StyleSlot1);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot2", m_StyleSlot2);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot3", m_StyleSlot3);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot4", m_StyleSlot4);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot5", m_StyleSlot5);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot6", m_StyleSlot6);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot7", m_StyleSlot7);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot8", m_StyleSlot8);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot9", m_StyleSlot9);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot10", m_StyleSlot10);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot11", m_StyleSlot11);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot12", m_StyleSlot12);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot13", m_StyleSlot13);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot14", m_StyleSlot14);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot15", m_StyleSlot15);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot16", m_StyleSlot16);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot17", m_StyleSlot17);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot18", m_StyleSlot18);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot19", m_StyleSlot19);
    VURDEL_FIELD("[SerializeField] private GUIStyle m_StyleSlot20", m_StyleSlot20);
    VURDEL_FIELD("[SerializeField] private GUIStyle[] m_CustomStyles", m_CustomStyles);
    VURDEL_FIELD("[SerializeField] private GUISettings m_Settings", m_Settings);
    // Not marked for serialisation, unlike the slots and the custom array it is derived from; it
    // is rebuilt from them instead.
    VURDEL_FIELD("private Dictionary<string, GUIStyle> m_StyleCache", m_StyleCache);
    VURDEL_STATIC_FIELD("internal static GUISkin s_Current", s_Current);
    VURDEL_STATIC_FIELD("private static GUIStyle s_ErrorStyle", s_ErrorStyle);
    VURDEL_STATIC_FIELD("internal static GUISkin/SkinChangedDelegate m_SkinChanged", m_SkinChanged);
    VURDEL_METHOD("public .ctor()", GUISkin_ctor);
    VURDEL_METHOD("internal void OnEnable()", GUISkin_OnEnable);
    VURDEL_METHOD("internal void Rebuild()", GUISkin_Rebuild);
    // The managed name differs from the native one. This is the bare rebuild, without the log
    // message that Rebuild gives for a missing custom array.
    VURDEL_METHOD("private void BuildStyleCache()", GUISkin_RebuildStyleCache);
    VURDEL_METHOD("public Font get_font()", GUISkin_get_font);
    VURDEL_METHOD("public void set_font(Font value)", GUISkin_set_font);
    // Slot properties in their declaration order.
    VURDEL_METHOD("public GUIStyle get_styleSlot1()", GetSlot<1>);
    // The template argument has to match the number in the property name. A wrong number would
    // still compile and quietly read or write another slot.
    VURDEL_METHOD("public void set_styleSlot1(GUIStyle value)", SetSlot<1>);
    VURDEL_METHOD("public GUIStyle get_styleSlot4()", GetSlot<4>);
    VURDEL_METHOD("public void set_styleSlot4(GUIStyle value)", SetSlot<4>);
    VURDEL_METHOD("public GUIStyle get_styleSlot5()", GetSlot<5>);
    VURDEL_METHOD("public void set_styleSlot5(GUIStyle value)", SetSlot<5>);
    VURDEL_METHOD("public GUIStyle get_styleSlot6()", GetSlot<6>);
    VURDEL_METHOD("public void set_styleSlot6(GUIStyle value)", SetSlot<6>);
    VURDEL_METHOD("public GUIStyle get_styleSlot2()", GetSlot<2>);
    VURDEL_METHOD("public void set_styleSlot2(GUIStyle value)", SetSlot<2>);
    VURDEL_METHOD("public GUIStyle get_styleSlot3()", GetSlot<3>);
    VURDEL_METHOD("public void set_styleSlot3(GUIStyle value)", SetSlot<3>);
    VURDEL_METHOD("public GUIStyle get_styleSlot7()", GetSlot<7>);
    VURDEL_METHOD("public void set_styleSlot7(GUIStyle value)", SetSlot<7>);
    VURDEL_METHOD("public GUIStyle get_styleSlot8()", GetSlot<8>);
    VURDEL_METHOD("public void set_styleSlot8(GUIStyle value)", SetSlot<8>);
    VURDEL_METHOD("public GUIStyle get_styleSlot9()", GetSlot<9>);
    VURDEL_METHOD("public void set_styleSlot9(GUIStyle value)", SetSlot<9>);
    VURDEL_METHOD("public GUIStyle get_styleSlot10()", GetSlot<10>);
    VURDEL_METHOD("public void set_styleSlot10(GUIStyle value)", SetSlot<10>);
    VURDEL_METHOD("public GUIStyle get_styleSlot11()", GetSlot<11>);
    VURDEL_METHOD("public void set_styleSlot11(GUIStyle value)", SetSlot<11>);
    VURDEL_METHOD("public GUIStyle get_styleSlot12()", GetSlot<12>);
    VURDEL_METHOD("public void set_styleSlot12(GUIStyle value)", SetSlot<12>);
    VURDEL_METHOD("public GUIStyle get_styleSlot13()", GetSlot<13>);
    VURDEL_METHOD("public void set_styleSlot13(GUIStyle value)", SetSlot<13>);
    VURDEL_METHOD("public GUIStyle get_styleSlot14()", GetSlot<14>);
    VURDEL_METHOD("public void set_styleSlot14(GUIStyle value)", SetSlot<14>);
    VURDEL_METHOD("public GUIStyle get_styleSlot15()", GetSlot<15>);
    VURDEL_METHOD("public void set_styleSlot15(GUIStyle value)", SetSlot<15>);
    VURDEL_METHOD("public GUIStyle get_styleSlot16()", GetSlot<16>);
    VURDEL_METHOD("public void set_styleSlot16(GUIStyle value)", SetSlot<16>);
    VURDEL_METHOD("public GUIStyle get_styleSlot17()", GetSlot<17>);
    VURDEL_METHOD("public void set_styleSlot17(GUIStyle value)", SetSlot<17>);
    VURDEL_METHOD("public GUIStyle get_styleSlot18()", GetSlot<18>);
    VURDEL_METHOD("public void set_styleSlot18(GUIStyle value)", SetSlot<18>);
    VURDEL_METHOD("public GUIStyle get_styleSlot19()", GetSlot<19>);
    VURDEL_METHOD("public void set_styleSlot19(GUIStyle value)", SetSlot<19>);
    VURDEL_METHOD("public GUIStyle get_styleSlot20()", GetSlot<20>);
    VURDEL_METHOD("public void set_styleSlot20(GUIStyle value)", SetSlot<20>);
    VURDEL_METHOD("public GUIStyle[] get_customStyles()", GUISkin_get_customStyles);
    VURDEL_METHOD("public void set_customStyles(GUIStyle[] value)", GUISkin_set_customStyles);
    VURDEL_METHOD("public GUISettings get_settings()", GUISkin_get_settings);
    VURDEL_METHOD("internal static GUIStyle get_errorStyle()", GUISkin_get_errorStyle);
    VURDEL_METHOD("public GUIStyle GetStyle(string styleName)", GUISkin_GetStyle);
    VURDEL_METHOD("public GUIStyle FindStyle(string styleName)", GUISkin_FindStyle);
    VURDEL_METHOD("internal void MakeCurrent()", GUISkin_MakeCurrent);
    VURDEL_METHOD("public IEnumerator GetEnumerator()", GUISkin_GetEnumerator);
    VURDEL_METHOD("internal static void ReleaseStatics()", GUISkin_ReleaseStatics);
}
}
