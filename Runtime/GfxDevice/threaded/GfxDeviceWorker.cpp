/*
 * Reads commands one at a time from a stream and performs them on the real device. With a thread,
 * ThreadMain takes ownership of the device and loops in Run; without one, CallDisplayList runs the
 * same RunCommand on the caller's thread. Playing a display list swaps the current stream for that
 * list's bytes, and ending it restores the stream below, so m_Depth, the level arrays and
 * m_CurrentStream must change together. Program creation requests travel beside the stream, in an
 * atomic queue. The device has to be set before the thread is started.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/threaded/GfxWorkerCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

GfxDeviceWorker::GfxDeviceWorker(int32_t nestingLimit, ThreadedStreamBuffer* mainStream)
    : m_CurrentStream(mainStream), m_MainStream(mainStream), m_NestingLimit(nestingLimit < 0 ? 0 : nestingLimit)
{
    m_Requests = CreateAtomicQueue(kMemThread);
    // Both arrays keep at least one element, so a limit of 0 (or a negative one, clamped to 0)
    // still allocates validly while EnterDisplayList refuses every list.
    m_LevelStreams = new ThreadedStreamBuffer[m_NestingLimit > 0 ? m_NestingLimit : 1];
    m_LevelLists = new ThreadedDisplayList*[m_NestingLimit > 0 ? m_NestingLimit : 1]();
}

// The thread is joined first, because the levels, the device and the queue freed below are in use
// until Run returns. Nothing here sets m_Quit, so the quit must come through the stream or the
// join does not end.
GfxDeviceWorker::~GfxDeviceWorker()
{
    const bool hadThread = m_Thread != nullptr;
    if (hadThread)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    // Lists still being played each hold a reference that LeaveDisplayList would have dropped.
    for (int32_t level = 0; level < m_Depth; ++level)
    {
        if (m_LevelLists[level] != nullptr)
            m_LevelLists[level]->Release();
    }
    if (m_RealDevice != nullptr && m_OwnsRealDevice)
    {
        // The render thread let the device go when it ended.
        if (hadThread)
            m_RealDevice->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwner();
        // A device that is also the global one goes through the global destroy function, others
        // are deleted directly.
        if (GetRealGfxDevicePtr() == m_RealDevice)
            DestroyRealGfxDevice();
        else
            KESTU_DELETE(m_RealDevice, kMemGfxDevice);
    }
    delete[] m_LevelStreams;
    delete[] m_LevelLists;
    while (AtomicNode* node = m_Requests->Dequeue())
        DeleteWithLabel(node, kMemThread);
    DestroyAtomicQueue(m_Requests, kMemThread);
}

void GfxDeviceWorker::SetRealDevice(GfxDevice* device, bool owned)
{
    m_RealDevice = device;
    m_OwnsRealDevice = owned;
}

void GfxDeviceWorker::StartThread()
{
    if (m_Thread != nullptr || m_RealDevice == nullptr)
        return;
    // Ownership must be given up before Run, since the new thread acquires it as its first step.
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread = new Thread();
    m_Thread->SetName("KestuGfxDeviceWorker");
    m_Thread->SetTempAllocatorSize(kGfxWorkerTempAllocatorSize);
    m_Thread->Run(&GfxDeviceWorker::ThreadMain, this, 0, GetThreadProcessor());
    m_Thread->SetPriority(GetThreadPriority());
}

void* GfxDeviceWorker::ThreadMain(void* user)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(user);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->OnRenderThreadStart(true);
    worker->Run();
    // A context stays current on its thread past the thread's end: the
    // device is let go here, so that the thread that destroys it can take it.
    if (worker->m_Ownership)
        worker->m_RealDevice->ReleaseThreadOwnership();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    const bool ring = m_MainStream->GetMode() == ThreadedStreamBuffer::kModeThreaded;
    uint32_t sincePublish = 0;
    while (!m_Quit.load(std::memory_order_acquire))
    {
        RunCommand();
        // In threaded mode the read position is also published at a fixed command interval, so the
        // client regains ring space during long runs of commands that do not publish themselves.
        if (ring && ++sincePublish == kGfxWorkerCommandsPerPublish)
        {
            sincePublish = 0;
            m_CurrentStream->PublishReads();
        }
    }
}

void GfxDeviceWorker::RunCommand()
{
    // Kept in a local because the command may enter or leave a display list and change
    // m_CurrentStream; the publish at the end must go to the stream the command was read from.
    ThreadedStreamBuffer* stream = m_CurrentStream;
    GfxStreamReader reader;
    reader.stream = stream;
    reader.recording = m_Depth > 0;
    reader.objects = &m_Objects;
    if (m_Depth == 0)
        reader.payloadScratch = &m_PayloadScratch;
    GfxWorkerCommands commands{*this, *m_RealDevice, reader};
    if (!DecodeGfxCommand(reader, commands))
    {
        // Nothing of a command the worker cannot read can be skipped: every later
        // command would be misread and the client would block on a full ring.
        if (reader.unknownCommand != 0)
            ReportUnhandledCommand(m_LastCommand, static_cast<int32_t>(reader.unknownCommand), stream);
        else
            ErrorString(Format("Gfx command stream is broken after command %d: %s", m_LastCommand, reader.error).c_str());
        std::fflush(stderr);
        std::exit(1);
    }
    // Set only after a successful decode, so the error reports above name the last command that
    // worked.
    m_LastCommand = static_cast<int32_t>(reader.lastCommand);
    if (GfxCommandUploadsTexture(reader.lastCommand))
        m_PayloadScratch.clear_dealloc();
    // A returned stream published its reads before it went back to its pool.
    if (GfxCommandPublishesReads(reader.lastCommand) && reader.lastCommand != 10178)
        stream->PublishReads();
}

void GfxDeviceWorker::ReportUnhandledCommand(int32_t lastCommand, int32_t command, ThreadedStreamBuffer*)
{
    ErrorString(Format("Gfx command not handled: %d (Last command: %d)", command, lastCommand).c_str());
}

void GfxDeviceWorker::CallDisplayList(ThreadedDisplayList* list)
{
    if (list == nullptr)
        return;
    // This reference is dropped by LeaveDisplayList, or by EnterDisplayList when it refuses the
    // list.
    list->Retain();
    const int32_t outer = m_Depth;
    if (!EnterDisplayList(list))
        return;
    // Called at depth 1, the list runs at depth 2; a list nested in it goes to 3 and back to 2,
    // and the loop stops only when its own end returns the depth to 1.
    while (m_Depth > outer)
        RunCommand();
}

bool GfxDeviceWorker::EnterDisplayList(ThreadedDisplayList* list)
{
    // With a limit of 2, lists entered at depths 0 and 1 use levels 0 and 1, and a third is
    // refused at depth 2.
    if (m_Depth >= m_NestingLimit)
    {
        // The level arrays end here; playing on would write past them.
        ErrorString(Format("Display list nested deeper than %d levels: the call is not played", m_NestingLimit).c_str());
        list->Release();
        return false;
    }
    m_LevelLists[m_Depth] = list;
    ThreadedStreamBuffer& level = m_LevelStreams[m_Depth];
    level.CreateReadOnly(list->GetBytes(), list->GetSize());
    m_CurrentStream = &level;
    ++m_Depth;
    return true;
}

void GfxDeviceWorker::LeaveDisplayList()
{
    if (m_Depth == 0)
    {
        ErrorString("End of a display list outside any display list");
        return;
    }
    --m_Depth;
    ThreadedDisplayList* list = m_LevelLists[m_Depth];
    m_LevelLists[m_Depth] = nullptr;
    if (list != nullptr)
        list->Release();
    // The playing list sits at level m_Depth - 1: going from depth 2 to 1 resumes level 0, and
    // from 1 to 0 the main stream.
    m_CurrentStream = m_Depth > 0 ? &m_LevelStreams[m_Depth - 1] : m_MainStream;
}

// Only the pointer is queued, so the request and the memory it points to must stay alive until
// done is signalled.
bool GfxDeviceWorker::SubmitGpuProgramRequest(GpuProgramRequest* request)
{
    AtomicNode* node = NewAtomicNode(kMemThread);
    node->SetData(0, request);
    m_Requests->Enqueue(node);
    return true;
}

void GfxDeviceWorker::ExecuteGpuProgramRequests()
{
    while (AtomicNode* node = m_Requests->Dequeue())
    {
        GpuProgramRequest* request = static_cast<GpuProgramRequest*>(node->GetData(0));
        DeleteWithLabel(node, kMemThread);
        *request->result = m_RealDevice->CreateGpuProgram(request->programType, request->source, request->sourceSize, *request->output);
        // Signalled last, so a waiter finds the result already stored; the request is not touched
        // afterwards.
        request->done.Signal();
    }
}

void GfxDeviceWorker::CopyStats(GfxDeviceStats& stats)
{
    Mutex::AutoLock lock(m_StatsMutex);
    stats.CopyFrameStatsFrom(m_Stats);
}

void GfxDeviceWorker::Wake()
{
    // A publish without new reads still wakes a sleeping reader.
    if (m_MainStream != nullptr)
        m_MainStream->PublishWrites();
}
