/*
 * Keeps one layout tree per GUI owner and one per window in two dictionaries, and runs the measure
 * and arrange passes over them. SelectCache copies the chosen cache's root, container stack and
 * free containers into s_Current, the object that the layout functions work on. In a layout event
 * the Begin functions then replace that tree; in other events the tree built earlier stays
 * selected. RunLayout and LayoutToScreen size whatever s_Current holds, so the owner has to be
 * selected before they run. The class blocks at the end bind the functions to managed signatures.
 */
#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/IMGUIScriptSupport.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Builds the closed type Stack<GUILayoutContainer> on first use and keeps it in a function-local
// static, so later calls only return the pointer. If the lambda is left by an exception, C++
// treats the static as uninitialised and the next call tries again.
VurdelClass* ContainerStackClass()
{
    static VurdelClass* klass = [] {
        VurdelClass* definition = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Stack`1");
        const VurdelType* arguments[] = {vurdel_class_get_type(vurdel::ClassOf<GUILayoutContainer_t>())};
        std::string error;
        VurdelClass* made = vurdel::InflateClass(definition, arguments, 1, true, &error);
        if (made == nullptr)
            vurdel::RaiseArgument(error.c_str());
        return made;
    }();
    return klass;
}
// One closed type serves both tables, since owners and windows are both keyed by a 32-bit integer.
VurdelClass* CacheTableClass()
{
    static VurdelClass* klass = InflatedDictionaryClass(vurdel::Corlib().int32, vurdel::ClassOf<GUILayoutCache_t>());
    return klass;
}

void StackClear(VurdelStack* stack) { vurdel::Invoke(LibraryMethod(ContainerStackClass(), "Clear", 0), stack, nullptr); }
void StackPush(VurdelStack* stack, GUILayoutContainer_t* container)
{
    // The container is a reference type, so its pointer is itself the argument. The integer
    // dictionary keys in SelectCache are passed by address instead.
    void* arguments[] = {container};
    vurdel::Invoke(LibraryMethod(ContainerStackClass(), "Push", 1), stack, arguments);
}

// ---- GUILayoutCache ---------------------------------------------------------
void GUILayoutCache_ctor(GUILayoutCache_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutCache_ctor);
    self->m_Root = GUILayoutContainer_New();
    VurdelObject* stack = vurdel::NewObject(ContainerStackClass());
    vurdel::Invoke(LibraryMethod(ContainerStackClass(), ".ctor", 0), stack, nullptr);
    self->m_Stack = static_cast<VurdelStack*>(stack);
    self->m_FreeContainers = GUILayoutContainer_New();
    StackPush(self->m_Stack, self->m_Root);
}
GUILayoutCache_t* NewCache()
{
    auto* cache = static_cast<GUILayoutCache_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutCache_t>()));
    GUILayoutCache_ctor(cache);
    return cache;
}

// ---- GUILayoutUtility -------------------------------------------------------
void GUILayoutUtility_cctor()
{
    GUILayoutUtility_t::Statics& statics = StaticStorageOf<GUILayoutUtility_t>();
    statics.s_LayoutCaches = NewDictionary(CacheTableClass());
    statics.s_WindowCaches = NewDictionary(CacheTableClass());
    // The active state is a cache object of its own, entered in neither table. It gives callers a
    // root and a stack even before the first SelectCache call.
    statics.s_Current = NewCache();
}

void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int32_t windowID, Rect_t* value)
{
    // The managed Rect is passed to the engine as a Rectf without conversion, so the two structs
    // must keep the same layout.
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,KestuEngine.Rect&)")(
        windowID, reinterpret_cast<Rectf*>(value));
}
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect_t* value)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,KestuEngine.Rect&)")(
        windowID, reinterpret_cast<const Rectf*>(value));
}
Rect_t GUILayoutUtility_Internal_GetWindowRect(int32_t windowID)
{
    // Zeroed first, so the result is an empty rectangle at the origin if the call writes nothing.
    Rect_t value{};
    GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(windowID, &value);
    return value;
}
void GUILayoutUtility_Internal_MoveWindow(int32_t windowID, Rect_t rect) { GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(windowID, &rect); }

// Forces a size into a range: with limits 100 and 300, a value of 450 gives 300 and 50 gives 100.
// The minimum is tested first, so a value below it returns the minimum even when the maximum is
// smaller still.
float ClampedToLimits(float value, float minimum, float maximum)
{
    if (value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}

// A new tree for the layout pass: one root shared by the cache and the active state.
void RenewTree(GUILayoutCache_t* cache, GUILayoutContainer_t* root)
{
    // SelectCache has already made current's stack the very object the cache owns, so clearing it
    // here serves both. The root and the holder are plain pointers and must be written to both
    // objects; if only current were changed, the next SelectCache would bring the old tree back.
    GUILayoutCache_t* current = StaticsOf<GUILayoutUtility_t>().s_Current;
    cache->m_Root = root;
    current->m_Root = root;
    StackClear(current->m_Stack);
    // The stack must hold the new root before any container is opened; entries of the previous
    // tree were dropped by the clear.
    StackPush(current->m_Stack, root);
    GUILayoutContainer_t* holder = GUILayoutContainer_New();
    cache->m_FreeContainers = holder;
    current->m_FreeContainers = holder;
}

// Needs a current event: a null one is caught by CheckNotNull before its type is read.
bool InLayoutPass() { return Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) == kGUIEventLayout; }

// Layout works in points, not pixels: 1600 pixels at 2 pixels per point give 800.
float ScreenWidthInPoints() { return static_cast<float>(Screen_get_width()) / GUIUtility_get_pixelsPerPoint(); }
float ScreenHeightInPoints() { return static_cast<float>(Screen_get_height()) / GUIUtility_get_pixelsPerPoint(); }

// Lays out each child of the holder as a tree of its own, then rewinds the holder once all of them
// are done. Children must be containers, as the cast requires.
void LayoutFreeContainers(GUILayoutContainer_t* holder)
{
    VurdelList* children = static_cast<VurdelList*>(vurdel::CheckNotNull(holder->children));
    for (int32_t i = 0; i < children->size; ++i)
    {
        VurdelObject* child = *static_cast<VurdelObject**>(vurdel::ListElementAddress(children, i));
        GUILayoutUtility_LayoutFreeContainer(static_cast<GUILayoutContainer_t*>(vurdel::CastClass(child, vurdel::ClassOf<GUILayoutContainer_t>())));
    }
    GUILayoutContainer_RewindChildrenOf(holder);
}

// The entry point bound for managed callers; it adds the method frame, while the functions here
// call the plain helper directly.
void GUILayoutUtility_LayoutFreeContainers(GUILayoutContainer_t* holder)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_LayoutFreeContainers);
    LayoutFreeContainers(holder);
}

// Measured against the screen; the root's own maxima are not consulted.
void MeasureAndArrangeRoot(GUILayoutContainer_t* root, float width, float height, bool limitByRoot)
{
    // Widths are settled before heights are measured, because a height can depend on them: a
    // scroll container adds its horizontal bar to its height only after the horizontal pass has
    // decided to show it. The root's maxima are read after measuring. On a screen 800 wide, a root
    // with maxWidth 300 gets 300 when limitByRoot is set and 800 otherwise.
    GUILayoutNode_MeasureWidthVirtual(root);
    GUILayoutNode_ArrangeHorizontallyVirtual(root, 0.0f, limitByRoot ? std::min(width, root->maxWidth) : width);
    GUILayoutNode_MeasureHeightVirtual(root);
    GUILayoutNode_ArrangeVerticallyVirtual(root, 0.0f, limitByRoot ? std::min(height, root->maxHeight) : height);
}
}

GUILayoutCache_t* GUILayoutUtility_get_current() { return StaticsOf<GUILayoutUtility_t>().s_Current; }

// Makes the cache for an ID active, creating it on first use. Owner and window IDs live in
// separate tables, so the same number in both never shares a tree.
GUILayoutCache_t* GUILayoutUtility_SelectCache(int32_t id, bool isWindow)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_SelectCache);
    GUILayoutUtility_t::Statics& statics = StaticsOf<GUILayoutUtility_t>();
    VurdelDictionary* table = isWindow ? statics.s_WindowCaches : statics.s_LayoutCaches;
    auto* cache = static_cast<GUILayoutCache_t*>(DictionaryLookup(table, &id));
    // A null lookup result means the ID has not been seen yet; the new cache is stored so that
    // later events find the same one.
    if (cache == nullptr)
    {
        cache = NewCache();
        DictionaryAssign(table, &id, cache);
    }
    // The three references are copied into the existing s_Current object rather than replacing it.
    // Whoever replaces a root or holder later must therefore update both objects, as RenewTree
    // does.
    statics.s_Current->m_Root = cache->m_Root;
    statics.s_Current->m_Stack = cache->m_Stack;
    statics.s_Current->m_FreeContainers = cache->m_FreeContainers;
    return cache;
}

// The selection happens in every event, the new tree only in the layout event. Other events thus
// keep the nodes and rectangles from the last layout pass.
void GUILayoutUtility_BeginLayout(int32_t instanceID)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_BeginLayout);
    GUILayoutCache_t* cache = GUILayoutUtility_SelectCache(instanceID, false);
    if (InLayoutPass())
        RenewTree(cache, GUILayoutContainer_New());
}

void GUILayoutUtility_BeginWindowLayout(int32_t windowID, GUIStyle_t* style, VurdelArray* params)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_BeginWindowLayout);
    // Selected before the event test, so that the window's stored tree is active in the other
    // events too.
    GUILayoutCache_t* cache = GUILayoutUtility_SelectCache(windowID, true);
    if (!InLayoutPass())
        return;
    GUILayoutContainer_t* root = GUILayoutContainer_New();
    // The style is set before the options are applied, so the options act on a root that already
    // has it.
    GUILayoutNode_set_style(root, style);
    // Any ID other than -1 sends RunLayout to LayoutFreeContainer for this root instead of the
    // screen-sized path.
    root->windowID = windowID;
    if (params != nullptr)
        GUILayoutNode_ApplyParamsVirtual(root, params);
    RenewTree(cache, root);
}

// Lays out the active tree. A root without a window ID is fitted to the screen but kept within its
// own maxima; a root with one goes through LayoutFreeContainer. The free containers come last in
// both cases.
void GUILayoutUtility_RunLayout()
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_RunLayout);
    GUILayoutCache_t* current = StaticsOf<GUILayoutUtility_t>().s_Current;
    GUILayoutContainer_t* root = static_cast<GUILayoutContainer_t*>(vurdel::CheckNotNull(current->m_Root));
    if (root->windowID == -1)
        MeasureAndArrangeRoot(root, ScreenWidthInPoints(), ScreenHeightInPoints(), true);
    else
        GUILayoutUtility_LayoutFreeContainer(root);
    LayoutFreeContainers(current->m_FreeContainers);
}

// Unlike RunLayout, this neither checks for a window ID nor caps the root at its maxima, so the
// root always gets the full screen size.
void GUILayoutUtility_LayoutToScreen()
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_LayoutToScreen);
    GUILayoutCache_t* current = StaticsOf<GUILayoutUtility_t>().s_Current;
    MeasureAndArrangeRoot(static_cast<GUILayoutContainer_t*>(vurdel::CheckNotNull(current->m_Root)), ScreenWidthInPoints(), ScreenHeightInPoints(),
                          false);
    LayoutFreeContainers(current->m_FreeContainers);
}

// Lays out one container outside the root's flow. A container that is not windowed keeps its own
// position and takes its measured maximum within the caller's limits; a windowed one takes
// position and size from its window and reports the result back.
void GUILayoutUtility_LayoutFreeContainer(GUILayoutContainer_t* container)
{
    VURDEL_METHOD_FRAME(GUILayoutUtility_LayoutFreeContainer);
    GUILayoutContainer_t* c = static_cast<GUILayoutContainer_t*>(vurdel::CheckNotNull(container));
    if (!c->windowed)
    {
        // Measuring writes its results into these same fields, so the caller's limits must be
        // saved first. With limits 100 and 300 and a measured maximum of 450, the container is
        // arranged at 300.
        const float callerMinWidth = c->minWidth;
        const float callerMaxWidth = c->maxWidth;
        GUILayoutNode_MeasureWidthVirtual(c);
        GUILayoutNode_ArrangeHorizontallyVirtual(c, c->rect.x, ClampedToLimits(c->maxWidth, callerMinWidth, callerMaxWidth));
        // Saved only now, just before the height measurement overwrites them; the width passes
        // come first because heights may depend on widths.
        const float callerMinHeight = c->minHeight;
        const float callerMaxHeight = c->maxHeight;
        GUILayoutNode_MeasureHeightVirtual(c);
        GUILayoutNode_ArrangeVerticallyVirtual(c, c->rect.y, ClampedToLimits(c->maxHeight, callerMinHeight, callerMaxHeight));
        return;
    }
    GUILayoutNode_MeasureWidthVirtual(c);
    Rect_t window = GUILayoutUtility_Internal_GetWindowRect(c->windowID);
    // Here the limits are the measured ones, read after the pass: a window 200 wide whose content
    // needs at least 250 is arranged at 250.
    GUILayoutNode_ArrangeHorizontallyVirtual(c, window.x, ClampedToLimits(window.width, c->minWidth, c->maxWidth));
    GUILayoutNode_MeasureHeightVirtual(c);
    GUILayoutNode_ArrangeVerticallyVirtual(c, window.y, ClampedToLimits(window.height, c->minHeight, c->maxHeight));
    // The clamped size can differ from the window's, so the window is moved to the rectangle the
    // passes produced. This has to follow both arrange passes.
    GUILayoutUtility_Internal_MoveWindow(c->windowID, c->rect);
}

// Spacers are recognised by this exact object, so one instance is created on first request and
// kept; a fresh style per call would defeat that comparison.
GUIStyle_t* GUILayoutUtility_get_spacerStyle()
{
    GUILayoutUtility_t::Statics& statics = StaticsOf<GUILayoutUtility_t>();
    if (statics.s_SpacerStyle == nullptr)
        statics.s_SpacerStyle = GUIStyle_New();
    // Written on each request, so a change made to the shared style elsewhere does not last.
    GUIStyle_set_stretchWidth(statics.s_SpacerStyle, false);
    return statics.s_SpacerStyle;
}

// Binds the native fields and constructor to the managed class; each string gives the managed
// declaration of the member beside it.
VURDEL_CLASS(GUILayoutCache_t, "KestuEngine.dll", "internal sealed class KestuEngine.GUILayoutCache")
{
    VURDEL_FIELD("internal GUILayoutContainer m_Root", m_Root);
    VURDEL_FIELD("internal Stack<GUILayoutContainer> m_Stack", m_Stack);
    VURDEL_FIELD("internal GUILayoutContainer m_FreeContainers", m_FreeContainers);
    VURDEL_METHOD("internal .ctor()", GUILayoutCache_ctor);
}

VURDEL_CLASS(GUILayoutUtility_t, "KestuEngine.dll", "public class KestuEngine.GUILayoutUtility")
{
    VURDEL_STATIC_FIELD("private static readonly Dictionary<int, GUILayoutCache> s_LayoutCaches", s_LayoutCaches);
    VURDEL_STATIC_FIELD("private static readonly Dictionary<int, GUILayoutCache> s_WindowCaches", s_WindowCaches);
    VURDEL_STATIC_FIELD("internal static GUILayoutCache s_Current", s_Current);
    VURDEL_STATIC_FIELD("private static GUIStyle s_SpacerStyle", s_SpacerStyle);
    VURDEL_METHOD("private static .cctor()", GUILayoutUtility_cctor);
    VURDEL_METHOD("internal static GUILayoutCache SelectCache(int instanceID, bool isWindow)", GUILayoutUtility_SelectCache);
    VURDEL_METHOD("internal static void BeginLayout(int instanceID)", GUILayoutUtility_BeginLayout);
    VURDEL_METHOD("internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutParam[] options)", GUILayoutUtility_BeginWindowLayout);
    VURDEL_METHOD("internal static void RunLayout()", GUILayoutUtility_RunLayout);
    VURDEL_METHOD("internal static void LayoutToScreen()", GUILayoutUtility_LayoutToScreen);
    // Bound to the variant with a method frame, not to the internal helper of nearly the same
    // name.
    VURDEL_METHOD("internal static void LayoutFreeContainers(GUILayoutContainer holder)", GUILayoutUtility_LayoutFreeContainers);
    VURDEL_METHOD("private static void LayoutFreeContainer(GUILayoutContainer container)", GUILayoutUtility_LayoutFreeContainer);
    VURDEL_METHOD("private static Rect Internal_GetWindowRect(int windowID)", GUILayoutUtility_Internal_GetWindowRect);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect value)",
                  GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect);
    VURDEL_METHOD("private static void Internal_MoveWindow(int windowID, Rect r)", GUILayoutUtility_Internal_MoveWindow);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r)", GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow);
    VURDEL_METHOD("internal static GUIStyle get_spacerStyle()", GUILayoutUtility_get_spacerStyle);
}

// Only the binding is made here; the two functions are declared in GUILayoutNodes.h.
VURDEL_CLASS(GUIAutoLayout_t, "KestuEngine.dll", "internal static class KestuEngine.GUIAutoLayout")
{
    VURDEL_METHOD("public static GUILayoutParam Width(float width)", GUIAutoLayout_Width);
    VURDEL_METHOD("public static GUILayoutParam Height(float height)", GUIAutoLayout_Height);
}
}
