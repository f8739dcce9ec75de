#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// Script-side handles of engine records and the engine-to-script callbacks
// they carry: custom yield instructions, culling groups and their visibility
// events and the layout engine's measure callbacks.
namespace KestuEngine
{
// Waits while keepWaiting is true: the coroutine machinery steps it as an
// enumerator.
struct CustomYieldInstruction_t : VurdelObject
{
};
bool CustomYieldInstruction_MoveNext(CustomYieldInstruction_t* self);
VurdelObject* CustomYieldInstruction_get_Current(CustomYieldInstruction_t* self);

// One visibility change, as the engine's culling groups write it.
struct CullingGroupEvent_t
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
};
static_assert(sizeof(CullingGroupEvent_t) == 8, "read in place, eight bytes apart");

struct CullingGroup_t : VurdelObject
{
    void* m_Ptr;                      // the engine's group; zero once disposed
    vurdel::Ref<VurdelObject> m_OnStateChanged;  // CullingGroup.StateChanged or null
};
void CullingGroup_Dispose(CullingGroup_t* self);
// On "GC Finalizer": a group still holding its native side is handed back
// through the engine's failure path, which queues it for the main thread.
void CullingGroup_Finalize(CullingGroup_t* self);
// Engine to script: each of the count events at the address, in order, to
// the group's callback, read again before each one.
void CullingGroup_SendEvents(CullingGroup_t* cullingGroup, void* eventsPtr, int32_t count);

// The layout engine's measure result.
struct CSSSize_t
{
    float width;
    float height;
};
struct CSSLayoutNative_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* s_MeasureFunctions;  // Dictionary<IntPtr, WeakReference> of MeasureFunction
    };
};
// Null when the node has no entry, its weak reference holds nothing alive,
// or what it holds is not a MeasureFunction.
VurdelObject* CSSLayoutNative_GetMeasureFunction(void* node);
// Engine to script: the callback's width and height written as two floats
// at the address; without a callback the eight bytes stay as they were.
void CSSLayoutNative_CSSNodeMeasureInvoke(void* node, float width, int32_t widthMode, float height, int32_t heightMode, void* returnValueAddress);
}
