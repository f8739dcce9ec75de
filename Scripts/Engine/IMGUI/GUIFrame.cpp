/*
 * Carries a native GUI callback through its managed stages. GUIUtility_BeginGUI records the skin
 * mode and instance, resets the skin and optionally starts layout; GUIUtility_EndGUI finishes
 * layout and leaves the callback, while GUIUtility_EndGUIFromException leaves it after a throw and
 * reports whether that throw was a deliberate exit. In between, skin access is guarded by the
 * native GUI depth, and window functions run with their own layout cache and skin. Optional
 * delegates held in GUIUtility's statics take over event processing, capture and container
 * exceptions. Separate from that flow are a reflection lookup of the display mask on a method and
 * a hit test forwarded to the renderer.
 */
#include "Scripts/Engine/IMGUI/GUIFrame.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/IMGUIScriptSupport.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Public, non-public and instance methods.
constexpr int32_t kGUITargetMethodBindingFlags = 52;
// Returned when the method does not exist or carries no GUITargetAttribute.
constexpr int32_t kNoGUITarget = -1;
// These two are the layoutType values that GUIUtility_EndGUI acts on. Zero skips layout, and so
// does any other value.
constexpr int32_t kLayoutRun = 1;
constexpr int32_t kLayoutToScreen = 2;

// ---- internal calls ---------------------------------------------------------
void GUI_set_changed(bool value) { KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUI::set_changed(System.Boolean)")(value); }
int32_t GUIUtility_Internal_GetGUIDepth() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetGUIDepth()")(); }
GUISkin_t* GUIUtility_Internal_GetDefaultSkin(int32_t skinMode)
{
    return static_cast<GUISkin_t*>(KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")(skinMode));
}
void GUIUtility_Internal_ExitGUI() { KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_ExitGUI()")(); }
VurdelString* GUIUtility_get_systemCopyBuffer()
{
    return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::get_systemCopyBuffer()")();
}
void GUIUtility_set_systemCopyBuffer(VurdelString* value)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}
float GUIUtility_Internal_GetPixelsPerPoint() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetPixelsPerPoint()")(); }
int32_t GUIUtility_Internal_GetHotControl() { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetHotControl()")(); }
int32_t GUIUtility_Internal_GetKeyboardControl()
{
    return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.GUIUtility::Internal_GetKeyboardControl()")();
}

// ---- GUIUtility -------------------------------------------------------------
void GUIUtility_RequireGUIPass()
{
    VURDEL_METHOD_FRAME(GUIUtility_RequireGUIPass);
    // The depth comes from the native side and must already be above zero when GUIUtility_BeginGUI
    // runs, because its state reset sets the skin and so passes through this check.
    if (GUIUtility_Internal_GetGUIDepth() <= 0)
        ::KestuEngine::RaiseArgumentLiteral(vurdel::ClassOf<GUIUtility_t>(), "OutsideGUIMessage");
}

// Depends on the skin mode that GUIUtility_BeginGUI stored last, so the mode has to be written
// before a default skin is requested.
GUISkin_t* GUIUtility_GetDefaultSkin() { return GUIUtility_Internal_GetDefaultSkin(StaticsOf<GUIUtility_t>().s_ActiveSkinMode); }

void GUIUtility_ResetGUIState()
{
    VURDEL_METHOD_FRAME(GUIUtility_ResetGUIState);
    // Null stands for the default skin: GUI_ApplySkin replaces it with the one for the active skin
    // mode.
    GUI_set_skin(nullptr);
    GUI_set_changed(false);
}

bool CallExceptionHandler(VurdelObject* handler, VurdelException* exception)
{
    // For delegate and method calls, an object is passed as its own pointer and a value type by
    // its address. The exception is an object, so no address is taken here, unlike the integers in
    // GUIUtility_ProcessEvent.
    void* arguments[] = {exception};
    return vurdel::UnboxValue<bool>(vurdel::InvokeDelegate(handler, arguments), vurdel::Corlib().boolean);
}

bool GUIUtility_EndContainerGUIFromException(VurdelException* exception)
{
    VURDEL_METHOD_FRAME(GUIUtility_EndContainerGUIFromException);
    VurdelObject* handler = StaticsOf<GUIUtility_t>().s_EndContainerHandler;
    // With no handler installed the answer is false and nothing is called.
    return handler != nullptr && CallExceptionHandler(handler, exception);
}

bool GUIUtility_ProcessEvent(int32_t instanceID, void* nativeEventPtr)
{
    VURDEL_METHOD_FRAME(GUIUtility_ProcessEvent);
    VurdelObject* handler = StaticsOf<GUIUtility_t>().s_ProcessEventHandler;
    // Without a handler the event counts as not processed.
    if (handler == nullptr)
        return false;
    // Both are value types, so their addresses are passed. The order must follow the
    // ProcessEventHandler delegate: instance first, then the event pointer.
    void* arguments[] = {&instanceID, &nativeEventPtr};
    return vurdel::UnboxValue<bool>(vurdel::InvokeDelegate(handler, arguments), vurdel::Corlib().boolean);
}

void GUIUtility_TakeCapture()
{
    VURDEL_METHOD_FRAME(GUIUtility_TakeCapture);
    // The handler is optional, and CaptureHandler has no parameters, so there is no argument array
    // to build.
    if (VurdelObject* handler = StaticsOf<GUIUtility_t>().s_TakeCaptureHandler)
        vurdel::InvokeDelegate(handler, nullptr);
}

void GUIUtility_RemoveCapture()
{
    VURDEL_METHOD_FRAME(GUIUtility_RemoveCapture);
    if (VurdelObject* handler = StaticsOf<GUIUtility_t>().s_RemoveCaptureHandler)
        vurdel::InvokeDelegate(handler, nullptr);
}

// ---- GUI --------------------------------------------------------------------
void GUI_ApplySkin(GUISkin_t* skin)
{
    VURDEL_METHOD_FRAME(GUI_ApplySkin);
    // Uses the engine's object equality instead of a plain pointer test, so whatever it treats as
    // null also falls back to the default skin.
    if (Object_op_Equality(skin, nullptr))
        skin = GUIUtility_GetDefaultSkin();
    StaticsOf<GUI_t>().s_Skin = skin;
    // The static alone is not enough: the skin must also be made current. CheckNotNull covers the
    // case where the default skin is missing too.
    GUISkin_MakeCurrent(static_cast<GUISkin_t*>(vurdel::CheckNotNull(skin)));
}

// ---- GUITargetAttribute and GUILayer ----------------------------------------
void GUITargetAttribute_ctor(GUITargetAttribute_t* self, int32_t displayMask) { self->displayMask = displayMask; }

GUIElement_t* GUILayer_INTERNAL_CALL_HitTestBody(GUILayer_t* self, Vector3_t* screenPosition)
{
    return static_cast<GUIElement_t*>(KESTU_ICALL(RenderingInternalCalls, "KestuEngine.GUILayer::INTERNAL_CALL_HitTest(KestuEngine.GUILayer,"
                                                                          "KestuEngine.Vector3&)")(self, reinterpret_cast<const Vector3f*>(screenPosition)));
}
}

GUISkin_t* GUI_get_skin()
{
    VURDEL_METHOD_FRAME(GUI_get_skin);
    // Reading the skin outside a callback raises an ArgumentException instead of returning
    // whatever was set last.
    GUIUtility_RequireGUIPass();
    return StaticsOf<GUI_t>().s_Skin;
}

void GUI_set_skin(GUISkin_t* value)
{
    VURDEL_METHOD_FRAME(GUI_set_skin);
    // The check sits here and not in GUI_ApplySkin, so direct calls to GUI_ApplySkin are not tied
    // to a running callback.
    GUIUtility_RequireGUIPass();
    GUI_ApplySkin(value);
}

// The unnamed third parameter is the instanceID. The native caller passes a fixed list, so its
// place has to be kept for the later arguments to line up.
void GUI_CallWindowDelegate(VurdelObject* func, int32_t id, int32_t, GUISkin_t* skin, int32_t forceRect, float width, float height, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUI_CallWindowDelegate);
    // Selects the layout cache by window id, with true as the second argument; GUIUtility_EndGUI
    // switches back by instance id with false.
    GUILayoutUtility_SelectCache(id, true);
    // Remembered before anything changes the skin, so that the last line can put it back for the
    // code that follows the window.
    GUISkin_t* previous = GUI_get_skin();
    // Written as a lambda because the question is asked twice. The window function runs in between
    // and may change the event's type, so the first answer cannot be reused.
    auto layoutPass = [] { return Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) == kGUIEventLayout; };
    if (layoutPass())
    {
        VurdelArray* params = nullptr;
        // When forceRect is set, the window's size is fixed through two layout options: width 200
        // and height 100 become Width(200) and Height(100). Otherwise params stays null and no
        // size is imposed.
        if (forceRect != 0)
        {
            params = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), 2);
            vurdel::ArraySetReference(params, 0, GUIAutoLayout_Width(width));
            vurdel::ArraySetReference(params, 1, GUIAutoLayout_Height(height));
        }
        // The style and size options are handed over just in the layout pass; the other passes
        // begin with the empty style and no options.
        GUILayoutUtility_BeginWindowLayout(id, style, params);
    }
    else
        GUILayoutUtility_BeginWindowLayout(id, GUIStyle_get_none(), nullptr);
    // A null skin is allowed and selects the default one.
    GUI_set_skin(skin);
    // The single argument matches WindowFunction(int id). It is a value type, so its address is
    // passed.
    void* arguments[] = {&id};
    vurdel::InvokeDelegate(vurdel::CheckNotNull(func), arguments);
    if (layoutPass())
        GUILayoutUtility_RunLayout();
    GUI_set_skin(previous);
}

float GUIUtility_get_pixelsPerPoint() { return GUIUtility_Internal_GetPixelsPerPoint(); }
int32_t GUIUtility_get_hotControl() { return GUIUtility_Internal_GetHotControl(); }
int32_t GUIUtility_get_keyboardControl() { return GUIUtility_Internal_GetKeyboardControl(); }

void GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    VURDEL_METHOD_FRAME(GUIUtility_BeginGUI);
    GUIUtility_t::Statics& statics = StaticsOf<GUIUtility_t>();
    // Both statics are written before the reset below: GUIUtility_ResetGUIState looks up the
    // default skin by s_ActiveSkinMode. Done the other way round, the callback would start with
    // the skin of the previous one's mode.
    statics.s_ActiveSkinMode = skinMode;
    statics.s_ActiveInstanceID = instanceID;
    GUIUtility_ResetGUIState();
    // GUIUtility_EndGUI takes its own layoutType and does not look at this flag, so the caller has
    // to keep the two consistent.
    if (useGUILayout != 0)
        GUILayoutUtility_BeginLayout(instanceID);
}

void GUIUtility_EndGUI(int32_t layoutType)
{
    VURDEL_METHOD_FRAME(GUIUtility_EndGUI);
    // Internal_ExitGUI must run whether or not the work below throws, or the native side would
    // never learn that the callback ended. The normal call stands after the try block, so an
    // exception raised by it does not lead to a second call from the handler.
    try
    {
        // The layoutType test comes first, so a callback without layout does not need a current
        // event at all. With layout, a missing current event raises through CheckNotNull.
        if (layoutType != 0 && Event_get_type(static_cast<Event_t*>(vurdel::CheckNotNull(Event_get_current()))) == kGUIEventLayout)
        {
            if (layoutType == kLayoutRun)
                GUILayoutUtility_RunLayout();
            else if (layoutType == kLayoutToScreen)
                GUILayoutUtility_LayoutToScreen();
        }
        // Window functions may have left a window's cache selected, so the selection returns to
        // the instance recorded by GUIUtility_BeginGUI.
        GUILayoutUtility_SelectCache(StaticsOf<GUIUtility_t>().s_ActiveInstanceID, false);
        GUIContent_ClearStaticCache();
    }
    catch (const VurdelManagedException&)
    {
        GUIUtility_Internal_ExitGUI();
        // Rethrows the same exception, so the caller still sees the original failure.
        throw;
    }
    GUIUtility_Internal_ExitGUI();
}

bool GUIUtility_EndGUIFromException(VurdelException* exception)
{
    VURDEL_METHOD_FRAME(GUIUtility_EndGUIFromException);
    // Stands in for GUIUtility_EndGUI after a throw: calling both for one callback would exit
    // twice. Leaving comes first, before the exception is examined, and no layout is run.
    GUIUtility_Internal_ExitGUI();
    return GUIUtility_IsGUIExitException(exception);
}

bool GUIUtility_IsGUIExitException(VurdelException* exception)
{
    VURDEL_METHOD_FRAME(GUIUtility_IsGUIExitException);
    // Calls made through reflection wrap what they throw in TargetInvocationException, possibly
    // several deep, so the wrappers are peeled off: a wrapper in a wrapper around GUIExitException
    // still yields true. A wrapper with no inner exception ends the loop, and other exception
    // types are not opened.
    while (exception != nullptr && vurdel_object_isinst(exception, vurdel::Corlib().targetInvocationException) != nullptr &&
           exception->innerException != nullptr)
        exception = exception->innerException;
    // Exact class match: a type derived from GUIExitException is not accepted, and null gives
    // false.
    return exception != nullptr && exception->klass == EngineTypeClass("GUIExitException");
}

int32_t GUITargetAttribute_GetGUITargetAttrValue(VurdelReflectionType* klass, VurdelString* methodName)
{
    VURDEL_METHOD_FRAME(GUITargetAttribute_GetGUITargetAttrValue);
    // Resolved once and kept. GetMethod has more than one overload with two parameters, so the
    // type name of the parameter at index 1 selects the one taking BindingFlags.
    static const VurdelMethod* getMethod = LibraryMethod(vurdel::Corlib().type, "GetMethod", 2, 1, "BindingFlags");
    // Copied into a local because the call needs an address. Static methods are not covered by
    // these flags, so a static callback gives kNoGUITarget.
    int32_t flags = kGUITargetMethodBindingFlags;
    void* lookup[] = {methodName, &flags};
    VurdelObject* method = vurdel::Invoke(getMethod, vurdel::CheckNotNull(klass), lookup);
    if (method == nullptr)
        return kNoGUITarget;
    // Asks for inherited attributes too, so an override can pick up the attribute from the base
    // method it replaces.
    bool inherit = true;
    void* query[] = {&inherit};
    static const VurdelMethod* getAttributes =
        LibraryMethod(vurdel_class_from_name(vurdel_get_corlib(), "System.Reflection", "MethodBase"), "GetCustomAttributes", 1);
    auto* attributes = reinterpret_cast<VurdelArray*>(vurdel::Invoke(getAttributes, method, query));
    if (attributes == nullptr)
        return kNoGUITarget;
    // The list holds attributes of whatever type the method carries. The first one whose class is
    // exactly GUITargetAttribute decides: for an unrelated attribute followed by one with mask 5,
    // the result is 5.
    for (uintptr_t i = 0; i < attributes->maxLength; ++i)
    {
        VurdelObject* attribute = vurdel::ArrayAt<VurdelObject*>(attributes, static_cast<intptr_t>(i));
        if (attribute != nullptr && attribute->klass == vurdel::ClassOf<GUITargetAttribute_t>())
            return static_cast<GUITargetAttribute_t*>(attribute)->displayMask;
    }
    return kNoGUITarget;
}

GUIElement_t* GUILayer_HitTest(GUILayer_t* self, Vector3_t screenPosition)
{
    VURDEL_METHOD_FRAME(GUILayer_HitTest);
    // screenPosition arrived by value, so the internal call, which takes it by reference, works on
    // this function's copy and not on the caller's vector.
    return GUILayer_INTERNAL_CALL_HitTestBody(self, &screenPosition);
}

// The parameter lists of these delegates fix the argument arrays built above, so a change here
// needs the same change where the delegate is invoked.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.GUI/WindowFunction(int id)") {}
VURDEL_TYPE("KestuEngine.dll", "internal delegate void KestuEngine.GUIUtility/CaptureHandler()") {}
VURDEL_TYPE("KestuEngine.dll", "internal delegate bool KestuEngine.GUIUtility/ProcessEventHandler(int instanceID, IntPtr nativeEventPtr)") {}
VURDEL_TYPE("KestuEngine.dll", "internal delegate bool KestuEngine.GUIUtility/ExceptionHandler(Exception exception)") {}
// GUIUtility_IsGUIExitException finds this class by its name, so renaming it means changing the
// string there as well.
VURDEL_TYPE("KestuEngine.dll", "public class KestuEngine.GUIExitException : Exception") {}

VURDEL_CLASS(GUI_t, "KestuEngine.dll", "public class KestuEngine.GUI")
{
    VURDEL_STATIC_FIELD("private static GUISkin s_Skin", s_Skin);
    VURDEL_METHOD("public static GUISkin get_skin()", GUI_get_skin);
    VURDEL_METHOD("public static void set_skin(GUISkin value)", GUI_set_skin);
    VURDEL_METHOD("internal static void ApplySkin(GUISkin newSkin)", GUI_ApplySkin);
    VURDEL_METHOD("public static void set_changed(bool value)", GUI_set_changed);
    VURDEL_METHOD("internal static void CallWindowDelegate(GUI/WindowFunction func, int id, int instanceID, GUISkin skin, int forceRect, "
                  "float width, float height, GUIStyle style)",
                  GUI_CallWindowDelegate);
}

VURDEL_CLASS(GUIUtility_t, "KestuEngine.dll", "public class KestuEngine.GUIUtility")
{
    // Looked up by name in GUIUtility_RequireGUIPass and used as the exception's message.
    VURDEL_CONSTANT("private const string OutsideGUIMessage = \"GUI state can only be used while a GUI callback runs\"");
    VURDEL_STATIC_FIELD("internal static int s_ActiveSkinMode", s_ActiveSkinMode);
    VURDEL_STATIC_FIELD("internal static int s_ActiveInstanceID", s_ActiveInstanceID);
    // The four handlers may be null, and the functions that call them test for that first.
    VURDEL_STATIC_FIELD("internal static GUIUtility/CaptureHandler s_TakeCaptureHandler", s_TakeCaptureHandler);
    VURDEL_STATIC_FIELD("internal static GUIUtility/CaptureHandler s_RemoveCaptureHandler", s_RemoveCaptureHandler);
    VURDEL_STATIC_FIELD("internal static GUIUtility/ProcessEventHandler s_ProcessEventHandler", s_ProcessEventHandler);
    VURDEL_STATIC_FIELD("internal static GUIUtility/ExceptionHandler s_EndContainerHandler", s_EndContainerHandler);
    VURDEL_METHOD("public static float get_pixelsPerPoint()", GUIUtility_get_pixelsPerPoint);
    VURDEL_METHOD("private static float Internal_GetPixelsPerPoint()", GUIUtility_Internal_GetPixelsPerPoint);
    VURDEL_METHOD("public static int get_hotControl()", GUIUtility_get_hotControl);
    VURDEL_METHOD("private static int Internal_GetHotControl()", GUIUtility_Internal_GetHotControl);
    VURDEL_METHOD("public static int get_keyboardControl()", GUIUtility_get_keyboardControl);
    VURDEL_METHOD("private static int Internal_GetKeyboardControl()", GUIUtility_Internal_GetKeyboardControl);
    VURDEL_METHOD("internal static int Internal_GetGUIDepth()", GUIUtility_Internal_GetGUIDepth);
    VURDEL_METHOD("private static GUISkin Internal_GetDefaultSkin(int skinMode)", GUIUtility_Internal_GetDefaultSkin);
    VURDEL_METHOD("private static void Internal_ExitGUI()", GUIUtility_Internal_ExitGUI);
    VURDEL_METHOD("public static string get_systemCopyBuffer()", GUIUtility_get_systemCopyBuffer);
    VURDEL_METHOD("public static void set_systemCopyBuffer(string value)", GUIUtility_set_systemCopyBuffer);
    VURDEL_METHOD("internal static void RequireGUIPass()", GUIUtility_RequireGUIPass);
    VURDEL_METHOD("internal static GUISkin GetDefaultSkin()", GUIUtility_GetDefaultSkin);
    VURDEL_METHOD("internal static void ResetGUIState()", GUIUtility_ResetGUIState);
    VURDEL_METHOD("internal static bool IsGUIExitException(Exception exception)", GUIUtility_IsGUIExitException);
    VURDEL_METHOD("internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)", GUIUtility_BeginGUI);
    VURDEL_METHOD("internal static void EndGUI(int layoutType)", GUIUtility_EndGUI);
    VURDEL_METHOD("internal static bool EndGUIFromException(Exception exception)", GUIUtility_EndGUIFromException);
    VURDEL_METHOD("internal static bool EndContainerGUIFromException(Exception exception)", GUIUtility_EndContainerGUIFromException);
    VURDEL_METHOD("internal static bool ProcessEvent(int instanceID, IntPtr nativeEventPtr)", GUIUtility_ProcessEvent);
    VURDEL_METHOD("internal static void TakeCapture()", GUIUtility_TakeCapture);
    VURDEL_METHOD("internal static void RemoveCapture()", GUIUtility_RemoveCapture);
}

// Limited to methods, which fits the lookup: GUITargetAttribute_GetGUITargetAttrValue queries a
// single method and never the type itself.
VURDEL_CLASS(GUITargetAttribute_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Method)] public class KestuEngine.GUITargetAttribute : Attribute")
{
    VURDEL_FIELD("internal int displayMask", displayMask);
    VURDEL_METHOD("public .ctor(int displayMask)", GUITargetAttribute_ctor);
    VURDEL_METHOD("private static int GetGUITargetAttrValue(Type klass, string methodName)", GUITargetAttribute_GetGUITargetAttrValue);
}

VURDEL_CLASS(GUIElement_t, "KestuEngine.dll", "public class KestuEngine.GUIElement : Behaviour") {}

VURDEL_CLASS(GUILayer_t, "KestuEngine.dll", "public sealed class KestuEngine.GUILayer : Behaviour")
{
    VURDEL_METHOD("public GUIElement HitTest(Vector3 screenPosition)", GUILayer_HitTest);
    VURDEL_METHOD("private static GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition)", GUILayer_INTERNAL_CALL_HitTestBody);
}
}
