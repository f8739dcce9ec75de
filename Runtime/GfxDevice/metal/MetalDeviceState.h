#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/GfxDevice/Formats/FormatLimits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalCommandBufferState.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

class BufferMetal;
class GfxDevice;
struct RenderSurfaceBase;

// What the device reports of the Metal device that these resources read.
struct MetalDeviceCaps
{
    bool hasUsageFlags = true;               // texture descriptors take usage flags
    bool hasMemorylessStorage = false;
    bool hasFullTextureViews = true;         // views over a range of levels and slices
    bool hasMultisampleDepthResolve = false;
    bool sampleSupport[kTextureFormatCount] = {}; // per texture format: the GPU samples it as it is
};

// The steps of the frame that belong to the display code, the render passes
// and the constant-buffer writer; each does nothing while unset.
struct MetalDeviceHooks
{
    // The main display's command queue (its surface record's); null keeps the state's own.
    std::function<MTLCommandQueue*()> mainDisplayQueue;
    // The display manager's preparation of every display for a frame.
    std::function<void()> startFrameRendering;
    // Takes the main display's render surfaces into the back-buffer records.
    std::function<void()> adoptMainDisplaySurfaces;
    // The constant-buffer writer drops its scratch region before a commit and takes a new one at frame start.
    std::function<void()> dropConstantRegion;
    std::function<void()> takeConstantRegion;
    // Installs the surfaces as the back buffer and makes it the active target.
    std::function<void(RenderSurfaceBase* color, RenderSurfaceBase* depth)> installBackBuffer;
    // Ends the open render pass; unset, the render encoder is just ended.
    std::function<void()> endRenderPass;
    // Opens a render pass on the current targets unless one is open.
    std::function<void()> ensureRenderPass;
    // Makes the main display's colour and depth surfaces the active targets.
    std::function<void()> activateMainDisplaySurfaces;
};

// The targets the next render pass binds, as far as read-back reads them.
struct MetalRenderTargets
{
    RenderSurfaceMetal* color0 = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    int32_t cubeFace = -1; // the face rendered into, -1 for none
    uint8_t color0LoadAction = kRenderBufferLoad;
    uint8_t depthLoadAction = kRenderBufferLoad;
};

constexpr uint32_t kMetalFramesInFlight = 4;
// The device's own scratch buffer.
constexpr uint32_t kMetalDeviceScratchID = 0;
constexpr uint32_t kMetalDeviceScratchMinimumSize = 0x400000;
constexpr uint32_t kMetalScratchMaximumCount = 16;
constexpr uint32_t kMetalScratchMinimumKept = 4;

// The Metal device's resource state: the Metal objects, the open command
// buffer, the frames-in-flight semaphore, scratch memory and the delayed
// releases, the compute buffers by identifier. The device object owns one;
// tests make one over a recording device. The device's thread only, but for
// the completion handlers, which signal the semaphore from the GPU thread.
class MetalDeviceState
{
public:
    MetalDeviceState(GfxDevice& device, MTLDevice* metalDevice, MTLCommandQueue* queue);
    // Waits until no frame is in flight, so that no completion handler
    // outlives the semaphore.
    ~MetalDeviceState();
    MetalDeviceState(const MetalDeviceState&) = delete;
    MetalDeviceState& operator=(const MetalDeviceState&) = delete;

    void EndRenderPass();
    MTLCommandQueue* GetCommandQueue() const { return m_Queue.get(); }
    void SetCommandQueue(MTLCommandQueue* queue) { m_Queue = MTLRef<MTLCommandQueue>(queue); }

    GfxDevice& device;
    MTLRef<MTLDevice> metalDevice;
    MetalDeviceCaps caps;
    MetalDeviceHooks hooks;
    MetalCommandBufferState commands;
    Semaphore framesInFlight;
    // Before the scratch buffer: its current buffer may go here when it goes.
    MetalDelayedReleaseList delayedRelease;
    std::unique_ptr<MetalScratchBuffer> scratch;
    std::map<ComputeBufferID, BufferMetal*> computeBuffers; // an existing entry is kept on insertion
    MetalTextureBindingState textures;
    // The device's own back-buffer records: 2D, one sample, marked back buffer.
    RenderSurfaceMetal backBufferColor = {};
    RenderSurfaceMetal backBufferDepth = {};
    MetalRenderTargets targets;
    uint32_t lastBegunFrame = UINT32_MAX;

private:
    MTLRef<MTLCommandQueue> m_Queue;
};

// ---- frame lifecycle ----------------------------------------------------------
// The main display's queue replaces the state's, then a command buffer is
// opened unless one is.
void MetalEnsureCommandBuffer(MetalDeviceState& state);
// The device's frame begin: the display manager's frame start once per
// frame number, then EnsureCommandBuffer.
void MetalBeginFrame(MetalDeviceState& state);
// Takes a frame slot (blocking while four frames are in flight) and commits
// the frame's command buffer; its completion handler publishes the frame
// number and gives the slot back. Without a command buffer the slot goes
// back at once.
void MetalSubmitFrame(MetalDeviceState& state);
// The next frame number, a command buffer, the back buffer installed and
// its records set to clear, and the streaming memory's frame start.
void MetalStartNextFrame(MetalDeviceState& state, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Before the CPU reads or writes memory the command buffer may write:
// commits it when it is the open one (opening a new one) and waits for it.
// gpuWorkPending is the waiting buffer's flag, cleared once the wait covers
// its work.
void MetalWaitForCommandBuffer(MetalDeviceState& state, MTLCommandBuffer* commandBuffer, bool& gpuWorkPending);
