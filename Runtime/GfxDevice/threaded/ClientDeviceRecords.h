#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/RenderSurface.h"

// The records the device client hands out for device objects. The client
// returns one at once; the real object is stored into it by the worker when
// it executes the creating command, or by the client itself in direct mode.
// Every later command naming a record follows its creating command in the
// stream, so no lock guards the real-object fields.

// Content tracking of a client surface, while frame statistics run.
enum ClientSurfaceTracking : int32_t
{
    kSurfaceUntouched = 0,
    kSurfaceCleared = 1,
    kSurfaceDrawn = 2,
    kSurfaceLeftWithContents = 3,
};

struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface;
    int32_t copiedValue; // carried with the description, never interpreted
    int32_t tracking;    // ClientSurfaceTracking
};
static_assert(sizeof(ClientRenderSurface) == 48, "the client's surface records are 48 bytes");

// A zeroed record of the kind (samples 1, dimension 2); label GfxThread.
ClientRenderSurface* AllocClientRenderSurface(bool colorSurface, bool backBuffer);
void FreeClientRenderSurface(ClientRenderSurface* surface);
inline ClientRenderSurface* AsClientSurface(RenderSurfaceBase* surface) { return static_cast<ClientRenderSurface*>(surface); }
inline RenderSurfaceBase* RealSurfaceOf(RenderSurfaceBase* surface)
{
    return surface != nullptr ? AsClientSurface(surface)->realSurface : nullptr;
}

// State records: the description, then the real state (null until made).
struct ClientBlendState : DeviceBlendState
{
    DeviceBlendState* realState;
};
struct ClientDepthState : DeviceDepthState
{
    DeviceDepthState* realState;
};
struct ClientStencilState : DeviceStencilState
{
    DeviceStencilState* realState;
};
struct ClientRasterState : DeviceRasterState
{
    DeviceRasterState* realState;
};

// A buffer of the client: the description, the real buffer and the block a
// write is staged in between BeginBufferWrite and EndBufferWrite.
class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}

    GfxBuffer* realBuffer = nullptr;
    uint8_t* stagingBlock = nullptr;
    size_t stagingOffset = 0;
    size_t stagingSize = 0;
};
inline GfxBuffer* RealBufferOf(GfxBuffer* buffer) { return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr; }

// A pose buffer of the client (label GfxThread): the real one is stored by
// whoever executes the creating call.
class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    GPUSkinPoseBuffer* realPoseBuffer = nullptr;
};
inline GPUSkinPoseBuffer* RealPoseBufferOf(GPUSkinPoseBuffer* poseBuffer)
{
    return poseBuffer != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer)->realPoseBuffer : nullptr;
}

struct ComputeProgramHandle;
struct ComputeConstantBufferHandle;

// Compute handle records (label GfxThread): the real handle, and a constant
// buffer's size.
struct ClientComputeProgram
{
    ComputeProgramHandle* realProgram;
};
static_assert(sizeof(ClientComputeProgram) == 8, "compute-program records are 8 bytes");
struct ClientComputeConstantBuffer
{
    ComputeConstantBufferHandle* realBuffer;
    int32_t size;
    int32_t reserved;
};
static_assert(sizeof(ClientComputeConstantBuffer) == 16, "constant-buffer records are 16 bytes");
