#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/threaded/ClientStreamObjects.h"
#include "Runtime/GfxDevice/threaded/GfxClientWorker.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStreamPool.h"

class AtomicQueue;
class GfxDevice;
class Thread;
class ThreadedDisplayList;
class ThreadedStreamBuffer;
struct GfxStreamReader;
struct GpuProgramRequest;

// The consumer of a device client's command stream: reads one command at a
// time and performs it on the real device, swapping the client's records for
// the real objects they stand for and answering synchronous commands. With a
// thread it is the only thread that touches the real device; without one it
// only plays display lists on the client's call.
class GfxDeviceWorker : public GfxClientWorker
{
public:
    GfxDeviceWorker(int32_t nestingLimit, ThreadedStreamBuffer* mainStream);
    ~GfxDeviceWorker() override;
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // The device the commands run on; owned ones are destroyed with the worker.
    void SetRealDevice(GfxDevice* device, bool owned = true);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // Gives up the calling thread's ownership of the real device and starts
    // the render thread, which takes it.
    void StartThread();
    bool HasThread() const { return m_Thread != nullptr; }

    virtual void ReportUnhandledCommand(int32_t lastCommand, int32_t command, ThreadedStreamBuffer* stream);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }
    // Executes commands from the current stream until a quit command.
    virtual void Run();
    // Reads and performs the next command of the current stream.
    void RunCommand();
    // Plays a list on the calling thread: returns once it (and every list it calls) has ended.
    void CallDisplayList(ThreadedDisplayList* list);

    // ---- what the client waits on ----
    void WaitForReply() override { m_ReplySemaphore.WaitForSignal(); }
    void WaitForPresent() override { m_PresentSemaphore.WaitForSignal(); }
    void WaitForFence() override { m_FenceSemaphore.WaitForSignal(); }
    uint32_t GetExecutedFence() const override { return m_Fence.load(std::memory_order_acquire); }
    void CopyStats(GfxDeviceStats& stats) override;
    void Wake() override;
    // The next program command creates it on the render thread.
    bool SubmitGpuProgramRequest(GpuProgramRequest* request) override;

    int32_t GetLastCommand() const { return m_LastCommand; }
    int32_t GetLastPresentedFrame() const { return m_LastPresentedFrame.load(std::memory_order_acquire); }
    int32_t GetDepth() const { return m_Depth; }
    bool OwnsRealDevice() const { return m_Ownership; }
    ThreadedStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }
    // The streams other threads fill for the main stream to continue on.
    GfxCommandStreamPool& GetStreamPool() { return m_StreamPool; }
    // The memory held for assembling the main stream's streamed payloads.
    size_t GetPayloadScratchCapacity() const { return m_PayloadScratch.capacity(); }
    // Lets a test start the counter anywhere.
    void SetFenceForTesting(uint32_t fence) { m_Fence.store(fence, std::memory_order_release); }

private:
    friend struct GfxWorkerCommands;
    static void* ThreadMain(void* worker);
    void ExecuteGpuProgramRequests();
    // False (the reference dropped) past the nesting limit.
    bool EnterDisplayList(ThreadedDisplayList* list);
    void LeaveDisplayList();
    void SignalReply() { m_ReplySemaphore.Signal(); }

    // Streamed payloads of the main stream arrive here piece by piece; kept
    // between payloads, freed after texture uploads, the largest ones.
    dynamic_array<uint8_t> m_PayloadScratch{kMemDynamicArray};
    Semaphore m_PresentSemaphore;
    Semaphore m_FenceSemaphore;
    Semaphore m_ReplySemaphore;
    Mutex m_StatsMutex;
    GfxDeviceStats m_Stats;
    int32_t m_LastCommand = 0;
    GfxDevice* m_RealDevice = nullptr;
    bool m_OwnsRealDevice = false;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    ThreadedStreamBuffer* m_MainStream = nullptr;
    ThreadedStreamBuffer* m_LevelStreams = nullptr;
    ThreadedDisplayList** m_LevelLists = nullptr;
    int32_t m_Depth = 0;
    int32_t m_NestingLimit = 0;
    std::atomic<uint32_t> m_Fence{0};
    std::atomic<int32_t> m_LastPresentedFrame{0};
    bool m_Ownership = true;
    std::atomic<bool> m_Quit{false};
    AtomicQueue* m_Requests = nullptr;
    // The reader's wait time when frame statistics began on the render thread.
    double m_ReaderWaitAtStatsStart = 0;
    ClientStreamObjects m_Objects;
    GfxCommandStreamPool m_StreamPool;
    // The client's handle of the last chunk released and the render thread's handle of the same chunk.
    DynamicVBOChunkHandle m_ClientChunk;
    DynamicVBOChunkHandle m_LastChunk;
};

// A program creation posted to the render thread (label TempJobAlloc).
struct GpuProgramRequest
{
    int32_t programType = 0;
    const void* source = nullptr;
    size_t sourceSize = 0;
    struct CreateGpuProgramOutput* output = nullptr;
    class GpuProgram** result = nullptr;
    Semaphore done;
};
