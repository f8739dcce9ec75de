/*
 * Drives the client through its frames: opening, closing and presenting them, numbering CPU
 * fences, passing the real device between threads and gathering statistics. Most methods either
 * write a command into the current stream or call the real device at once, as the write gate
 * decides. Presents and frame starts are tied together by m_PresentPending, and thread ownership
 * changes the gate itself through m_Serializing. Commands whose effect the caller needs at once
 * are followed by a wait for the worker.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/threaded/GfxClientWorker.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientGate.h"

// Frames, presents, fences, thread ownership, synchronous commands and the
// frame statistics of the client.

namespace
{
bool GraphicsJobsOn()
{
    bool (*graphicsJobs)() = GetGfxDeviceServices().graphicsJobsEnabled;
    return graphicsJobs != nullptr && graphicsJobs();
}
}

bool GfxDeviceClient::IsImmediatePresent() const
{
    // Threaded, the answer is fixed, so the real device is not asked from a thread that may not
    // hold it.
    if (m_Threaded)
        return true;
    return m_RealDevice != nullptr && m_RealDevice->IsImmediatePresent();
}

void GfxDeviceClient::SyncGraphicsJobs() {}

void GfxDeviceClient::BeginFrame()
{
    SetInsideFrame(true);
    MarkStateChanged();
    if (WritesS())
    {
        // At most one frame ahead of the render thread: the previous present must have run.
        if (m_PresentPending && m_Worker != nullptr)
            m_Worker->WaitForPresent();
        // Cleared even when there was no worker to wait for, so the next present asks for a signal
        // again.
        m_PresentPending = false;
        GfxEncode::BeginFrame(Writer());
    }
    else
    {
        CLIENT_DIRECT(BeginFrame());
    }
    // Only the thread that holds the real device may ask it; threaded, the key read at connection stands.
    if (m_RealDevice != nullptr && (!m_Threaded || m_ThreadOwnershipDepth != 0))
        m_DeviceCacheKey = m_RealDevice->GetDeviceCacheKey();
}

void GfxDeviceClient::EndFrame()
{
    // An EndFrame without an open frame does nothing, so no unmatched command enters the stream.
    if (!IsInsideFrame())
        return;
    SetInsideFrame(false);
    MarkStateChanged();
    CLIENT_GATE(S, EndFrame(Writer()), EndFrame());
    if (!GraphicsJobsOn())
        SyncGraphicsJobs();
}

void GfxDeviceClient::PresentFrame() { PresentFrameWithIndex(-1); }

void GfxDeviceClient::PresentFrameWithIndex(int32_t displayIndex)
{
    m_BackBufferColor->tracking = kSurfaceUntouched;
    m_BackBufferDepth->tracking = kSurfaceUntouched;
    if (!WritesS())
    {
        CLIENT_DIRECT(PresentFrameWithIndex(displayIndex));
        return;
    }
    // Only a present nobody waits for yet asks for a signal, so BeginFrame never waits for one that will not come.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    // Two presents with no BeginFrame between them give signal 1 and then 0: the second finds
    // m_PresentPending already set, and the next BeginFrame waits once.
    GfxPresentRecord present{};
    present.signal = wasPending ? 0 : 1;
    present.displayIndex = displayIndex;
    present.presentNumber = m_PresentCount;
    GfxEncode::PresentFrameWithIndex(Writer(), present);
}

bool GfxDeviceClient::IsValidState() { return m_RealDevice == nullptr || m_RealDevice->IsValidState(); }

bool GfxDeviceClient::HandleInvalidState()
{
    // With no real device the state counts as valid, so recovery ends here.
    if (IsValidState())
        return true;
    EndAllGeometryJobs();
    // The open frame is closed before ownership is taken, so its end reaches the device ahead of
    // the recovery. It is opened again only when the device recovered; after a failure the client
    // stays outside a frame.
    const bool frameWasOpen = IsInsideFrame();
    if (frameWasOpen)
        EndFrame();
    AcquireThreadOwnership();
    const bool recovered = m_RealDevice != nullptr && m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (frameWasOpen && recovered)
    {
        BeginFrame();
        return true;
    }
    return recovered;
}

void GfxDeviceClient::ReservedHookA()
{
    if (GfxDevice* real = GetRealGfxDevicePtr())
    {
        // When this client is itself registered as the real device, the call would recurse without
        // end.
        if (real != this)
            real->ReservedHookA();
    }
}

void GfxDeviceClient::FlushCommands()
{
    if (WritesS())
    {
        GfxEncode::FlushCommands(Writer());
        WaitForWorkerReply();
        return;
    }
    CLIENT_DIRECT(FlushCommands());
}

// ---- CPU fences: the worker counts the fences it executes by the same rule ----

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    GfxEncode::InsertCPUFence(Writer());
    m_LastCPUFence = GetNextCPUFence();
    return m_LastCPUFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    if (!m_Threaded)
        return 0;
    // The count wraps from 0xFFFFFFFF to 1, because 0 is what a client that is not threaded
    // returns.
    return m_LastCPUFence == 0xFFFFFFFFu ? 1 : m_LastCPUFence + 1;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference keeps the order across the wrap. With the last fence at 1, fence
    // 0xFFFFFFFE gives -3 and is accepted as older; with the last at 0xFFFFFFFF, fence 2 gives 3
    // and is refused, since it was not inserted yet and the wait could go on forever.
    if (static_cast<int32_t>(fence - m_LastCPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_Worker == nullptr)
        return;
    // A wake may be for an earlier fence, so the executed count is read again after each one.
    while (static_cast<int32_t>(fence - m_Worker->GetExecutedFence()) > 0)
        m_Worker->WaitForFence();
}

// ---- thread ownership, nested: only the outermost pair reaches the worker ----

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_ThreadOwnershipDepth++ != 0)
        return;
    // The worker must have answered before this thread takes the real device, or both could use it
    // at the same time.
    GfxEncode::AcquireThreadOwnership(Writer());
    WaitForWorkerReply();
    if (m_RealDevice != nullptr)
    {
        m_RealDevice->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwner();
    }
    // While ownership is held, commands behind the serializing gate go straight to the real
    // device, except in a recording, which still has to capture them.
    m_Serializing = m_RecordingDepth != 0;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without a matching acquire is ignored, so the depth cannot drop below zero.
    if (!m_Threaded || m_ThreadOwnershipDepth == 0)
        return;
    if (--m_ThreadOwnershipDepth != 0)
        return;
    // Mirrors the acquire in reverse: this thread lets go of the real device first, and only then
    // is the worker told to take it back.
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_Serializing = true;
    GfxEncode::ReleaseThreadOwnership(Writer());
    WaitForWorkerReply();
}

void GfxDeviceClient::KickRenderThread()
{
    if (m_Worker != nullptr)
        m_Worker->Wake();
}

// ---- synchronous read-backs ----

void GfxDeviceClient::ResetFullState(const void* state)
{
    if (WritesS())
    {
        GfxEncode::ResetFullState(Writer(), state, m_BackBufferColor, m_BackBufferDepth);
        WaitForWorkerReply();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    m_RealDevice->ResetFullState(state);
    // The back buffer records are pointed at the surfaces the device reports after the reset,
    // since those may be other objects than before.
    m_BackBufferColor->realSurface = m_RealDevice->GetBackBufferColorSurface().object;
    m_BackBufferDepth->realSurface = m_RealDevice->GetBackBufferDepthSurface().object;
}

// ---- frame statistics: the client's own first, then the device side ----

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    CLIENT_GATE(S, ResetFrameStats(Writer()), ResetFrameStats());
}

void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    m_BackBufferColor->tracking = kSurfaceUntouched;
    m_BackBufferDepth->tracking = kSurfaceUntouched;
    // The writer's wait time keeps adding up, so its value at the start is kept: 5 here and 8 in
    // EndFrameStats takes off 3.
    if (WritesS())
        m_CurrentState->writerWaitAtStatsStart = m_CurrentStream->GetWriterWaitTime();
    CLIENT_GATE(S, BeginFrameStats(Writer()), BeginFrameStats());
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (WritesS())
    {
        // Waiting for room in the ring is the render thread's time, not the main thread's.
        GetFrameStats().SubtractMainThreadTime(static_cast<float>(m_CurrentStream->GetWriterWaitTime() - m_CurrentState->writerWaitAtStatsStart));
    }
    CLIENT_GATE(S, EndFrameStats(Writer()), EndFrameStats());
}

void GfxDeviceClient::SaveFrameStats()
{
    GfxDevice::SaveFrameStats();
    CLIENT_GATE(S, SaveFrameStats(Writer()), SaveFrameStats());
}

void GfxDeviceClient::RestoreFrameStats()
{
    GfxDevice::RestoreFrameStats();
    CLIENT_GATE(S, RestoreFrameStats(Writer()), RestoreFrameStats());
}

void GfxDeviceClient::SyncFrameStats()
{
    if (m_Threaded)
    {
        // Copies what the worker has now and only then writes the next sync, so the figures come
        // from earlier work and the caller does not wait.
        if (m_Worker != nullptr)
            m_Worker->CopyStats(GetFrameStats());
        GfxEncode::SyncFrameStats(Writer());
        return;
    }
    if (m_RealDevice != nullptr)
        GetFrameStats().CopyFrameStatsFrom(m_RealDevice->GetFrameStats());
}
