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

MetalComputeProgram* AsProgram(ComputeProgramHandle* handle) { return reinterpret_cast<MetalComputeProgram*>(handle); }

bool CheckRandomWriteIndex(int32_t index)
{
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
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteTextures[index] = texture;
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

void GfxDeviceMetal::BindComputeBufferToStage(ComputeBufferID id, int32_t slot, int32_t stage, bool written)
{
    BufferMetal* buffer = MetalFindComputeBuffer(*m_State, id);
    if (buffer == nullptr || slot < 0)
        return;
    BindBuffer(stage, Encoder(), buffer->GetAllocation().buffer.get(), buffer->GetAllocation().offset, static_cast<uint32_t>(slot));
    buffer->MarkUsedByCommandBuffer(written);
}

ComputeProgramHandle* GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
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
    auto* program = static_cast<MetalComputeProgram*>(NewWithLabel(sizeof(MetalComputeProgram), kMemGfxDevice, 16, __FILE__, __LINE__));
    new (program) MetalComputeProgram();
    program->pipeline = MTLRef<MTLComputePipelineState>(pipeline);
    std::memcpy(program->threadGroup, code + codeSize - 12, 12);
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

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgramHandle*& handle)
{
    MetalComputeProgram* program = AsProgram(handle);
    if (program == nullptr)
        return;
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
    m_State->commands.EndComputeEncoder();
    m_State->commands.BeginComputeEncoder();
    InvalidateState();
    m_ComputeProgram = program;
    m_CurrentComputePipeline = nullptr;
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
    encoder->dispatchThreadgroups({x, y, z}, {program->threadGroup[0], program->threadGroup[1], program->threadGroup[2]});
    m_State->commands.EndComputeEncoder();
}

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
                if (m_State->commands.GetComputeEncoder() == nullptr)
                    BeginComputeEncoding(handle);
                DispatchComputeProgram(handle, words[0], words[1], words[2]);
            }
        }
    }
    m_State->commands.EndComputeEncoder();
}
