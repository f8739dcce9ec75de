/*
 * Connects the script side of a culling group to the engine: disposal and the finaliser's failure
 * path are forwarded to internal calls, and state changes arrive as a native buffer that
 * SendEvents hands to the script delegate one event at a time.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Handles.h"

namespace KestuEngine
{
namespace
{
void CullingGroup_FinalizerFailure(CullingGroup_t* self) { KESTU_ICALL(RenderingInternalCalls, "KestuEngine.CullingGroup::FinalizerFailure()")(self); }
}

void CullingGroup_Dispose(CullingGroup_t* self) { KESTU_ICALL(RenderingInternalCalls, "KestuEngine.CullingGroup::Dispose()")(self); }

// Only the thread-safe failure path runs here; the base finaliser has nothing to do.
void CullingGroup_Finalize(CullingGroup_t* self)
{
    // A null handle skips the internal call, leaving the finaliser with nothing to do.
    if (self->m_Ptr != nullptr)
        CullingGroup_FinalizerFailure(self);
}

void CullingGroup_SendEvents(CullingGroup_t* cullingGroup, void* eventsPtr, int32_t count)
{
    VURDEL_METHOD_FRAME(CullingGroup_SendEvents);
    vurdel::CheckNotNull(cullingGroup);
    // Without a listener, or with a count of zero or less, the buffer is never touched.
    if (cullingGroup->m_OnStateChanged == nullptr || count < 1)
        return;
    // The buffer is read in place, so its elements must have exactly the layout of
    // CullingGroupEvent_t.
    auto* events = static_cast<CullingGroupEvent_t*>(eventsPtr);
    // The delegate is read again on each pass: if the handler is replaced during event 0 of 3,
    // events 1 and 2 go to the new one.
    for (int32_t i = 0; i < count; ++i)
    {
        // A callback may clear the field: the next event then raises.
        VurdelObject* callback = vurdel::CheckNotNull(cullingGroup->m_OnStateChanged);
        // The argument is the address of the event inside the buffer, which must therefore stay
        // valid during the call.
        void* arguments[] = {&events[i]};
        vurdel::InvokeDelegate(callback, arguments);
    }
}

VURDEL_CLASS(CullingGroupEvent_t, "KestuEngine.dll", "public struct KestuEngine.CullingGroupEvent")
{
    VURDEL_FIELD("private int m_Index", m_Index);
    VURDEL_FIELD("private byte m_PrevState", m_PrevState);
    VURDEL_FIELD("private byte m_ThisState", m_ThisState);
}

VURDEL_CLASS(CullingGroup_t, "KestuEngine.dll", "public sealed class KestuEngine.CullingGroup")
{
    VURDEL_FIELD("internal IntPtr m_Ptr", m_Ptr);
    VURDEL_FIELD("private CullingGroup/StateChanged m_OnStateChanged", m_OnStateChanged);
    VURDEL_METHOD("public void Dispose()", CullingGroup_Dispose);
    VURDEL_METHOD("private void FinalizerFailure()", CullingGroup_FinalizerFailure);
    VURDEL_METHOD("protected override void Finalize()", CullingGroup_Finalize);
    VURDEL_METHOD("private static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count)", CullingGroup_SendEvents);
}

// The single parameter matches the one-element argument array built in CullingGroup_SendEvents;
// changing one means changing the other.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.CullingGroup/StateChanged(CullingGroupEvent sphere)") {}
}
