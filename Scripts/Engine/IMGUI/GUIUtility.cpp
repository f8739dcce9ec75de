/*
 * Runs the managed side of a GUI callback, from the native engine's begin call to its end call.
 * BeginGUI records the skin mode and instance, resets the skin and the changed flag and may start
 * a layout; EndGUI finishes the layout, selects the instance's cache again and tells the native
 * GUI that the pass is over. The statics of GUIUtility carry the mode and instance between these
 * calls, and the skin accessors refuse to work outside a pass. Window callbacks run nested inside
 * a pass with their own layout and skin. Container and capture events are forwarded to optional
 * handlers, and a reflective lookup reads the display mask of a callback method.
 */
#include "Scripts/Engine/IMGUI/GUIUtility.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUILayoutUtility.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Public and non-public instance methods.
constexpr int32_t kInstanceMethodFlags = 52;

// Counts as inside a callback when above zero, which is what GUIUtility_RequireGUIPass tests.
int32_t GUIUtility_Internal_GetGUIDepth() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetGUIDepth()")(); }
GUISkin_t* GUIUtility_Internal_GetDefaultSkin(int32_t skinMode)
{
    return static_cast<GUISkin_t*>(KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")(skinMode));
}
void GUIUtility_Internal_ExitGUI() { KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_ExitGUI()")(); }
VurdelString* GUIUtility_get_systemCopyBuffer() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::get_systemCopyBuffer()")(); }
void GUIUtility_set_systemCopyBuffer(VurdelString* value)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}

// Makes no check for a running pass; GUI_set_skin does that before it comes here. A null skin is
// replaced first, so the static and GUISkin_MakeCurrent both receive the default skin instead of
// null.
void GUI_ApplySkin(GUISkin_t* skin)
{
    VURDEL_METHOD_FRAME(GUI_ApplySkin);
    if (Object_op_Equality(skin, nullptr))
        skin = GUIUtility_GetDefaultSkin();
    StaticsOf<GUI_t>().s_Skin = skin;
    GUISkin_MakeCurrent(skin);
}

// Unpacks a handler's boxed bool. A null result counts as false, the same answer the callers give
// when no handler is set.
bool ResultOf(VurdelObject* boxed) { return boxed != nullptr && *static_cast<const bool*>(VurdelBoxedValue(boxed)); }

void GUITargetAttribute_ctor(GUITargetAttribute_t* self, int32_t displayMask) { self->displayMask = displayMask; }
void GUIExitException_ctor(GUIExitException_t*) {}
}

GUISkin_t* GUI_get_skin()
{
    VURDEL_METHOD_FRAME(GUI_get_skin);
    GUIUtility_RequireGUIPass();
    return StaticsOf<GUI_t>().s_Skin;
}

void GUI_set_skin(GUISkin_t* value)
{
    VURDEL_METHOD_FRAME(GUI_set_skin);
    GUIUtility_RequireGUIPass();
    GUI_ApplySkin(value);
}

void GUI_set_changed(bool value) { KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUI::set_changed(System.Boolean)")(value); }

// Raises an argument exception when the depth is 0 or less; a depth of 1, a single callback,
// already passes. Callers put it before they touch any state, so a refused call changes nothing.
void GUIUtility_RequireGUIPass()
{
    VURDEL_METHOD_FRAME(GUIUtility_RequireGUIPass);
    if (GUIUtility_Internal_GetGUIDepth() <= 0)
        RaiseArgumentLiteral(vurdel::ClassOf<GUIUtility_t>(), "OutsideGUIText");
}

// Depends on the skin mode of the current pass, so BeginGUI has to store the mode before anything
// asks for the default.
GUISkin_t* GUIUtility_GetDefaultSkin() { return GUIUtility_Internal_GetDefaultSkin(StaticsOf<GUIUtility_t>().s_ActiveSkinMode); }

void GUIUtility_ResetGUIState()
{
    VURDEL_METHOD_FRAME(GUIUtility_ResetGUIState);
    // Null selects the default skin by way of GUI_ApplySkin. The setter checks the depth, so a
    // reset outside a pass raises.
    GUI_set_skin(nullptr);
    GUI_set_changed(false);
}

// Reflective calls wrap the callee's exception; the exit exception counts
// however deep it sits, but only as exactly its own class.
bool GUIUtility_IsGUIExitException(VurdelException* exception)
{
    // Steps inwards through the wrappers: two nested TargetInvocationExceptions around an exit
    // exception take two steps. A wrapper with no inner exception ends the loop as itself and then
    // fails the class test, and a null exception gives false.
    while (exception != nullptr && vurdel_object_isinst(exception, vurdel::Corlib().targetInvocationException) != nullptr &&
           exception->innerException != nullptr)
        exception = exception->innerException;
    return exception != nullptr && exception->klass == vurdel::ClassOf<GUIExitException_t>();
}

int32_t GUIUtility_get_hotControl() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetHotControl()")(); }
int32_t GUIUtility_get_keyboardControl()
{
    return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetKeyboardControl()")();
}
float GUIUtility_get_pixelsPerPoint() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetPixelsPerPoint()")(); }

// Closes the native pass for any exception, before judging it. The result is true only for the
// exit exception, which scripts raise to leave a callback early; other exceptions give false.
bool GUIUtility_EndGUIFromException(VurdelException* exception)
{
    VURDEL_METHOD_FRAME(GUIUtility_EndGUIFromException);
    GUIUtility_Internal_ExitGUI();
    return GUIUtility_IsGUIExitException(exception);
}

// Leaves the verdict to the registered handler and, unlike GUIUtility_EndGUIFromException, does
// not call Internal_ExitGUI itself. Without a handler the exception counts as not dealt with.
bool GUIUtility_EndContainerGUIFromException(VurdelException* exception)
{
    VURDEL_METHOD_FRAME(GUIUtility_EndContainerGUIFromException);
    VurdelObject* handler = StaticsOf<GUIUtility_t>().s_EndContainerHandler;
    if (handler == nullptr)
        return false;
    // An object argument goes into the array as the pointer itself, while value types, as in
    // GUIUtility_ProcessEvent, go in by address.
    void* arguments[] = {exception};
    return ResultOf(vurdel::InvokeDelegate(handler, arguments));
}

bool GUIUtility_ProcessEvent(int32_t instanceID, void* nativeEventPtr)
{
    VURDEL_METHOD_FRAME(GUIUtility_ProcessEvent);
    VurdelObject* handler = StaticsOf<GUIUtility_t>().s_ProcessEventHandler;
    if (handler == nullptr)
        return false;
    // The addresses point at this function's parameters, which stay alive for the whole
    // invocation. Their order must match Func<int, IntPtr, bool>.
    void* arguments[] = {&instanceID, &nativeEventPtr};
    return ResultOf(vurdel::InvokeDelegate(handler, arguments));
}

void GUIUtility_TakeCapture()
{
    VURDEL_METHOD_FRAME(GUIUtility_TakeCapture);
    if (VurdelObject* handler = StaticsOf<GUIUtility_t>().s_TakeCaptureHandler)
        vurdel::InvokeDelegate(handler, nullptr);
}

void GUIUtility_RemoveCapture()
{
    VURDEL_METHOD_FRAME(GUIUtility_RemoveCapture);
    if (VurdelObject* handler = StaticsOf<GUIUtility_t>().s_RemoveCaptureHandler)
        vurdel::InvokeDelegate(handler, nullptr);
}

void GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    VURDEL_METHOD_FRAME(GUIUtility_BeginGUI);
    GUIUtility_t::Statics& statics = StaticsOf<GUIUtility_t>();
    // Both statics are set before the reset below, because the reset picks the default skin by
    // s_ActiveSkinMode. GUIUtility_EndGUI later reads s_ActiveInstanceID to find the layout cache
    // again.
    statics.s_ActiveSkinMode = skinMode;
    statics.s_ActiveInstanceID = instanceID;
    GUIUtility_ResetGUIState();
    if (useGUILayout != 0)
        GUILayoutUtility_BeginLayout(instanceID);
}

// The native GUI is told the managed side ended however the block ends.
void GUIUtility_EndGUI(int32_t layoutType)
{
    VURDEL_METHOD_FRAME(GUIUtility_EndGUI);
    try
    {
        // With layoutType 0 the current event is never read, so a missing event raises only when a
        // layout was asked for. Outside the layout event both layout types skip the calculation.
        if (layoutType != 0 && Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) == kScriptEventLayout)
        {
            // Type 1 runs GUILayoutUtility_RunLayout, type 2 runs GUILayoutUtility_LayoutToScreen,
            // and any other value calculates nothing.
            if (layoutType == 1)
                GUILayoutUtility_RunLayout();
            else if (layoutType == 2)
                GUILayoutUtility_LayoutToScreen();
        }
        // A window may have selected its own cache during the callback, so the instance's cache is
        // chosen again. The flag is false for an instance and true for a window.
        GUILayoutUtility_SelectCache(StaticsOf<GUIUtility_t>().s_ActiveInstanceID, false);
        GUIContent_ClearStaticCache();
    }
    catch (const VurdelManagedException&)
    {
        GUIUtility_Internal_ExitGUI();
        throw;
    }
    // Reached only when nothing was thrown, since the handler above rethrows after its own call,
    // so the native side is told once on either path.
    GUIUtility_Internal_ExitGUI();
}

// Runs one window's function with its own layout cache and skin, then puts the caller's skin back.
// The third parameter, the instance ID, is left unnamed because it is not used.
void GUI_CallWindowDelegate(VurdelObject* func, int32_t id, int32_t, GUISkin_t* skin, int32_t forceRect, float width, float height, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUI_CallWindowDelegate);
    GUILayoutUtility_SelectCache(id, true);
    GUISkin_t* saved = GUI_get_skin();
    // Read once, before the window function runs, so that beginning and running the layout follow
    // the same decision even if the function changes the current event.
    const bool layoutPass = Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) == kScriptEventLayout;
    if (layoutPass)
    {
        VurdelArray* options = nullptr;
        // A forced rectangle becomes two layout options: width 200 and height 100 give an array
        // holding Width(200) and Height(100). Otherwise options stays null and no size is imposed.
        if (forceRect != 0)
        {
            options = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), 2);
            vurdel::ArraySetReference(options, 0, GUIAutoLayout_Width(width));
            vurdel::ArraySetReference(options, 1, GUIAutoLayout_Height(height));
        }
        GUILayoutUtility_BeginWindowLayout(id, style, options);
    }
    else
    {
        // Outside the layout event no sizes are being worked out, so the window's style and
        // options are not passed on.
        GUILayoutUtility_BeginWindowLayout(id, GUIStyle_get_none(), nullptr);
    }
    // A null skin falls back to the default one. It is set after the layout has begun and just
    // before the window function, which sees it as GUI's current skin.
    GUI_set_skin(skin);
    void* arguments[] = {&id};
    vurdel::InvokeDelegate(vurdel::CheckNotNull(func), arguments);
    if (layoutPass)
        GUILayoutUtility_RunLayout();
    GUI_set_skin(saved);
}

// Returns the displayMask of the named instance method on klass. The answer is -1 when the method
// does not exist or carries no such attribute, so callers can tell that from a mask of 0.
int32_t GUITargetAttribute_GetGUITargetAttrValue(VurdelReflectionType* klass, VurdelString* methodName)
{
    VURDEL_METHOD_FRAME(GUITargetAttribute_GetGUITargetAttrValue);
    static const VurdelMethod* getMethod = LibraryMethod(vurdel::Corlib().type, "GetMethod", 2, 1, "BindingFlags");
    // The flags are 4 for instance, 16 for public and 32 for non-public, together 52. Static
    // methods are therefore not found.
    int32_t flags = kInstanceMethodFlags;
    void* lookup[] = {methodName, &flags};
    VurdelObject* method = vurdel::Invoke(getMethod, vurdel::CheckNotNull(klass), lookup);
    if (method == nullptr)
        return -1;
    static const VurdelMethod* getAttributes = LibraryMethod(vurdel::ClassOf<VurdelReflectionMethod>(), "GetCustomAttributes", 1);
    // Asks for inherited attributes too, so an override without its own attribute reports the one
    // on the method it overrides.
    bool inherit = true;
    void* query[] = {&inherit};
    auto* attributes = reinterpret_cast<VurdelArray*>(vurdel::Invoke(getAttributes, method, query));
    if (attributes == nullptr)
        return -1;
    for (uintptr_t i = 0; i < vurdel_array_length(attributes); ++i)
    {
        VurdelObject* attribute = vurdel::ArrayAt<VurdelObject*>(attributes, static_cast<intptr_t>(i));
        // The class must match exactly; an attribute derived from GUITargetAttribute is passed
        // over.
        if (attribute != nullptr && attribute->klass == vurdel::ClassOf<GUITargetAttribute_t>())
            return static_cast<GUITargetAttribute_t*>(attribute)->displayMask;
    }
    return -1;
}

VURDEL_CLASS(GUI_t, "KestuEngine.dll", "public class KestuEngine.GUI")
{
    VURDEL_STATIC_FIELD("private static GUISkin s_Skin", s_Skin);
    VURDEL_METHOD("public static GUISkin get_skin()", GUI_get_skin);
    VURDEL_METHOD("public static void set_skin(GUISkin value)", GUI_set_skin);
    VURDEL_METHOD("internal static void ApplySkin(GUISkin skin)", GUI_ApplySkin);
    VURDEL_METHOD("public static void set_changed(bool value)", GUI_set_changed);
    VURDEL_METHOD("internal static void CallWindowDelegate(GUI/WindowFunction func, int id, int instanceID, GUISkin _skin, int forceRect, float width, "
                  "float height, GUIStyle style)",
                  GUI_CallWindowDelegate);
}

// The single int matches the one-entry argument array that GUI_CallWindowDelegate builds from the
// window ID.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.GUI/WindowFunction(int id)") {}

VURDEL_CLASS(GUIUtility_t, "KestuEngine.dll", "public class KestuEngine.GUIUtility")
{
    // GUIUtility_RequireGUIPass refers to this constant by name when it raises, so the name has to
    // stay the same in both places.
    VURDEL_CONSTANT("private const string OutsideGUIText = \"GUI functions can only be called from inside a GUI callback\"");
    VURDEL_STATIC_FIELD("internal static int s_ActiveSkinMode", s_ActiveSkinMode);
    VURDEL_STATIC_FIELD("internal static int s_ActiveInstanceID", s_ActiveInstanceID);
    VURDEL_STATIC_FIELD("internal static Action s_TakeCaptureHandler", s_TakeCaptureHandler);
    VURDEL_STATIC_FIELD("internal static Action s_RemoveCaptureHandler", s_RemoveCaptureHandler);
    VURDEL_STATIC_FIELD("internal static Func<int, IntPtr, bool> s_ProcessEventHandler", s_ProcessEventHandler);
    VURDEL_STATIC_FIELD("internal static Func<Exception, bool> s_EndContainerHandler", s_EndContainerHandler);
    VURDEL_METHOD("internal static void RequireGUIPass()", GUIUtility_RequireGUIPass);
    VURDEL_METHOD("internal static GUISkin GetDefaultSkin()", GUIUtility_GetDefaultSkin);
    VURDEL_METHOD("internal static void ResetGUIState()", GUIUtility_ResetGUIState);
    VURDEL_METHOD("internal static bool IsGUIExitException(Exception exception)", GUIUtility_IsGUIExitException);
    VURDEL_METHOD("public static int get_hotControl()", GUIUtility_get_hotControl);
    VURDEL_METHOD("public static int get_keyboardControl()", GUIUtility_get_keyboardControl);
    VURDEL_METHOD("public static float get_pixelsPerPoint()", GUIUtility_get_pixelsPerPoint);
    VURDEL_METHOD("public static string get_systemCopyBuffer()", GUIUtility_get_systemCopyBuffer);
    VURDEL_METHOD("public static void set_systemCopyBuffer(string value)", GUIUtility_set_systemCopyBuffer);
    VURDEL_METHOD("private static int Internal_GetGUIDepth()", GUIUtility_Internal_GetGUIDepth);
    VURDEL_METHOD("private static GUISkin Internal_GetDefaultSkin(int skinMode)", GUIUtility_Internal_GetDefaultSkin);
    VURDEL_METHOD("private static void Internal_ExitGUI()", GUIUtility_Internal_ExitGUI);
    VURDEL_METHOD("internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)", GUIUtility_BeginGUI);
    VURDEL_METHOD("internal static void EndGUI(int layoutType)", GUIUtility_EndGUI);
    VURDEL_METHOD("internal static bool EndGUIFromException(Exception exception)", GUIUtility_EndGUIFromException);
    VURDEL_METHOD("internal static bool EndContainerGUIFromException(Exception exception)", GUIUtility_EndContainerGUIFromException);
    VURDEL_METHOD("internal static bool ProcessEvent(int instanceID, IntPtr nativeEventPtr)", GUIUtility_ProcessEvent);
    VURDEL_METHOD("internal static void TakeCapture()", GUIUtility_TakeCapture);
    VURDEL_METHOD("internal static void RemoveCapture()", GUIUtility_RemoveCapture);
}

// AttributeUsage allows it on methods only and, by default, once per method, so the search above
// has at most one to find on a given method.
VURDEL_CLASS(GUITargetAttribute_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Method)] public class KestuEngine.GUITargetAttribute : Attribute")
{
    VURDEL_FIELD("internal int displayMask", displayMask);
    VURDEL_METHOD("public .ctor(int displayMask)", GUITargetAttribute_ctor);
    VURDEL_METHOD("private static int GetGUITargetAttrValue(Type klass, string methodName)", GUITargetAttribute_GetGUITargetAttrValue);
}

// Carries no data of its own; GUIUtility_IsGUIExitException recognises it purely by its class.
VURDEL_CLASS(GUIExitException_t, "KestuEngine.dll", "public class KestuEngine.GUIExitException : Exception")
{
    VURDEL_METHOD("public .ctor()", GUIExitException_ctor);
}
}
