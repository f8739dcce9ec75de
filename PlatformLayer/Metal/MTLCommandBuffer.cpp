/*
 * Records command buffers and runs them on one simulated GPU thread. Encoders and presents add
 * work to a buffer; commit copies its recorded calls to the queue's log and submits it, and the
 * GPU thread executes the buffers in the order of submission. Recording belongs before commit: the
 * calls that add to a buffer check its status and report a late use instead of carrying it out.
 * The buffer's status is atomic, while its finished flag, the queue's log and the GPU's pending
 * list are each under a mutex.
 */
#include "PlatformLayer/Metal/MTLCommandBuffer.h"

#include <deque>
#include <pthread.h>
#include <thread>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "PlatformLayer/Metal/MTLValidation.h"

MTLCommandBuffer::MTLCommandBuffer(MTLCommandQueue& queue) : m_Queue(&queue) {}
MTLCommandBuffer::~MTLCommandBuffer() = default;

// Moves the status only from not enqueued, so a second call, or one after commit, changes nothing.
void MTLCommandBuffer::enqueue()
{
    MTLCommandBufferStatus expected = MTLCommandBufferStatusNotEnqueued;
    m_Status.compare_exchange_strong(expected, MTLCommandBufferStatusEnqueued);
}

void MTLCommandBuffer::commit()
{
    if (status() >= MTLCommandBufferStatusCommitted)
    {
        MTLValidation::Report("commit: the command buffer is already committed");
        return;
    }
    m_Queue->AppendCommitted(m_Log);
    // Stored before Submit: the GPU thread may start at once, and a later store here would
    // overwrite the status it sets.
    m_Status.store(MTLCommandBufferStatusCommitted, std::memory_order_release);
    MTLSimulatedGPU::Submit(MTLRef<MTLCommandBuffer>(this));
}

// Returns only after the completed handlers have run. Called from such a handler it would block
// the GPU thread forever, as the flag is set after them.
void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_FinishedSignal.wait(lock, [this] { return m_Finished; });
}

void MTLCommandBuffer::addCompletedHandler(CompletedHandler handler)
{
    // Added after commit it could never run.
    if (status() >= MTLCommandBufferStatusCommitted)
    {
        MTLValidation::Report("addCompletedHandler: the command buffer is already committed");
        return;
    }
    m_Handlers.push_back(std::move(handler));
}

// Each object goes into both lists. Execute clears the objects when the buffer is done; the
// identities stay and are what the queue's log receives.
void MTLCommandBuffer::Record(const char* selector, std::initializer_list<double> values, std::initializer_list<MTLObject*> objects)
{
    MTLRecordedCall call{selector, values, {}, {}};
    for (MTLObject* object : objects)
    {
        call.objects.emplace_back(object);
        call.identities.push_back(object);
    }
    m_Log.push_back(std::move(call));
}

// Allows one open encoder at a time. A refusal is reported and leaves the open encoder as it was.
bool MTLCommandBuffer::BeginEncoder(const char* selector)
{
    if (status() >= MTLCommandBufferStatusCommitted)
    {
        MTLValidation::Report(std::string(selector) + ": the command buffer is already committed");
        return false;
    }
    if (m_OpenEncoder != nullptr)
    {
        MTLValidation::Report(std::string(selector) + ": another encoder of the command buffer has not called endEncoding");
        return false;
    }
    return true;
}

void MTLCommandBuffer::EndEncoder(const MTLCommandEncoder* encoder)
{
    // An encoder that is not the open one must not close another's turn.
    if (m_OpenEncoder == encoder)
        m_OpenEncoder = nullptr;
}

void MTLCommandBuffer::AddWork(std::function<void()> work)
{
    m_Work.push_back(std::move(work));
}

// Runs on the GPU thread. The work is dropped before the status turns to completed, so what it
// captured, such as a held drawable, is released by then. Handlers already see the completed
// status, and waiters wake last.
void MTLCommandBuffer::Execute()
{
    m_Status.store(MTLCommandBufferStatusScheduled, std::memory_order_release);
    for (std::function<void()>& work : m_Work)
        work();
    m_Work.clear();
    m_Status.store(MTLCommandBufferStatusCompleted, std::memory_order_release);
    for (CompletedHandler& handler : m_Handlers)
        handler(this);
    m_Handlers.clear();
    for (MTLRecordedCall& call : m_Log)
        call.objects.clear();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Finished = true;
    m_FinishedSignal.notify_all();
}

namespace
{
// A pass renders into each of its attachments, so each must be made for rendering.
bool AttachmentsRenderable(const MTLRenderPassDescriptor& pass)
{
    // A missing texture passes, and so does one whose usage is not checked.
    auto renderable = [](const MTLRenderPassAttachmentDescriptor& attachment, const std::string& name) {
        if (!attachment.texture || !attachment.texture->usageChecked() || (attachment.texture->usage() & MTLTextureUsageRenderTarget) != 0)
            return true;
        const std::string label = attachment.texture->hasLabel() ? " (\"" + attachment.texture->label() + "\")" : "";
        MTLValidation::Report("renderCommandEncoderWithDescriptor: the texture of " + name + label + " was not made with MTLTextureUsageRenderTarget");
        return false;
    };
    for (uint32_t i = 0; i < kMTLMaxColorAttachments; ++i)
        if (!renderable(*pass.colorAttachments(i), "color attachment " + std::to_string(i)))
            return false;
    return renderable(*pass.depthAttachment(), "the depth attachment") && renderable(*pass.stencilAttachment(), "the stencil attachment");
}

// Call only after BeginEncoder has agreed. Setting the open encoder is what makes it refuse the
// next one until EndEncoder.
template <class Encoder, class... Arguments>
MTLRef<Encoder> OpenEncoder(MTLCommandBuffer& buffer, Arguments&... arguments)
{
    MTLRef<Encoder> encoder = MTLMake<Encoder>(buffer, arguments...);
    buffer.SetOpenEncoder(encoder.get());
    return encoder;
}
}

MTLRef<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* descriptor)
{
    // The null test comes first because the last check dereferences the descriptor. A refused pass
    // opens no encoder, so the buffer can still take another.
    if (descriptor == nullptr || !BeginEncoder("renderCommandEncoderWithDescriptor") || !AttachmentsRenderable(*descriptor))
        return {};
    return OpenEncoder<MTLRenderCommandEncoder>(*this, *descriptor);
}

MTLRef<MTLComputeCommandEncoder> MTLCommandBuffer::computeCommandEncoder()
{
    if (!BeginEncoder("computeCommandEncoder"))
        return {};
    return OpenEncoder<MTLComputeCommandEncoder>(*this);
}

MTLRef<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    if (!BeginEncoder("blitCommandEncoder"))
        return {};
    return OpenEncoder<MTLBlitCommandEncoder>(*this);
}

void MTLCommandBuffer::presentDrawable(MTLDrawable* drawable)
{
    if (drawable == nullptr)
        return;
    if (status() >= MTLCommandBufferStatusCommitted)
    {
        MTLValidation::Report("presentDrawable: the command buffer is already committed");
        return;
    }
    Record("presentDrawable:", {}, {drawable});
    MTLRef<MTLDrawable> held(drawable);
    // The present runs in its place among the buffer's work, after what was encoded before it. The
    // captured reference keeps the drawable until then.
    AddWork([held] { held->present(); });
}

MTLRef<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    m_BuffersMade.fetch_add(1);
    return MTLMake<MTLCommandBuffer>(*this);
}

// Returns a copy, so the caller can walk it while other threads commit.
std::vector<MTLRecordedCall> MTLCommandQueue::committedLog() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::vector<MTLRecordedCall>(m_Committed.begin(), m_Committed.end());
}

// Lowering the count drops the oldest calls at once.
void MTLCommandQueue::keepCommittedCalls(size_t count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_KeptCalls = count;
    while (m_Committed.size() > m_KeptCalls)
        m_Committed.pop_front();
}

void MTLCommandQueue::clearCommittedLog()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Committed.clear();
}

void MTLCommandQueue::AppendCommitted(const std::vector<MTLRecordedCall>& calls)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Calls that would be pushed out again are skipped: with 3 kept and 5 given, it starts at
    // index 2. With 0 kept the loop never runs, so pop_front never meets an empty log.
    const size_t first = calls.size() > m_KeptCalls ? calls.size() - m_KeptCalls : 0;
    for (size_t i = first; i < calls.size(); ++i)
    {
        if (m_Committed.size() == m_KeptCalls)
            m_Committed.pop_front();
        m_Committed.push_back({calls[i].selector, calls[i].values, {}, calls[i].identities});
    }
}

namespace
{
// The GPU thread and its queue of committed buffers. Made on first use and
// joined at exit.
class SimulatedGPU
{
public:
    ~SimulatedGPU()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
            // Lifts a stall so that the thread can run the buffers still pending; Run returns only
            // when none is left.
            m_Stalled = false;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Submit(MTLRef<MTLCommandBuffer> buffer)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The new thread waits for the mutex held here, so it first sees the list with this buffer
        // in it.
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        m_Pending.push_back(std::move(buffer));
        m_Wake.notify_all();
    }

    void SetStalled(bool stalled)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stalled = stalled;
        m_Wake.notify_all();
    }

    // While the GPU is stalled with buffers pending, this blocks until another thread resumes it.
    // A completed handler must not call it, since its own buffer counts as running.
    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_Pending.empty() && !m_Running; });
    }

    uint64_t Completed()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Completed;
    }

private:
    void Run()
    {
        pthread_setname_np(pthread_self(), "Metal GPU");
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || (!m_Stalled && !m_Pending.empty()); });
            if (m_Pending.empty() && m_Quit)
                return;
            if (m_Pending.empty())
                continue;
            MTLRef<MTLCommandBuffer> buffer = std::move(m_Pending.front());
            m_Pending.pop_front();
            m_Running = true;
            // Unlocked during execution, so that other threads can submit and handlers can commit
            // further buffers.
            lock.unlock();
            buffer->Execute();
            // Released before the running flag falls, so that the GPU thread holds no buffer once
            // WaitUntilIdle returns.
            buffer.reset();
            lock.lock();
            m_Running = false;
            ++m_Completed;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<MTLRef<MTLCommandBuffer>> m_Pending;
    std::thread m_Thread;
    uint64_t m_Completed = 0;
    bool m_Stalled = false;
    bool m_Running = false;
    bool m_Quit = false;
};

// Made at the first call from any thread; its destructor at exit joins the GPU thread.
SimulatedGPU& GPU()
{
    static SimulatedGPU gpu;
    return gpu;
}
}

void MTLSimulatedGPU::Stall() { GPU().SetStalled(true); }
void MTLSimulatedGPU::Resume() { GPU().SetStalled(false); }
void MTLSimulatedGPU::WaitUntilIdle() { GPU().WaitUntilIdle(); }
uint64_t MTLSimulatedGPU::CompletedBufferCount() { return GPU().Completed(); }
void MTLSimulatedGPU::Submit(MTLRef<MTLCommandBuffer> buffer) { GPU().Submit(std::move(buffer)); }
