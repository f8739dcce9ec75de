#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLTypes.h"

class MTLBlitCommandEncoder;

// What presentDrawable: shows once the command buffer completes.
class MTLDrawable : public MTLObject
{
public:
    // GPU thread.
    virtual void present() = 0;
};

class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;

// One call an encoder received, with its arguments: numbers in order, and
// the objects it was given (kept alive by the record).
struct MTLRecordedCall
{
    std::string selector;
    std::vector<double> values;
    std::vector<MTLRef<MTLObject>> objects;
};

class MTLCommandBuffer : public MTLObject
{
public:
    using CompletedHandler = std::function<void(MTLCommandBuffer*)>;

    explicit MTLCommandBuffer(MTLCommandQueue& queue);
    ~MTLCommandBuffer() override;

    MTLCommandQueue* commandQueue() const { return m_Queue.get(); }
    // Any thread.
    MTLCommandBufferStatus status() const { return m_Status.load(std::memory_order_acquire); }
    void enqueue();
    // Hands the buffer to the GPU thread, which runs its work and then its
    // completion handlers in commit order.
    void commit();
    // Returns once the buffer completed and its handlers ran; committing
    // first is the caller's task, as on the real thing.
    void waitUntilCompleted();
    // Runs on the GPU thread after the buffer's work. Before commit only.
    void addCompletedHandler(CompletedHandler handler);

    MTLRef<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* descriptor);
    MTLRef<MTLComputeCommandEncoder> computeCommandEncoder();
    MTLRef<MTLBlitCommandEncoder> blitCommandEncoder();
    // Records the present; the drawable is shown after the buffer's work.
    void presentDrawable(MTLDrawable* drawable);

    // The calls its encoders received, in order. Read on the encoding thread,
    // or after completion.
    const std::vector<MTLRecordedCall>& commandLog() const { return m_Log; }
    // What the encoders use: a log entry, and work that runs on the GPU
    // thread in encoding order.
    void Record(const char* selector, std::initializer_list<double> values = {}, std::initializer_list<MTLObject*> objects = {});
    void AddWork(std::function<void()> work);
    // The GPU thread's step: the work, status completed, the handlers, then waiters wake.
    void Execute();

private:
    MTLRef<MTLCommandQueue> m_Queue;
    std::atomic<MTLCommandBufferStatus> m_Status{MTLCommandBufferStatusNotEnqueued};
    std::vector<MTLRecordedCall> m_Log;
    std::vector<std::function<void()>> m_Work;
    std::vector<CompletedHandler> m_Handlers;
    std::mutex m_Mutex; // guards m_Finished for the waiters
    std::condition_variable m_FinishedSignal;
    bool m_Finished = false;
};

// A queue of one device; command buffers run in commit order on the one
// simulated GPU thread. It also keeps the log of every buffer committed
// through it, for tests that look at work after the back end let go of it.
class MTLCommandQueue : public MTLObject
{
public:
    MTLRef<MTLCommandBuffer> commandBuffer();

    // Appended at commit, on the committing thread.
    std::vector<MTLRecordedCall> committedLog() const;
    void clearCommittedLog();
    void AppendCommitted(const std::vector<MTLRecordedCall>& calls);
    uint32_t buffersMade() const { return m_BuffersMade.load(); }

private:
    mutable std::mutex m_Mutex;
    std::vector<MTLRecordedCall> m_Committed;
    std::atomic<uint32_t> m_BuffersMade{0};
};

// The simulated GPU: one thread ("Metal GPU") that completes committed
// command buffers in order. Tests stall it to hold buffers in flight and
// resume it to let them finish. Any thread.
namespace MTLSimulatedGPU
{
void Stall();
void Resume();
// Blocks until every committed buffer completed (resumes a stalled GPU first
// only when asked).
void WaitUntilIdle();
uint64_t CompletedBufferCount();
void Submit(MTLRef<MTLCommandBuffer> buffer);
}
