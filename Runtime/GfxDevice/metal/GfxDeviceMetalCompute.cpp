/*
 * Creates and runs compute programs and keeps the table of random-write targets.
 * BeginComputeEncoding closes the render pass and opens a fresh compute encoder, the two update
 * methods fill its slots with constants, textures and buffers, and a dispatch runs the groups and
 * ends the encoder. Bindings go with the encoder, so the next dispatch needs the whole sequence
 * again. The update and dispatch methods share m_CurrentComputePipeline, so whichever comes first
 * sets the pipeline.
 */
#include <algorithm>

#include <cstring>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
constexpr int32_t kRandomWriteTargetCount = 8;
constexpr uint32_t kLogModeRandomWriteError = 512;

// The opaque handle is the program's own address under another type, so null stays null and the
// callers test for it after the cast.
MetalComputeProgram* AsProgram(ComputeProgramHandle* handle) { return reinterpret_cast<MetalComputeProgram*>(handle); }

bool CheckRandomWriteIndex(int32_t index)
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails just as 8
    // does.
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(kRandomWriteTargetCount))
        return true;
    LogMessageWithLocation("Random write target index out of bounds", 0, "", __LINE__, kLogModeRandomWriteError);
    return false;
}
} // namespace

void GfxDeviceMetal::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    MetalSetComputeBufferData(*m_State, buffer, data, size, offset);
}

void GfxDeviceMetal::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    MetalGetComputeBufferData(*m_State, buffer, destination, size, offset);
}

void GfxDeviceMetal::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    if (!CheckRandomWriteIndex(index))
        return;
    // The highest index grows here and does not shrink: setting 3 and then 1 leaves 3.
    // ClearRandomWriteTargets is what takes it back to -1.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteTextures[index] = texture;
    // An index holds a texture or a buffer, not both, so setting one kind empties the other.
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    if (!CheckRandomWriteIndex(index))
        return;
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    m_RandomWriteHighest = -1;
    std::memset(m_RandomWriteTextures, 0, sizeof(m_RandomWriteTextures));
    std::memset(m_RandomWriteBuffers, 0, sizeof(m_RandomWriteBuffers));
}

// An unknown buffer or a negative slot is passed over silently, which lets callers hand in bind
// points of resources the program does not use.
void GfxDeviceMetal::BindComputeBufferToStage(ComputeBufferID id, int32_t slot, int32_t stage, bool written)
{
    BufferMetal* buffer = MetalFindComputeBuffer(*m_State, id);
    if (buffer == nullptr || slot < 0)
        return;
    // The buffer can start part-way into its MTLBuffer, so the allocation's offset goes along with
    // it. The render encoder is passed for stage 0 as well, where the binding goes to the compute
    // encoder instead.
    BindBuffer(stage, Encoder(), buffer->GetAllocation().buffer.get(), buffer->GetAllocation().offset, static_cast<uint32_t>(slot));
    buffer->MarkUsedByCommandBuffer(written);
}

// The code is a Metal library followed by 12 bytes with the thread-group size: of 1012 bytes, the
// first 1000 are compiled and the last 12 are three 32-bit counts. Failure at any step gives null.
ComputeProgramHandle* GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    // The length test also keeps codeSize - 12 from wrapping around.
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0 || code == nullptr || codeSize < 12)
        return nullptr;
    MTLRef<MTLLibrary> library = CompileMetalLibrary(reinterpret_cast<const char*>(code), codeSize - 12, false);
    if (!library)
    {
        PrintConsoleMessage("Metal: Failed to create compute library\n");
        return nullptr;
    }
    MTLRef<MTLFunction> function = library->newFunctionWithName("computeMain");
    if (!function)
    {
        PrintConsoleMessage("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    MTLComputePipelineState* pipeline = m_Caches.GetComputePipelineState(function.get());
    if (pipeline == nullptr)
        return nullptr;
    // Labelled memory with a constructor run in place, so DestroyComputeProgram has to call the
    // destructor itself and free with the same label.
    auto* program = static_cast<MetalComputeProgram*>(NewWithLabel(sizeof(MetalComputeProgram), kMemGfxDevice, 16, __FILE__, __LINE__));
    new (program) MetalComputeProgram();
    program->pipeline = MTLRef<MTLComputePipelineState>(pipeline);
    // Copied bytewise because the tail of the code need not be aligned for 32-bit reads.
    std::memcpy(program->threadGroup, code + codeSize - 12, 12);
    // The first factor is widened so the product is taken in 64 bits: 2048 x 2048 x 1024 is 2 to
    // the power 32 and would come out as 0 in 32 bits, passing the limit.
    const uint64_t threads = uint64_t{program->threadGroup[0]} * program->threadGroup[1] * program->threadGroup[2];
    if (threads > pipeline->maxTotalThreadsPerThreadgroup())
    {
        PrintConsoleMessage("Metal: Compute shader has %d threads in a threadgroup which is more than the supported max of %d in this device\n",
                            static_cast<int>(threads), static_cast<int>(pipeline->maxTotalThreadsPerThreadgroup()));
        ComputeProgramHandle* handle = reinterpret_cast<ComputeProgramHandle*>(program);
        DestroyComputeProgram(handle);
        return nullptr;
    }
    return reinterpret_cast<ComputeProgramHandle*>(program);
}

// Takes the handle by reference and nulls the caller's copy, so destroying it again through the
// same variable does nothing.
void GfxDeviceMetal::DestroyComputeProgram(ComputeProgramHandle*& handle)
{
    MetalComputeProgram* program = AsProgram(handle);
    if (program == nullptr)
        return;
    // Has to precede the destructor, which drops the pipeline reference used here to find the
    // cache entry.
    m_Caches.RemoveComputePipeline(program->pipeline.get());
    if (m_ComputeProgram == program)
        m_ComputeProgram = nullptr;
    program->~MetalComputeProgram();
    FreeWithLabel(program, kMemGfxDevice);
    handle = nullptr;
}

void GfxDeviceMetal::BeginComputeEncoding(ComputeProgramHandle* handle)
{
    MetalComputeProgram* program = AsProgram(handle);
    if (program == nullptr)
        return;
    EndRenderPass();
    MetalEnsureCommandBuffer(*m_State);
    // An encoder can still be open from a begin that no dispatch followed.
    m_State->commands.EndComputeEncoder();
    m_State->commands.BeginComputeEncoder();
    // Closing the render pass lost what was bound on its encoder. The compute members are set
    // after this call so that they hold the new program whatever the invalidation resets.
    InvalidateState();
    m_ComputeProgram = program;
    m_CurrentComputePipeline = nullptr;
}

// Goes over the buffers twice, first to lay out their sizes and then to fill and bind them,
// because addresses are asked for once the layout is closed. Each bound buffer is written whatever
// the dirty mask says, since the space is new. With bind points 0, -1 and 2, the middle buffer is
// left out of both rounds.
void GfxDeviceMetal::UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const*, uint32_t, size_t dataSize, const uint8_t* data,
                                                  const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints)
{
    bool any = false;
    for (uint32_t i = 0; i < count; ++i)
        any |= bindPoints[i] >= 0;
    if (!any)
        return;
    m_Constants.BeginDraw();
    for (uint32_t i = 0; i < count; ++i)
        if (bindPoints[i] >= 0)
            m_Constants.AddBuffer(0, bindPoints[i], sizes[i]);
    m_Constants.EndLayout();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (bindPoints[i] < 0)
            continue;
        // A buffer reaching past the data is cut at its end.
        uint8_t* destination = m_Constants.Address(0, bindPoints[i]);
        // With 64 bytes of data, a buffer of 32 bytes at offset 48 gets 16. Testing the offset
        // first keeps the subtraction from wrapping.
        if (destination != nullptr && data != nullptr && offsets[i] < dataSize)
            std::memcpy(destination, data + offsets[i], std::min<size_t>(sizes[i], dataSize - offsets[i]));
        BindBuffer(0, nullptr, m_Constants.GetChunkBuffer(), m_Constants.GetBindOffset(0, bindPoints[i]), static_cast<uint32_t>(bindPoints[i]));
    }
}

void GfxDeviceMetal::UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints,
                                            const uint32_t* textureSamplers, uint32_t, const uint32_t*, uint32_t bufferCount,
                                            const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t*, uint32_t uavCount,
                                            const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t*, const uint32_t*, const uint64_t*)
{
    MTLComputeCommandEncoder* encoder = m_State->commands.GetComputeEncoder();
    if (m_ComputeProgram == nullptr || encoder == nullptr)
        return;
    if (m_ComputeProgram->pipeline.get() != m_CurrentComputePipeline)
    {
        encoder->setComputePipelineState(m_ComputeProgram->pipeline.get());
        m_CurrentComputePipeline = m_ComputeProgram->pipeline.get();
    }
    // Texture id 0 is skipped, and without a sampler list the sampler is given as -1.
    for (uint32_t i = 0; i < textureCount; ++i)
        if (textures[i] != 0)
        {
            const GfxTextureParam texture = {textureBindPoints[i], textureSamplers != nullptr ? static_cast<int32_t>(textureSamplers[i]) : -1, textures[i]};
            SetTextures(kShaderNone, 1, &texture);
        }
    for (uint32_t i = 0; i < bufferCount; ++i)
        BindComputeBufferToStage(buffers[i], bufferBindPoints[i], 0, false);
    // The list mixes two kinds of id: the sign of the bind point tells whether an entry is a
    // texture or a compute buffer. Buffers are marked as written here, unlike the read-only ones
    // above.
    for (uint32_t i = 0; i < uavCount; ++i)
    {
        // A negative slot with the top bit cleared names a texture unit.
        if (uavBindPoints[i] < 0)
        {
            // Bind point 0x80000003, which is negative as a signed number, becomes texture unit 3.
            const GfxTextureParam texture = {static_cast<int32_t>(static_cast<uint32_t>(uavBindPoints[i]) & 0x7FFFFFFFu), -1, uavTextures[i]};
            SetTextures(kShaderNone, 1, &texture);
        }
        else
            BindComputeBufferToStage(static_cast<ComputeBufferID>(uavTextures[i]), uavBindPoints[i], 0, true);
    }
}

void GfxDeviceMetal::DispatchComputeProgram(ComputeProgramHandle* handle, uint32_t x, uint32_t y, uint32_t z)
{
    MetalComputeProgram* program = AsProgram(handle);
    MTLComputeCommandEncoder* encoder = m_State->commands.GetComputeEncoder();
    if (program == nullptr || encoder == nullptr)
        return;
    if (program->pipeline.get() != m_CurrentComputePipeline)
    {
        encoder->setComputePipelineState(program->pipeline.get());
        m_CurrentComputePipeline = program->pipeline.get();
    }
    // The first triple counts groups, the second threads within a group: 4 groups across of 8
    // threads each run 32 threads in x.
    encoder->dispatchThreadgroups({x, y, z}, {program->threadGroup[0], program->threadGroup[1], program->threadGroup[2]});
    m_State->commands.EndComputeEncoder();
}

// Takes the group counts from a buffer, either on the GPU through an indirect dispatch or, without
// that capability, by reading them back and dispatching directly. A missing argument buffer
// dispatches nothing.
void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgramHandle* handle, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    MetalComputeProgram* program = AsProgram(handle);
    if (program == nullptr)
        return;
    BufferMetal* arguments = MetalFindComputeBuffer(*m_State, argsBuffer);
    if (arguments != nullptr)
    {
        if (GetGraphicsCaps().metal.hasIndirectDraws)
        {
            if (MTLComputeCommandEncoder* encoder = m_State->commands.GetComputeEncoder())
            {
                arguments->MarkUsedByCommandBuffer(false);
                const MetalBufferAllocation& args = arguments->GetAllocation();
                // Three byte offsets add up to the place of the counts: the allocation's start,
                // the buffer's counter offset and the caller's own offset.
                encoder->Record("dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:threadsPerThreadgroup:",
                                {double(args.offset + arguments->GetCounterOffset() + argsOffset), double(program->threadGroup[0]), double(program->threadGroup[1]),
                                 double(program->threadGroup[2])},
                                {args.buffer.get()});
            }
        }
        else
        {
            // The counts are read on the CPU: the GPU work that writes them must be done.
            uint32_t words[3] = {};
            if (ReadIndirectArguments(argsBuffer, argsOffset, words))
            {
                // Waiting for the GPU can leave no compute encoder open, and
                // DispatchComputeProgram returns without work when there is none.
                if (m_State->commands.GetComputeEncoder() == nullptr)
                    BeginComputeEncoding(handle);
                DispatchComputeProgram(handle, words[0], words[1], words[2]);
            }
        }
    }
    // Closes the encoder after the GPU path and also when nothing was dispatched; the direct path
    // has already ended it.
    m_State->commands.EndComputeEncoder();
}
