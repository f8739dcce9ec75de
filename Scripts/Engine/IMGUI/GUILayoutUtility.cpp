#include "Scripts/Engine/IMGUI/GUILayoutUtility.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/LibraryHelpers.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
VurdelClass* CacheMapClass()
{
    static VurdelClass* klass =
        InflateLibraryClass("System.Collections.Generic", "Dictionary`2", {vurdel::Corlib().int32, vurdel::ClassOf<GUILayoutCache_t>()});
    return klass;
}

VurdelObject* NewCacheMap()
{
    static const VurdelMethod* constructor = LibraryMethod(CacheMapClass(), ".ctor", 0);
    VurdelObject* map = vurdel::NewObject(CacheMapClass());
    vurdel::Invoke(constructor, map, nullptr);
    return map;
}

void ResetStack(VurdelList* stack, GUILayoutContainer_t* root)
{
    static const VurdelMethod* clear = LibraryMethod(vurdel_object_get_class(stack), "Clear", 0);
    vurdel::Invoke(clear, stack, nullptr);
    vurdel::ListAdd(stack, &root);
}

void GUILayoutCache_ctor(GUILayoutCache_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutCache_ctor);
    self->m_Root = NewGUILayoutContainer(true);
    self->m_Stack = vurdel::NewList(vurdel::ClassOf<GUILayoutContainer_t>());
    self->m_FreeContainers = NewGUILayoutContainer(true);
    vurdel::ListAdd(self->m_Stack, &self->m_Root);
}

GUILayoutCache_t* NewCache()
{
    auto* cache = static_cast<GUILayoutCache_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutCache_t>()));
    GUILayoutCache_ctor(cache);
    return cache;
}

void GUILayoutUtility_cctor()
{
    GUILayoutUtility_t::Statics& statics = StaticStorageOf<GUILayoutUtility_t>();
    statics.s_LayoutCaches = NewCacheMap();
    statics.s_WindowCaches = NewCacheMap();
    statics.s_Current = NewCache();
}

bool InLayoutPass() { return Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) == kScriptEventLayout; }

// A fresh root and holder for the cache and the active state alike.
void RenewTree(GUILayoutCache_t* cache, GUILayoutContainer_t* root)
{
    GUILayoutCache_t* current = StaticsOf<GUILayoutUtility_t>().s_Current;
    cache->m_Root = current->m_Root = root;
    ResetStack(current->m_Stack, root);
    cache->m_FreeContainers = current->m_FreeContainers = NewGUILayoutContainer(true);
}

float ScreenWidthInPoints() { return static_cast<float>(Screen_get_width()) / GUIUtility_get_pixelsPerPoint(); }
float ScreenHeightInPoints() { return static_cast<float>(Screen_get_height()) / GUIUtility_get_pixelsPerPoint(); }

float Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

Rect_t GUILayoutUtility_Internal_GetWindowRect(int32_t windowID)
{
    Rect_t rect{};
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,KestuEngine.Rect&)")(
        windowID, reinterpret_cast<Rectf*>(&rect));
    return rect;
}
void GUILayoutUtility_Internal_MoveWindow(int32_t windowID, Rect_t rect)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,KestuEngine.Rect&)")(
        windowID, reinterpret_cast<const Rectf*>(&rect));
}
}

GUILayoutCache_t* GUILayoutUtility_SelectCache(int32_t id, bool isWindow)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_SelectCache);
    GUILayoutUtility_t::Statics& statics = StaticsOf<GUILayoutUtility_t>();
    VurdelObject* map = isWindow ? statics.s_WindowCaches : statics.s_LayoutCaches;
    static const VurdelMethod* tryGetValue = LibraryMethod(CacheMapClass(), "TryGetValue", 2);
    static const VurdelMethod* add = LibraryMethod(CacheMapClass(), "Add", 2);
    GUILayoutCache_t* cache = nullptr;
    void* lookup[] = {&id, &cache};
    vurdel::Invoke(tryGetValue, map, lookup);
    if (cache == nullptr)
    {
        cache = NewCache();
        void* entry[] = {&id, cache};
        vurdel::Invoke(add, map, entry);
    }
    statics.s_Current->m_Root = cache->m_Root;
    statics.s_Current->m_Stack = cache->m_Stack;
    statics.s_Current->m_FreeContainers = cache->m_FreeContainers;
    return cache;
}

void GUILayoutUtility_BeginLayout(int32_t instanceID)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_BeginLayout);
    GUILayoutCache_t* cache = GUILayoutUtility_SelectCache(instanceID, false);
    if (InLayoutPass())
        RenewTree(cache, NewGUILayoutContainer(true));
}

void GUILayoutUtility_BeginWindowLayout(int32_t windowID, GUIStyle_t* style, VurdelArray* options)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_BeginWindowLayout);
    GUILayoutCache_t* cache = GUILayoutUtility_SelectCache(windowID, true);
    if (!InLayoutPass())
        return;
    GUILayoutContainer_t* root = NewGUILayoutContainer(true);
    GUILayoutNode_set_style(root, style);
    root->windowID = windowID;
    if (options != nullptr)
        GUILayout_ApplyParams(root, options);
    RenewTree(cache, root);
}

void GUILayoutUtility_RunLayout()
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_RunLayout);
    GUILayoutCache_t* current = StaticsOf<GUILayoutUtility_t>().s_Current;
    GUILayoutContainer_t* root = current->m_Root;
    if (root->windowID == -1)
    {
        GUILayout_MeasureWidth(root);
        GUILayout_ArrangeHorizontally(root, 0.0f, std::min(ScreenWidthInPoints(), root->maxWidth));
        GUILayout_MeasureHeight(root);
        GUILayout_ArrangeVertically(root, 0.0f, std::min(ScreenHeightInPoints(), root->maxHeight));
    }
    else
    {
        GUILayoutUtility_LayoutFreeContainer(root);
    }
    GUILayoutUtility_LayoutFreeContainers(current->m_FreeContainers);
}

void GUILayoutUtility_LayoutToScreen()
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_LayoutToScreen);
    GUILayoutCache_t* current = StaticsOf<GUILayoutUtility_t>().s_Current;
    GUILayoutContainer_t* root = current->m_Root;
    GUILayout_MeasureWidth(root);
    GUILayout_ArrangeHorizontally(root, 0.0f, ScreenWidthInPoints());
    GUILayout_MeasureHeight(root);
    GUILayout_ArrangeVertically(root, 0.0f, ScreenHeightInPoints());
    GUILayoutUtility_LayoutFreeContainers(current->m_FreeContainers);
}

void GUILayoutUtility_LayoutFreeContainers(GUILayoutContainer_t* holder)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_LayoutFreeContainers);
    VurdelList* children = static_cast<GUILayoutContainer_t*>(vurdel::CheckNotNull(holder))->children;
    for (int32_t i = 0; i < children->size; ++i)
    {
        VurdelObject* child = *static_cast<VurdelObject**>(vurdel::ListElementAddress(children, i));
        GUILayoutUtility_LayoutFreeContainer(static_cast<GUILayoutContainer_t*>(vurdel::CastClass(child, vurdel::ClassOf<GUILayoutContainer_t>())));
    }
    GUILayoutContainer_RewindChildren(holder);
}

void GUILayoutUtility_LayoutFreeContainer(GUILayoutContainer_t* container)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_LayoutFreeContainer);
    GUILayoutContainer_t* c = static_cast<GUILayoutContainer_t*>(vurdel::CheckNotNull(container));
    if (!c->windowed)
    {
        const float callerMinWidth = c->minWidth, callerMaxWidth = c->maxWidth;
        GUILayout_MeasureWidth(c);
        GUILayout_ArrangeHorizontally(c, c->rect.x, Clamp(c->maxWidth, callerMinWidth, callerMaxWidth));
        const float callerMinHeight = c->minHeight, callerMaxHeight = c->maxHeight;
        GUILayout_MeasureHeight(c);
        GUILayout_ArrangeVertically(c, c->rect.y, Clamp(c->maxHeight, callerMinHeight, callerMaxHeight));
        return;
    }
    GUILayout_MeasureWidth(c);
    const Rect_t window = GUILayoutUtility_Internal_GetWindowRect(c->windowID);
    GUILayout_ArrangeHorizontally(c, window.x, Clamp(window.width, c->minWidth, c->maxWidth));
    GUILayout_MeasureHeight(c);
    GUILayout_ArrangeVertically(c, window.y, Clamp(window.height, c->minHeight, c->maxHeight));
    GUILayoutUtility_Internal_MoveWindow(c->windowID, c->rect);
}

GUILayoutCache_t* GUILayoutUtility_get_current() { return StaticsOf<GUILayoutUtility_t>().s_Current; }

GUIStyle_t* GUILayoutUtility_get_spacerStyle()
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_get_spacerStyle);
    GUILayoutUtility_t::Statics& statics = StaticsOf<GUILayoutUtility_t>();
    if (statics.s_SpacerStyle == nullptr)
        statics.s_SpacerStyle = NewGUIStyle();
    GUIStyle_set_stretchWidth(statics.s_SpacerStyle, false);
    return statics.s_SpacerStyle;
}

VURDEL_CLASS(GUILayoutCache_t, "KestuEngine.dll", "internal sealed class KestuEngine.GUILayoutUtility/LayoutCache")
{
    VURDEL_FIELD("internal GUILayoutContainer m_Root", m_Root);
    VURDEL_FIELD("internal List<GUILayoutContainer> m_Stack", m_Stack);
    VURDEL_FIELD("internal GUILayoutContainer m_FreeContainers", m_FreeContainers);
    VURDEL_METHOD("internal .ctor()", GUILayoutCache_ctor);
}

VURDEL_CLASS(GUILayoutUtility_t, "KestuEngine.dll", "public class KestuEngine.GUILayoutUtility")
{
    VURDEL_STATIC_FIELD("private static readonly Dictionary<int, GUILayoutUtility/LayoutCache> s_LayoutCaches", s_LayoutCaches);
    VURDEL_STATIC_FIELD("private static readonly Dictionary<int, GUILayoutUtility/LayoutCache> s_WindowCaches", s_WindowCaches);
    VURDEL_STATIC_FIELD("internal static GUILayoutUtility/LayoutCache s_Current", s_Current);
    VURDEL_STATIC_FIELD("private static GUIStyle s_SpacerStyle", s_SpacerStyle);
    VURDEL_METHOD("private static .cctor()", GUILayoutUtility_cctor);
    VURDEL_METHOD("internal static GUILayoutUtility/LayoutCache SelectCache(int id, bool isWindow)", GUILayoutUtility_SelectCache);
    VURDEL_METHOD("internal static void BeginLayout(int instanceID)", GUILayoutUtility_BeginLayout);
    VURDEL_METHOD("internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutParam[] options)", GUILayoutUtility_BeginWindowLayout);
    VURDEL_METHOD("internal static void RunLayout()", GUILayoutUtility_RunLayout);
    VURDEL_METHOD("internal static void LayoutToScreen()", GUILayoutUtility_LayoutToScreen);
    VURDEL_METHOD("internal static void LayoutFreeContainers(GUILayoutContainer holder)", GUILayoutUtility_LayoutFreeContainers);
    VURDEL_METHOD("internal static void LayoutFreeContainer(GUILayoutContainer container)", GUILayoutUtility_LayoutFreeContainer);
    VURDEL_METHOD("private static Rect Internal_GetWindowRect(int windowID)", GUILayoutUtility_Internal_GetWindowRect);
    VURDEL_METHOD("private static void Internal_MoveWindow(int windowID, Rect r)", GUILayoutUtility_Internal_MoveWindow);
    VURDEL_METHOD("internal static GUIStyle get_spacerStyle()", GUILayoutUtility_get_spacerStyle);
}
}
