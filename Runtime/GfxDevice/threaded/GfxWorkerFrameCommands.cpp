#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/GfxWorkerCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

// Frames, presents, fences, synchronous replies, thread ownership, stream
// switches, display-list levels, program requests, read-backs and frame
// statistics: where the worker does more than the plain call.

bool GfxCommandPublishesReads(uint32_t id)
{
    // Commands after which the client may want the ring space (or an answer) at once.
    switch (id)
    {
    case 10003: case 10034: case 10039: case 10041: case 10043: case 10044: case 10047: case 10048:
    case 10070: case 10071: case 10088: case 10090: case 10099: case 10100: case 10102: case 10110:
    case 10133: case 10134: case 10135: case 10152: case 10161: case 10162: case 10163: case 10165:
    case 10178: case 10186:
        return true;
    default:
        return (id >= 10008 && id <= 10011) || (id >= 10056 && id <= 10068) || (id >= 10074 && id <= 10085) ||
               (id >= 10092 && id <= 10097) || (id >= 10118 && id <= 10122);
    }
}

using Do = GfxWorkerCommands;

void Do::operator()(const GfxCmdBeginFrame&) { device.BeginFrame(); }
void Do::operator()(const GfxCmdEndFrame&) { device.EndFrame(); }
void Do::operator()(const GfxCmdPresentFrameWithIndex& c)
{
    if (c.present.displayIndex == -1)
        device.PresentFrame();
    else
        device.PresentFrameWithIndex(c.present.displayIndex);
    if (c.present.signal != 0)
        worker.m_PresentSemaphore.Signal();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    worker.m_LastPresentedFrame.store(static_cast<int32_t>(c.present.presentNumber), std::memory_order_release);
}
void Do::operator()(const GfxCmdHandleInvalidState& c)
{
    *static_cast<bool*>(c.result) = device.HandleInvalidState();
    worker.SignalReply();
}
void Do::operator()(const GfxCmdFinishRendering&) { device.FinishRendering(); }
void Do::operator()(const GfxCmdFlushCommands&)
{
    device.FlushCommands();
    worker.SignalReply();
}
void Do::operator()(const GfxCmdInsertCPUFence&)
{
    reader.stream->PublishReads();
    const uint32_t fence = worker.m_Fence.load(std::memory_order_relaxed);
    // 0 is never a fence: the counter goes from the largest value to 1.
    worker.m_Fence.store(fence == 0xFFFFFFFFu ? 1 : fence + 1, std::memory_order_release);
    worker.m_FenceSemaphore.Signal();
}
void Do::operator()(const GfxCmdAcquireThreadOwnership&)
{
    // The client takes the device: the render thread lets go and waits for it back.
    device.ReleaseThreadOwnership();
    worker.SignalReply();
    worker.m_Ownership = false;
}
void Do::operator()(const GfxCmdReleaseThreadOwnership&)
{
    device.AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    worker.SignalReply();
    worker.m_Ownership = true;
}
void Do::operator()(const GfxCmdQuit&)
{
    worker.m_Quit.store(true, std::memory_order_release);
    worker.SignalReply();
}
void Do::operator()(const GfxCmdCallDisplayList& c)
{
    ThreadedDisplayList* list = static_cast<ThreadedDisplayList*>(c.list);
    if (list == nullptr)
        return;
    list->ApplyPatchValues(c.patches.bytes.data(), c.patches.bytes.size());
    // A call from the main stream hands its reference over; a call recorded in a list
    // is played each time that list is, so each play takes a reference of its own.
    if (worker.m_Depth > 0)
        list->Retain();
    worker.EnterDisplayList(list);
}
void Do::operator()(const GfxCmdEndOfDisplayList&) { worker.LeaveDisplayList(); }
void Do::operator()(const GfxCmdContinueStream& c)
{
    if (c.stream != nullptr)
        worker.m_CurrentStream = static_cast<ThreadedStreamBuffer*>(c.stream);
}
void Do::operator()(const GfxCmdReturnStream& c)
{
    // Read to the end before it goes back: once in the pool, another writer may rewind it.
    reader.stream->PublishReads();
    // A stream hands back only itself: another one may still be written.
    if (c.stream != reader.stream)
        ErrorString("Gfx command stream return names another stream: it stays in use");
    // On the main thread a stream is played by whoever gave it, who also takes it back.
    else if (!CurrentThreadIsMainThread())
        worker.m_StreamPool.Return(reader.stream);
    worker.m_CurrentStream = worker.m_MainStream;
}
void Do::operator()(const GfxCmdCreateGpuProgram&) { worker.ExecuteGpuProgramRequests(); }
void Do::operator()(const GfxCmdExecuteAsyncUploads& c)
{
    device.ExecuteAsyncUploads(static_cast<int32_t>(c.timeSlice), static_cast<int32_t>(c.bufferSize), static_cast<TextureID>(c.stopAfter));
}
void Do::operator()(const GfxCmdSyncAsyncUpload& c)
{
    device.SyncAsyncUpload(static_cast<TextureID>(c.texture), reinterpret_cast<const AsyncUploadCommand*>(c.upload.command), c.upload.fence,
                           static_cast<int32_t>(c.bufferSize));
}

// ---- read-backs and full-state resets ----

void Do::operator()(const GfxCmdReadbackRGBA32& c)
{
    const GfxReadbackRGBA32Record& r = c.readback;
    reader.stream->PublishReads();
    *static_cast<bool*>(const_cast<void*>(r.result)) =
        device.ReadbackRGBA32(static_cast<int32_t>(r.left), static_cast<int32_t>(r.bottom), static_cast<int32_t>(r.width), static_cast<int32_t>(r.height),
                              static_cast<uint8_t*>(const_cast<void*>(r.destination)), c.stride);
    worker.SignalReply();
}
void Do::operator()(const GfxCmdReadbackImage& c)
{
    const GfxReadbackImageRecord& r = c.readback;
    *static_cast<bool*>(const_cast<void*>(r.result)) =
        device.ReadbackImage(*static_cast<ImageReference*>(const_cast<void*>(r.image)), static_cast<int32_t>(r.left), static_cast<int32_t>(r.bottom),
                             static_cast<int32_t>(r.width), static_cast<int32_t>(r.height), static_cast<int32_t>(r.destX), static_cast<int32_t>(r.destY));
    worker.SignalReply();
}
void Do::operator()(const GfxCmdResetFullState& c)
{
    device.ResetFullState(c.state);
    if (ClientRenderSurface* color = AsClientSurface(static_cast<RenderSurfaceBase*>(c.backBufferColor)))
        color->realSurface = device.GetBackBufferColorSurface().object;
    if (ClientRenderSurface* depth = AsClientSurface(static_cast<RenderSurfaceBase*>(c.backBufferDepth)))
        depth->realSurface = device.GetBackBufferDepthSurface().object;
    worker.SignalReply();
}

// ---- frame statistics ----

void Do::operator()(const GfxCmdResetFrameStats&) { device.ResetFrameStats(); }
void Do::operator()(const GfxCmdBeginFrameStats&)
{
    device.GetFrameStats().BeginFrameStats();
    worker.m_ReaderWaitAtStatsStart = worker.m_MainStream->GetReaderWaitTime();
}
void Do::operator()(const GfxCmdEndFrameStats&)
{
    device.GetFrameStats().EndRenderThreadFrameStats();
    // Time spent waiting for commands is not render-thread work.
    const double waited = worker.m_MainStream->GetReaderWaitTime() - worker.m_ReaderWaitAtStatsStart;
    device.GetFrameStats().SubtractRenderThreadTime(static_cast<float>(waited));
}
void Do::operator()(const GfxCmdSaveFrameStats&) { device.SaveFrameStats(); }
void Do::operator()(const GfxCmdRestoreFrameStats&) { device.RestoreFrameStats(); }
void Do::operator()(const GfxCmdSyncFrameStats&)
{
    Mutex::AutoLock lock(worker.m_StatsMutex);
    device.SyncFrameStats();
    worker.m_Stats.CopyFrameStatsFrom(device.GetFrameStats());
}
