/*
 * Drives the Metal frame cycle: opening command buffers, submitting a frame, moving to the next
 * frame number and waiting for GPU work. MetalSubmitFrame takes one of the framesInFlight slots,
 * and the completion handler gives it back on the GPU thread. It has to run before
 * MetalStartNextFrame, which advances the number that the handler is to publish. The hooks are
 * optional and are tested before they are called.
 */
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"
#include "Runtime/GfxDevice/RenderSurface.h"

constinit MetalFrameNumbers g_MetalFrames;

MetalDeviceState::MetalDeviceState(GfxDevice& owner, MTLDevice* metal, MTLCommandQueue* queue)
    : device(owner), metalDevice(metal), m_Queue(queue)
{
    for (uint32_t i = 0; i < kMetalFramesInFlight; ++i)
        framesInFlight.Signal();
    for (RenderSurfaceMetal* record : {&backBufferColor, &backBufferDepth})
    {
        record->dimension = kTexDim2D;
        record->samples = 1;
        record->backBuffer = true;
    }
    backBufferColor.colorSurface = true;
    scratch = std::make_unique<MetalScratchBuffer>(metal, &delayedRelease, kMetalDeviceScratchID, kMetalDeviceScratchMinimumSize, kMetalScratchMaximumCount,
                                                   kMetalScratchMinimumKept);
}

MetalDeviceState::~MetalDeviceState()
{
    if (commands.GetRenderEncoder() != nullptr)
        commands.EndRenderEncoder();
    commands.EndComputeEncoder();
    // Taking every slot waits until the handlers of the submitted frames have run; they hold a
    // pointer to this semaphore. Only then is the scratch buffer released, and before the purge,
    // because it was given a pointer to delayedRelease.
    for (uint32_t i = 0; i < kMetalFramesInFlight; ++i)
        framesInFlight.WaitForSignal();
    scratch.reset();
    delayedRelease.Purge(true);
}

void MetalDeviceState::EndRenderPass()
{
    if (commands.GetRenderEncoder() == nullptr)
        return;
    if (hooks.endRenderPass)
        hooks.endRenderPass();
    else
        commands.EndRenderEncoder();
}

void MetalEnsureCommandBuffer(MetalDeviceState& state)
{
    // The queue has to be chosen before a buffer is created from it; a null from the hook keeps
    // the present one.
    if (state.hooks.mainDisplayQueue)
    {
        if (MTLCommandQueue* queue = state.hooks.mainDisplayQueue())
            state.SetCommandQueue(queue);
    }
    if (state.commands.GetCommandBuffer() == nullptr)
        state.commands.CreateCommandBuffer(state.GetCommandQueue());
}

void MetalBeginFrame(MetalDeviceState& state)
{
    const uint32_t frame = GetMetalFrames().Current();
    if (frame != state.lastBegunFrame)
    {
        // Stored before the hooks run, so a nested call for the same frame skips them.
        state.lastBegunFrame = frame;
        if (state.hooks.startFrameRendering)
            state.hooks.startFrameRendering();
        if (state.hooks.adoptMainDisplaySurfaces)
            state.hooks.adoptMainDisplaySurfaces();
    }
    MetalEnsureCommandBuffer(state);
}

void MetalSubmitFrame(MetalDeviceState& state)
{
    if (state.hooks.dropConstantRegion)
        state.hooks.dropConstantRegion();
    state.framesInFlight.WaitForSignal();
    MTLCommandBuffer* buffer = state.commands.GetCommandBuffer();
    if (buffer == nullptr)
    {
        // Nothing will complete: the slot goes back now, or it is lost.
        state.framesInFlight.Signal();
        return;
    }
    // Captured by value, since Current() may have moved on when the handler runs. Once frame 5
    // completes, a resource stamped 4 is reusable (4 < 5) and one stamped 5 is not yet.
    const uint32_t frame = GetMetalFrames().Current();
    Semaphore* slots = &state.framesInFlight;
    // GPU thread.
    buffer->addCompletedHandler([frame, slots](MTLCommandBuffer*) {
        // Published before the slot is returned, so a thread woken by the slot already finds this
        // frame completed.
        GetMetalFrames().PublishCompleted(frame);
        slots->Signal();
    });
    state.commands.Commit(false);
}

void MetalStartNextFrame(MetalDeviceState& state, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GetMetalFrames().Advance();
    MetalEnsureCommandBuffer(state);
    if (state.hooks.installBackBuffer)
        state.hooks.installBackBuffer(color, depth);
    // The first pass on the back buffer in the new frame clears it.
    for (RenderSurfaceMetal* record : {&state.backBufferColor, &state.backBufferDepth})
    {
        record->loadAction = kRenderBufferClear;
        if (state.caps.hasMultisampleDepthResolve)
            record->resolveFlags = 0;
    }
    if (state.hooks.takeConstantRegion)
        state.hooks.takeConstantRegion();
    state.scratch->UpdateFrame();
    state.delayedRelease.Purge(false);
}

void MetalWaitForCommandBuffer(MetalDeviceState& state, MTLCommandBuffer* commandBuffer, bool& gpuWorkPending)
{
    if (commandBuffer == nullptr)
        return;
    // Not committed yet: it is the open buffer, whose work must go first.
    if (commandBuffer->status() < MTLCommandBufferStatusCommitted)
    {
        state.EndRenderPass();
        gpuWorkPending = false;
        state.commands.Commit(false);
        state.commands.CreateCommandBuffer(state.GetCommandQueue());
    }
    // Completed and failed buffers have higher status values, so neither is waited for.
    if (commandBuffer->status() <= MTLCommandBufferStatusScheduled)
        commandBuffer->waitUntilCompleted();
    // Still set only if the buffer passed in had been committed earlier; the work in the open
    // buffer is then flushed as well.
    if (gpuWorkPending)
    {
        state.EndRenderPass();
        state.commands.Commit(true);
        state.commands.CreateCommandBuffer(state.GetCommandQueue());
        gpuWorkPending = false;
    }
}
