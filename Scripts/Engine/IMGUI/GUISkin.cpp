#include "Scripts/Engine/IMGUI/GUISkin.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/LibraryHelpers.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The fixed keys of the built-in slots 1 to 20.
const char* const kSlotKeys[kGUISkinSlotCount] = {
    "box",        "button",        "toggle",         "label",           "textfield",  "textarea",        "window",
    "hslider",    "hsliderthumb",  "vslider",        "vsliderthumb",    "hscrollbar", "hscrollbarthumb", "hscrollbarleft",
    "hscrollbarright", "vscrollbar", "vscrollbarthumb", "vscrollbarup", "vscrollbardown", "scrollview"};
// The order in which the built-in slots are registered.
const int32_t kRegisterOrder[kGUISkinSlotCount] = {1, 2, 3, 4, 7, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

VurdelClass* StyleCacheClass()
{
    static VurdelClass* klass = InflateLibraryClass("System.Collections.Generic", "Dictionary`2", {vurdel::Corlib().string, vurdel::ClassOf<GUIStyle_t>()});
    return klass;
}

// The cache compares names ordinally, ignoring case: it holds them upper-cased.
VurdelString* CacheKey(VurdelString* name)
{
    static const VurdelMethod* upper = LibraryMethod(vurdel::Corlib().string, "ToUpperInvariant", 0);
    return reinterpret_cast<VurdelString*>(vurdel::Invoke(upper, vurdel::CheckNotNull(name), nullptr));
}

void CacheSet(VurdelObject* cache, VurdelString* name, GUIStyle_t* style)
{
    static const VurdelMethod* setItem = LibraryMethod(StyleCacheClass(), "set_Item", 2);
    void* arguments[] = {CacheKey(name), style};
    vurdel::Invoke(setItem, cache, arguments);
}

GUIStyle_t* CacheGet(VurdelObject* cache, VurdelString* name)
{
    static const VurdelMethod* tryGetValue = LibraryMethod(StyleCacheClass(), "TryGetValue", 2);
    GUIStyle_t* style = nullptr;
    void* arguments[] = {CacheKey(name), &style};
    vurdel::Invoke(tryGetValue, cache, arguments);
    return style;
}

VurdelString* Literal(const char* constantName) { return ClassLiteral(vurdel::ClassOf<GUISkin_t>(), constantName); }

void GUISkin_RebuildStyleCache(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_RebuildStyleCache);
    for (GUIStyle_t*& slot : self->m_StyleSlots)
        if (slot == nullptr)
            slot = NewGUIStyle();
    VurdelObject* cache = vurdel::NewObject(StyleCacheClass());
    static const VurdelMethod* constructor = LibraryMethod(StyleCacheClass(), ".ctor", 0);
    vurdel::Invoke(constructor, cache, nullptr);
    self->m_StyleCache = cache;
    for (int32_t slot : kRegisterOrder)
    {
        VurdelString* key = vurdel_string_new_wrapper(kSlotKeys[slot - 1]);
        GUIStyle_t* style = self->m_StyleSlots[slot - 1];
        CacheSet(cache, key, style);
        GUIStyle_set_name(style, key);
    }
    if (VurdelArray* custom = self->m_CustomStyles)
        for (uintptr_t i = 0; i < vurdel_array_length(custom); ++i)
            if (GUIStyle_t* style = vurdel::ArrayAt<GUIStyle_t*>(custom, static_cast<intptr_t>(i)))
                CacheSet(cache, GUIStyle_get_name(style), style);
    GUIStyle_t* error = GUISkin_get_errorStyle();
    GUIStyle_set_stretchHeight(error, true);
    GUIStyleState_set_textColor(GUIStyle_get_normal(error), Color_t{1.0f, 0.0f, 0.0f, 1.0f});
}

void GUISkin_Rebuild(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_Rebuild);
    if (vurdel::CheckNotNull(self) && self->m_CustomStyles == nullptr)
        Debug_Log(Literal("NoCustomStylesText"));
    GUISkin_RebuildStyleCache(self);
}

template <int32_t Slot>
GUIStyle_t* GUISkin_GetSlotAt(GUISkin_t* self)
{
    return GUISkin_GetSlot(self, Slot);
}
template <int32_t Slot>
void GUISkin_SetSlotAt(GUISkin_t* self, GUIStyle_t* value)
{
    GUISkin_SetSlot(self, Slot, value);
}

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}
}

void GUISettings_ctor(GUISettings_t* self)
{
    self->m_Switch1 = true;
    self->m_Switch2 = true;
    self->m_CursorColor = Color_t{1.0f, 1.0f, 1.0f, 1.0f};
    self->m_CursorFlashSpeed = -1.0f;
    self->m_SelectionColor = Color_t{0.5f, 0.5f, 1.0f, 1.0f};
}
Color_t GUISettings_get_cursorColor(GUISettings_t* self) { return static_cast<GUISettings_t*>(vurdel::CheckNotNull(self))->m_CursorColor; }
Color_t GUISettings_get_selectionColor(GUISettings_t* self) { return static_cast<GUISettings_t*>(vurdel::CheckNotNull(self))->m_SelectionColor; }
float GUISettings_get_cursorFlashSpeed(GUISettings_t* self)
{
    VURDEL_METHOD_FRAME(GUISettings_get_cursorFlashSpeed);
    const float stored = static_cast<GUISettings_t*>(vurdel::CheckNotNull(self))->m_CursorFlashSpeed;
    return stored >= 0.0f ? stored : GUISettings_Internal_GetCursorFlashSpeed();
}

void GUISkin_InitFields(GUISkin_t* self)
{
    auto* settings = static_cast<GUISettings_t*>(vurdel::NewObject(vurdel::ClassOf<GUISettings_t>()));
    GUISettings_ctor(settings);
    self->m_Settings = settings;
    self->m_StyleCache = nullptr;
    self->m_CustomStyles = vurdel::NewArray(vurdel::ClassOf<GUIStyle_t>(), 1);
}

void GUISkin_ctor(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_ctor);
    GUISkin_InitFields(self);
    ScriptableObject_ctor(self);
}

void GUISkin_OnEnable(GUISkin_t* self) { GUISkin_Rebuild(self); }

Font_t* GUISkin_get_font(GUISkin_t* self) { return static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_Font; }
void GUISkin_set_font(GUISkin_t* self, Font_t* value)
{
    VURDEL_METHOD_FRAME(GUISkin_set_font);
    static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_Font = value;
    if (Object_op_Equality(StaticsOf<GUISkin_t>().s_Current, self))
        GUIStyle_SetDefaultFont(value);
    GUISkin_Rebuild(self);
}

GUIStyle_t* GUISkin_GetSlot(GUISkin_t* self, int32_t slot) { return static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_StyleSlots[slot - 1]; }
void GUISkin_SetSlot(GUISkin_t* self, int32_t slot, GUIStyle_t* value)
{
    VURDEL_METHOD_FRAME(GUISkin_SetSlot);
    static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_StyleSlots[slot - 1] = value;
    GUISkin_Rebuild(self);
}

VurdelArray* GUISkin_get_customStyles(GUISkin_t* self) { return static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_CustomStyles; }
void GUISkin_set_customStyles(GUISkin_t* self, VurdelArray* value)
{
    VURDEL_METHOD_FRAME(GUISkin_set_customStyles);
    static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_CustomStyles = value;
    GUISkin_Rebuild(self);
}
GUISettings_t* GUISkin_get_settings(GUISkin_t* self) { return static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_Settings; }

GUIStyle_t* GUISkin_FindStyle(GUISkin_t* self, VurdelString* styleName)
{
    VURDEL_METHOD_FRAME(GUISkin_FindStyle);
    if (Object_op_Equality(self, nullptr))
    {
        Debug_LogError(Literal("DestroyedSkinText"));
        return nullptr;
    }
    if (self->m_StyleCache == nullptr)
        GUISkin_RebuildStyleCache(self);
    if (styleName == nullptr)
        vurdel::RaiseNew(vurdel::Corlib().argumentNullException, "key");
    return CacheGet(self->m_StyleCache, styleName);
}

GUIStyle_t* GUISkin_GetStyle(GUISkin_t* self, VurdelString* styleName)
{
    VURDEL_METHOD_FRAME(GUISkin_GetStyle);
    if (GUIStyle_t* style = GUISkin_FindStyle(self, styleName))
        return style;
    static VurdelClass* const eventType = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Event_t>()), "KestuEngine", "EventType");
    int32_t type = Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current())));
    VurdelString* parts[] = {Literal("MissingStyleLabel"), styleName, Literal("InSkinLabel"), Object_get_name(self), Literal("ForEventLabel"),
                             vurdel::ObjectToString(vurdel::Box(eventType, &type))};
    Debug_LogWarning(ConcatParts(parts, sizeof(parts) / sizeof(parts[0])));
    return GUISkin_get_errorStyle();
}

VurdelObject* GUISkin_GetEnumerator(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_GetEnumerator);
    if (static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_StyleCache == nullptr)
        GUISkin_RebuildStyleCache(self);
    auto* cache = static_cast<VurdelDictionary*>(self->m_StyleCache);
    VurdelList* values = vurdel::NewList(vurdel::ClassOf<GUIStyle_t>(), cache->count);
    for (int32_t entry = 0; entry < cache->count; ++entry)
        if (vurdel::ArrayAt<int32_t>(cache->hashCodes, entry) >= 0)
            vurdel::ListAdd(values, &vurdel::ArrayAt<GUIStyle_t*>(cache->values, entry));
    static const VurdelMethod* getEnumerator = LibraryMethod(vurdel_object_get_class(values), "GetEnumerator", 0);
    return vurdel::Invoke(getEnumerator, values, nullptr);
}

void GUISkin_MakeCurrent(GUISkin_t* self)
{
    VURDEL_METHOD_FRAME(GUISkin_MakeCurrent);
    GUISkin_t::Statics& statics = StaticsOf<GUISkin_t>();
    statics.s_Current = self;
    GUIStyle_SetDefaultFont(static_cast<GUISkin_t*>(vurdel::CheckNotNull(self))->m_Font);
    if (statics.s_SkinChanged != nullptr)
        vurdel::InvokeDelegate(statics.s_SkinChanged, nullptr);
}

GUIStyle_t* GUISkin_get_errorStyle()
{
    GUISkin_t::Statics& statics = StaticsOf<GUISkin_t>();
    if (statics.s_ErrorStyle == nullptr)
        statics.s_ErrorStyle = NewGUIStyle();
    return statics.s_ErrorStyle;
}

void GUISkin_ReleaseStatics()
{
    GUISkin_t::Statics& statics = StaticsOf<GUISkin_t>();
    statics.s_Current = nullptr;
    statics.s_ErrorStyle = nullptr;
}

GUISkin_t* GUISkin_get_current() { return StaticsOf<GUISkin_t>().s_Current; }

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

VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.GUISkin/SkinChangedDelegate()") {}

VURDEL_CLASS(GUISkin_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUISkin : ScriptableObject, IEnumerable")
{
    VURDEL_CONSTANT("private const string NoCustomStylesText = \"This skin has no custom styles array\"");
    VURDEL_CONSTANT("private const string DestroyedSkinText = \"A style was looked up in a destroyed GUISkin\"");
    VURDEL_CONSTANT("private const string MissingStyleLabel = \"No style named \"");
    VURDEL_CONSTANT("private const string InSkinLabel = \" in the skin \"");
    VURDEL_CONSTANT("private const string ForEventLabel = \", event \"");
    VURDEL_FIELD("[SerializeField] private Font m_Font", m_Font);
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot1", offsetof(GUISkin_t, m_StyleSlots) + 0 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot2", offsetof(GUISkin_t, m_StyleSlots) + 1 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot3", offsetof(GUISkin_t, m_StyleSlots) + 2 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot4", offsetof(GUISkin_t, m_StyleSlots) + 3 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot5", offsetof(GUISkin_t, m_StyleSlots) + 4 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot6", offsetof(GUISkin_t, m_StyleSlots) + 5 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot7", offsetof(GUISkin_t, m_StyleSlots) + 6 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot8", offsetof(GUISkin_t, m_StyleSlots) + 7 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot9", offsetof(GUISkin_t, m_StyleSlots) + 8 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot10", offsetof(GUISkin_t, m_StyleSlots) + 9 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot11", offsetof(GUISkin_t, m_StyleSlots) + 10 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot12", offsetof(GUISkin_t, m_StyleSlots) + 11 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot13", offsetof(GUISkin_t, m_StyleSlots) + 12 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot14", offsetof(GUISkin_t, m_StyleSlots) + 13 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot15", offsetof(GUISkin_t, m_StyleSlots) + 14 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot16", offsetof(GUISkin_t, m_StyleSlots) + 15 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot17", offsetof(GUISkin_t, m_StyleSlots) + 16 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot18", offsetof(GUISkin_t, m_StyleSlots) + 17 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot19", offsetof(GUISkin_t, m_StyleSlots) + 18 * sizeof(GUIStyle_t*));
    c.Field<GUIStyle_t*>("[SerializeField] private GUIStyle m_StyleSlot20", offsetof(GUISkin_t, m_StyleSlots) + 19 * sizeof(GUIStyle_t*));
    VURDEL_FIELD("[SerializeField] private GUIStyle[] m_CustomStyles", m_CustomStyles);
    VURDEL_FIELD("[SerializeField] private GUISettings m_Settings", m_Settings);
    VURDEL_FIELD("private Dictionary<string, GUIStyle> m_StyleCache", m_StyleCache);
    VURDEL_STATIC_FIELD("internal static GUISkin s_Current", s_Current);
    VURDEL_STATIC_FIELD("private static GUIStyle s_ErrorStyle", s_ErrorStyle);
    VURDEL_STATIC_FIELD("internal static GUISkin/SkinChangedDelegate s_SkinChanged", s_SkinChanged);
    VURDEL_METHOD("public .ctor()", GUISkin_ctor);
    VURDEL_METHOD("internal void OnEnable()", GUISkin_OnEnable);
    VURDEL_METHOD("internal void Rebuild()", GUISkin_Rebuild);
    VURDEL_METHOD("private void RebuildStyleCache()", GUISkin_RebuildStyleCache);
    VURDEL_METHOD("public Font get_font()", GUISkin_get_font);
    VURDEL_METHOD("public void set_font(Font value)", GUISkin_set_font);
    VURDEL_METHOD("public GUIStyle get_styleSlot1()", GUISkin_GetSlotAt<1>);
    VURDEL_METHOD("public void set_styleSlot1(GUIStyle value)", GUISkin_SetSlotAt<1>);
    VURDEL_METHOD("public GUIStyle get_styleSlot4()", GUISkin_GetSlotAt<4>);
    VURDEL_METHOD("public void set_styleSlot4(GUIStyle value)", GUISkin_SetSlotAt<4>);
    VURDEL_METHOD("public GUIStyle get_styleSlot5()", GUISkin_GetSlotAt<5>);
    VURDEL_METHOD("public void set_styleSlot5(GUIStyle value)", GUISkin_SetSlotAt<5>);
    VURDEL_METHOD("public GUIStyle get_styleSlot6()", GUISkin_GetSlotAt<6>);
    VURDEL_METHOD("public void set_styleSlot6(GUIStyle value)", GUISkin_SetSlotAt<6>);
    VURDEL_METHOD("public GUIStyle get_styleSlot2()", GUISkin_GetSlotAt<2>);
    VURDEL_METHOD("public void set_styleSlot2(GUIStyle value)", GUISkin_SetSlotAt<2>);
    VURDEL_METHOD("public GUIStyle get_styleSlot3()", GUISkin_GetSlotAt<3>);
    VURDEL_METHOD("public void set_styleSlot3(GUIStyle value)", GUISkin_SetSlotAt<3>);
    VURDEL_METHOD("public GUIStyle get_styleSlot7()", GUISkin_GetSlotAt<7>);
    VURDEL_METHOD("public void set_styleSlot7(GUIStyle value)", GUISkin_SetSlotAt<7>);
    VURDEL_METHOD("public GUIStyle get_styleSlot8()", GUISkin_GetSlotAt<8>);
    VURDEL_METHOD("public void set_styleSlot8(GUIStyle value)", GUISkin_SetSlotAt<8>);
    VURDEL_METHOD("public GUIStyle get_styleSlot9()", GUISkin_GetSlotAt<9>);
    VURDEL_METHOD("public void set_styleSlot9(GUIStyle value)", GUISkin_SetSlotAt<9>);
    VURDEL_METHOD("public GUIStyle get_styleSlot10()", GUISkin_GetSlotAt<10>);
    VURDEL_METHOD("public void set_styleSlot10(GUIStyle value)", GUISkin_SetSlotAt<10>);
    VURDEL_METHOD("public GUIStyle get_styleSlot11()", GUISkin_GetSlotAt<11>);
    VURDEL_METHOD("public void set_styleSlot11(GUIStyle value)", GUISkin_SetSlotAt<11>);
    VURDEL_METHOD("public GUIStyle get_styleSlot12()", GUISkin_GetSlotAt<12>);
    VURDEL_METHOD("public void set_styleSlot12(GUIStyle value)", GUISkin_SetSlotAt<12>);
    VURDEL_METHOD("public GUIStyle get_styleSlot13()", GUISkin_GetSlotAt<13>);
    VURDEL_METHOD("public void set_styleSlot13(GUIStyle value)", GUISkin_SetSlotAt<13>);
    VURDEL_METHOD("public GUIStyle get_styleSlot14()", GUISkin_GetSlotAt<14>);
    VURDEL_METHOD("public void set_styleSlot14(GUIStyle value)", GUISkin_SetSlotAt<14>);
    VURDEL_METHOD("public GUIStyle get_styleSlot15()", GUISkin_GetSlotAt<15>);
    VURDEL_METHOD("public void set_styleSlot15(GUIStyle value)", GUISkin_SetSlotAt<15>);
    VURDEL_METHOD("public GUIStyle get_styleSlot16()", GUISkin_GetSlotAt<16>);
    VURDEL_METHOD("public void set_styleSlot16(GUIStyle value)", GUISkin_SetSlotAt<16>);
    VURDEL_METHOD("public GUIStyle get_styleSlot17()", GUISkin_GetSlotAt<17>);
    VURDEL_METHOD("public void set_styleSlot17(GUIStyle value)", GUISkin_SetSlotAt<17>);
    VURDEL_METHOD("public GUIStyle get_styleSlot18()", GUISkin_GetSlotAt<18>);
    VURDEL_METHOD("public void set_styleSlot18(GUIStyle value)", GUISkin_SetSlotAt<18>);
    VURDEL_METHOD("public GUIStyle get_styleSlot19()", GUISkin_GetSlotAt<19>);
    VURDEL_METHOD("public void set_styleSlot19(GUIStyle value)", GUISkin_SetSlotAt<19>);
    VURDEL_METHOD("public GUIStyle get_styleSlot20()", GUISkin_GetSlotAt<20>);
    VURDEL_METHOD("public void set_styleSlot20(GUIStyle value)", GUISkin_SetSlotAt<20>);
    VURDEL_METHOD("public GUIStyle[] get_customStyles()", GUISkin_get_customStyles);
    VURDEL_METHOD("public void set_customStyles(GUIStyle[] value)", GUISkin_set_customStyles);
    VURDEL_METHOD("public GUISettings get_settings()", GUISkin_get_settings);
    VURDEL_METHOD("public GUIStyle FindStyle(string styleName)", GUISkin_FindStyle);
    VURDEL_METHOD("public GUIStyle GetStyle(string styleName)", GUISkin_GetStyle);
    VURDEL_METHOD("public IEnumerator GetEnumerator()", GUISkin_GetEnumerator);
    VURDEL_METHOD("internal void MakeCurrent()", GUISkin_MakeCurrent);
    VURDEL_METHOD("internal static GUIStyle get_errorStyle()", GUISkin_get_errorStyle);
    VURDEL_METHOD("internal static void ReleaseStatics()", GUISkin_ReleaseStatics);
}
}
