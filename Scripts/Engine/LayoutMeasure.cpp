/*
 * Answers a measure request for a layout node by running a managed delegate. CSSNodeMeasureInvoke
 * asks GetMeasureFunction for the node's delegate, calls it and copies the resulting size to the
 * address it was given. The lookup goes through a static dictionary from node pointers to weak
 * references, which the class constructor creates empty.
 */
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Handles.h"
#include "Scripts/Engine/LibraryHelpers.h"
#include "Scripts/Engine/ScriptSupport.h"

// The layout engine's measure bridge. Nothing in the scripting API adds
// entries, so every request finds no callback; the engine still looks the
// entry point up by name.
namespace KestuEngine
{
namespace
{
// The delegate type is looked up in the same image as the native layout class, then kept in a
// static for later calls.
VurdelClass* MeasureFunctionClass()
{
    static VurdelClass* klass =
        vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<CSSLayoutNative_t>()), "KestuEngine.CSSLayout", "MeasureFunction");
    return klass;
}

// Builds Dictionary<IntPtr, WeakReference> once. The constructor and TryGetValue are both taken
// from this one class, so they fit the object stored in s_MeasureFunctions.
VurdelClass* DictionaryClass()
{
    static VurdelClass* klass = InflateLibraryClass("System.Collections.Generic", "Dictionary`2",
                                                    {vurdel::Corlib().intPtr, vurdel_class_from_name(vurdel_get_corlib(), "System", "WeakReference")});
    return klass;
}

void CSSLayoutNative_cctor()
{
    static const VurdelMethod* constructor = LibraryMethod(DictionaryClass(), ".ctor", 0);
    VurdelObject* dictionary = vurdel::NewObject(DictionaryClass());
    vurdel::Invoke(constructor, dictionary, nullptr);
    // The field is set only after the dictionary's own constructor has run, so a lookup does not
    // meet an unconstructed dictionary.
    StaticStorageOf<CSSLayoutNative_t>().s_MeasureFunctions = dictionary;
}
}

VurdelObject* CSSLayoutNative_GetMeasureFunction(void* node)
{
    VURDEL_METHOD_FRAME(CSSLayoutNative_GetMeasureFunction);
    static const VurdelMethod* tryGetValue = LibraryMethod(DictionaryClass(), "TryGetValue", 2);
    static const VurdelMethod* getTarget = LibraryMethod(vurdel_class_from_name(vurdel_get_corlib(), "System", "WeakReference"), "get_Target", 0);
    VurdelObject* weak = nullptr;
    // TryGetValue takes the key as a value type and the result as an out parameter, so both are
    // passed by the address of a local.
    void* arguments[] = {&node, &weak};
    VurdelObject* found = vurdel::Invoke(tryGetValue, StaticsOf<CSSLayoutNative_t>().s_MeasureFunctions, arguments);
    // The runtime returns the bool boxed, so it is unpacked before the test. A missing key and an
    // entry holding a null reference both end as no callback.
    if (found == nullptr || !*static_cast<const bool*>(VurdelBoxedValue(found)) || weak == nullptr)
        return nullptr;
    // A target of any other class than MeasureFunction also comes back as null, so the caller has
    // a single case to test.
    return vurdel_object_isinst(vurdel::Invoke(getTarget, weak, nullptr), MeasureFunctionClass());
}

void CSSLayoutNative_CSSNodeMeasureInvoke(void* node, float width, int32_t widthMode, float height, int32_t heightMode, void* returnValueAddress)
{
    VURDEL_METHOD_FRAME(CSSLayoutNative_CSSNodeMeasureInvoke);
    VurdelObject* measure = CSSLayoutNative_GetMeasureFunction(node);
    // Without a callback nothing is written, and the memory at returnValueAddress keeps what the
    // caller put there.
    if (measure == nullptr)
        return;
    // All five parameters are value types and go in by address. The order must match the
    // MeasureFunction signature declared below.
    void* arguments[] = {&node, &width, &widthMode, &height, &heightMode};
    VurdelObject* result = vurdel::InvokeDelegate(measure, arguments);
    // The size starts zeroed, so a call that returns no boxed result still writes a width and
    // height of 0.
    CSSSize_t size{};
    if (result != nullptr)
        std::memcpy(&size, VurdelBoxedValue(result), sizeof(size));
    std::memcpy(returnValueAddress, &size, sizeof(size));
}

// The modes travel through CSSNodeMeasureInvoke as plain int32_t values with these numbers, so a
// widthMode of 1 reaches the delegate as Exactly.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.CSSLayout.CSSMeasureMode { Undefined = 0, Exactly = 1, AtMost = 2 }") {}

VURDEL_CLASS(CSSSize_t, "KestuEngine.dll", "public struct KestuEngine.CSSLayout.CSSSize")
{
    VURDEL_FIELD("public float width", width);
    VURDEL_FIELD("public float height", height);
}

VURDEL_TYPE("KestuEngine.dll", "public delegate CSSSize KestuEngine.CSSLayout.MeasureFunction(IntPtr node, float width, CSSMeasureMode widthMode, "
                               "float height, CSSMeasureMode heightMode)")
{
}

VURDEL_CLASS(CSSLayoutNative_t, "KestuEngine.dll", "internal static class KestuEngine.CSSLayout.Native")
{
    VURDEL_STATIC_FIELD("private static Dictionary<IntPtr, WeakReference> s_MeasureFunctions", s_MeasureFunctions);
    VURDEL_METHOD("private static .cctor()", CSSLayoutNative_cctor);
    VURDEL_METHOD("internal static MeasureFunction GetMeasureFunction(IntPtr node)", CSSLayoutNative_GetMeasureFunction);
    VURDEL_METHOD("private static void CSSNodeMeasureInvoke(IntPtr node, float width, CSSMeasureMode widthMode, float height, "
                  "CSSMeasureMode heightMode, IntPtr returnValueAddress)",
                  CSSLayoutNative_CSSNodeMeasureInvoke);
}
}
