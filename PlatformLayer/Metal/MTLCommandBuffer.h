#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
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

class MTLCommandEncoder;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;

// One call an encoder received, with its arguments: numbers in order, and
// the objects it was given. The record keeps them alive until its buffer
// completed, as the real command buffer retains what it uses; then only their
// addresses stay, to compare and never to follow, so an object the engine
// released is gone and a use after release can show.
struct MTLRecordedCall
{
    std::string selector;
    std::vector<double> values;
    std::vector<MTLRef<MTLObject>> objects; // emptied at completion
    std::vector<const MTLObject*> identities;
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
    // or after completion (objects then empty).
    const std::vector<MTLRecordedCall>& commandLog() const { return m_Log; }
    // What the encoders use: a log entry, and work that runs on the GPU
    // thread in encoding order.
    void Record(const char* selector, std::initializer_list<double> values = {}, std::initializer_list<MTLObject*> objects = {});
    void AddWork(std::function<void()> work);
    // The GPU thread's step: the work, status completed, the handlers, the
    // record's references dropped, then waiters wake.
    void Execute();
    // An encoder of this buffer starting and ending; false (with the
    // validation error) while another encodes or once the buffer is committed.
    bool BeginEncoder(const char* selector);
    void EndEncoder(const MTLCommandEncoder* encoder);
    void SetOpenEncoder(const MTLCommandEncoder* encoder) { m_OpenEncoder = encoder; }

private:
    MTLRef<MTLCommandQueue> m_Queue;
    std::atomic<MTLCommandBufferStatus> m_Status{MTLCommandBufferStatusNotEnqueued};
    std::vector<MTLRecordedCall> m_Log;
    std::vector<std::function<void()>> m_Work;
    std::vector<CompletedHandler> m_Handlers;
    const MTLCommandEncoder* m_OpenEncoder = nullptr; // the one encoding, if any
    std::mutex m_Mutex; // guards m_Finished for the waiters
    std::condition_variable m_FinishedSignal;
    bool m_Finished = false;
};

// A queue of one device; command buffers run in commit order on the one
// simulated GPU thread. For tests that look at work after the back end let
// go of it, it keeps the newest calls committed through it, as many as a
// test asks for (none unless asked), without their objects' references.
class MTLCommandQueue : public MTLObject
{
public:
    MTLRef<MTLCommandBuffer> commandBuffer();

    // Appended at commit, on the committing thread; oldest first.
    std::vector<MTLRecordedCall> committedLog() const;
    void clearCommittedLog();
    void keepCommittedCalls(size_t count);
    void AppendCommitted(const std::vector<MTLRecordedCall>& calls);
    uint32_t buffersMade() const { return m_BuffersMade.load(); }

private:
    mutable std::mutex m_Mutex;
    std::deque<MTLRecordedCall> m_Committed;
    size_t m_KeptCalls = 0;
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
