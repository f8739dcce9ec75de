/*
 * Forwards the profiler calls of the managed UISystemProfilerApi class to the engine, and
 * registers that class and its SampleType enum with the script runtime. A managed call arrives
 * through the registered methods and leaves through the internal call named by its full managed
 * signature. The functions hand their arguments straight on and keep no state.
 */
#include "Scripts/Engine/UISystemProfilerApi.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
void UISystemProfilerApi_BeginSample(int32_t type)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.UISystemProfilerApi::BeginSample(KestuEngine.UISystemProfilerApi/SampleType)")(type);
}
void UISystemProfilerApi_EndSample(int32_t type)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.UISystemProfilerApi::EndSample(KestuEngine.UISystemProfilerApi/SampleType)")(type);
}
void UISystemProfilerApi_AddMarker(VurdelString* name, Object_t* obj)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.UISystemProfilerApi::AddMarker(System.String,KestuEngine.Object)")(name, obj);
}

VURDEL_TYPE("KestuEngine.dll", "public static class KestuEngine.UISystemProfilerApi")
{
    VURDEL_METHOD("public static void BeginSample(UISystemProfilerApi/SampleType type)", UISystemProfilerApi_BeginSample);
    VURDEL_METHOD("public static void EndSample(UISystemProfilerApi/SampleType type)", UISystemProfilerApi_EndSample);
    VURDEL_METHOD("public static void AddMarker(string name, Object obj)", UISystemProfilerApi_AddMarker);
}

// These values are what the int32 parameters above carry: Layout arrives as 0, Render as 1.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.UISystemProfilerApi/SampleType { Layout = 0, Render = 1 }") {}
}
