/*
 * Keeps the script-side list of displays and answers questions about them through engine calls.
 * Each Display wraps one native handle, which its size getters pass on. The static constructor
 * starts with a list of one display whose handle is null, and Display_RecreateDisplayList later
 * replaces the list from an array of handles. The list and the main display are shared static
 * state, written together by SetDisplays. Telling scripts about a change is a separate step,
 * Display_FireDisplaysUpdated, which rebuilding the list does not take.
 */
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
Display_t* NewDisplay(void* handle)
{
    auto* display = static_cast<Display_t*>(vurdel_object_new(vurdel::ClassOf<Display_t>()));
    // Sets the handle directly, with the same result as Display_ctorHandle.
    display->nativeDisplay = handle;
    return display;
}

// The list and its main display together, so that readers never see one without the other.
void SetDisplays(Display_t::Statics& statics, VurdelArray* displays)
{
    statics.displays = displays;
    // The first display is the main one, so the array must hold at least one element; both callers
    // see to that.
    statics.mainDisplay = vurdel::ArrayAt<Display_t*>(displays, 0);
}

VurdelArray* ListOfOneDisplay()
{
    VurdelArray* displays = vurdel_array_new(vurdel::ClassOf<Display_t>(), 1);
    // A null handle stands in until real ones arrive, and the size getters pass it to the engine
    // like any other.
    vurdel::ArraySetReference(displays, 0, NewDisplay(nullptr));
    return displays;
}

void Display_cctor()
{
    Display_t::Statics& statics = StaticStorageOf<Display_t>();
    SetDisplays(statics, ListOfOneDisplay());
    // With no handlers set, firing the event does nothing.
    statics.onDisplaysUpdated = nullptr;
}

void Display_ctor(Display_t* self) { self->nativeDisplay = nullptr; }
void Display_ctorHandle(Display_t* self, void* handle) { self->nativeDisplay = handle; }

void Display_GetSystemExtImpl(void* handle, int32_t* width, int32_t* height)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(handle, width, height);
}
void Display_GetRenderingExtImpl(void* handle, int32_t* width, int32_t* height)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(handle, width,
                                                                                                                                       height);
}
int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls,
                       "KestuEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(x, y, relativeX, relativeY);
}

int32_t Display_get_renderingWidth(Display_t* self)
{
    VURDEL_METHOD_FRAME(Display_get_renderingWidth);
    // The engine call reports both extents at once, so each getter asks for both and returns one.
    // Starting from 0 keeps the result defined even if the call writes nothing.
    int32_t width = 0, height = 0;
    Display_GetRenderingExtImpl(self->nativeDisplay, &width, &height);
    return width;
}
int32_t Display_get_renderingHeight(Display_t* self)
{
    VURDEL_METHOD_FRAME(Display_get_renderingHeight);
    int32_t width = 0, height = 0;
    Display_GetRenderingExtImpl(self->nativeDisplay, &width, &height);
    return height;
}
int32_t Display_get_systemWidth(Display_t* self)
{
    VURDEL_METHOD_FRAME(Display_get_systemWidth);
    int32_t width = 0, height = 0;
    // The system size comes from a different engine call than the rendering size, so the two can
    // differ for one display.
    Display_GetSystemExtImpl(self->nativeDisplay, &width, &height);
    return width;
}
int32_t Display_get_systemHeight(Display_t* self)
{
    VURDEL_METHOD_FRAME(Display_get_systemHeight);
    int32_t width = 0, height = 0;
    Display_GetSystemExtImpl(self->nativeDisplay, &width, &height);
    return height;
}
Display_t* Display_get_main() { return StaticsOf<Display_t>().mainDisplay; }
}

Vector3_t Display_RelativeMouseAt(Vector3_t position)
{
    VURDEL_METHOD_FRAME(Display_RelativeMouseAt);
    int32_t relativeX = 0, relativeY = 0;
    // A position is any float a script or an event gives: saturated, NaN
    // as 0, never converted out of range.
    const int32_t index = Display_RelativeMouseAtImpl(Mathf_ToInt32(position.x), Mathf_ToInt32(position.y), &relativeX, &relativeY);
    // The display's index travels in z: a relative position of 300, 200 on display 1 comes back as
    // (300, 200, 1). A float holds whole numbers exactly up to 16777216, far beyond usual screen
    // coordinates.
    return Vector3_t{static_cast<float>(relativeX), static_cast<float>(relativeY), static_cast<float>(index)};
}

void Display_RecreateDisplayList(VurdelArray* handles)
{
    VURDEL_METHOD_FRAME(Display_RecreateDisplayList);
    // A null array raises here, before the current list is touched.
    vurdel::CheckNotNull(handles);
    const uintptr_t count = vurdel_array_length(handles);
    Display_t::Statics& statics = StaticsOf<Display_t>();
    // An empty array would leave no element 0 to be the main display, so the list falls back to
    // the single display with a null handle that the static constructor also uses.
    if (count == 0)
    {
        SetDisplays(statics, ListOfOneDisplay());
        return;
    }
    // The new array is filled completely before SetDisplays publishes it, so a failure on the way
    // leaves the old list in place. Two handles give two displays, with the main one wrapping the
    // first. The Display objects are always new, so one that a script kept from before is no
    // longer in the list, even if its handle is.
    VurdelArray* displays = vurdel_array_new(vurdel::ClassOf<Display_t>(), count);
    for (uintptr_t i = 0; i < count; ++i)
        vurdel::ArraySetReference(displays, static_cast<intptr_t>(i), NewDisplay(vurdel::ArrayAt<void*>(handles, static_cast<intptr_t>(i))));
    SetDisplays(statics, displays);
}

void Display_FireDisplaysUpdated()
{
    VURDEL_METHOD_FRAME(Display_FireDisplaysUpdated);
    // The field is null while nobody has subscribed. It is read once into a local, so the delegate
    // that is tested is the one invoked; it takes no parameters, hence the null arguments.
    if (VurdelObject* handlers = StaticsOf<Display_t>().onDisplaysUpdated)
        vurdel::InvokeDelegate(handlers, nullptr);
}

VURDEL_CLASS(Display_t, "KestuEngine.dll", "public class KestuEngine.Display")
{
    VURDEL_FIELD("internal IntPtr nativeDisplay", nativeDisplay);
    // Scripts see the list as a public field, while the main display is internal and reached
    // through get_main.
    VURDEL_STATIC_FIELD("public static Display[] displays", displays);
    VURDEL_STATIC_FIELD("internal static Display _mainDisplay", mainDisplay);
    VURDEL_STATIC_FIELD("public static Display/DisplaysUpdatedDelegate onDisplaysUpdated", onDisplaysUpdated);
    VURDEL_METHOD("private static .cctor()", Display_cctor);
    VURDEL_METHOD("internal .ctor()", Display_ctor);
    VURDEL_METHOD("internal .ctor(IntPtr nativeDisplay)", Display_ctorHandle);
    VURDEL_METHOD("public int get_renderingWidth()", Display_get_renderingWidth);
    VURDEL_METHOD("public int get_renderingHeight()", Display_get_renderingHeight);
    VURDEL_METHOD("public int get_systemWidth()", Display_get_systemWidth);
    VURDEL_METHOD("public int get_systemHeight()", Display_get_systemHeight);
    VURDEL_METHOD("public static Display get_main()", Display_get_main);
    VURDEL_METHOD("public static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates)", Display_RelativeMouseAt);
    // The out parameters correspond to the int32 pointers of the C++ functions.
    VURDEL_METHOD("private static void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h)", Display_GetSystemExtImpl);
    VURDEL_METHOD("private static void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h)", Display_GetRenderingExtImpl);
    VURDEL_METHOD("private static int RelativeMouseAtImpl(int x, int y, out int rx, out int ry)", Display_RelativeMouseAtImpl);
    VURDEL_METHOD("private static void RecreateDisplayList(IntPtr[] nativeDisplay)", Display_RecreateDisplayList);
    VURDEL_METHOD("private static void FireDisplaysUpdated()", Display_FireDisplaysUpdated);
}

// The slash marks a type nested in Display; the field onDisplaysUpdated has this type.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Display/DisplaysUpdatedDelegate()") {}
}
