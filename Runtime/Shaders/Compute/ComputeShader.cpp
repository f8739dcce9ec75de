/*
 * Picks the compiled variant for a renderer, gathers values and bindings set by name, and hands
 * them to the graphics device when a kernel is dispatched. MakeKernelStates and
 * SetConstantBufferLayout have to run first, with the variant in use, and a state needs its
 * program before its kernel can be dispatched. Constant buffer values collect in one memory block,
 * with a bit mask of the changed buffers; textures and buffers collect in the slot tables of each
 * kernel. A dispatch sends both, runs the kernel and then clears the bits of the buffers that
 * kernel binds.
 */
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Runtime/Shaders/Compute/ComputeShaderRegistry.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
bool IsOpenGLRenderer(int32_t renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// Parameters past the sixteenth are dropped, which keeps the fixed tables of a kernel state from
// being overrun.
uint32_t ClampedCount(uint32_t count) { return std::min<uint32_t>(count, kComputeKernelSlotCount); }
}

ComputeKernelState::ComputeKernelState()
{
    // 0 is a real binding, so an unused buffer needs -1; ClearBoundDirtyBits takes 0 and above as
    // bound.
    std::fill(std::begin(constantBufferBindings), std::end(constantBufferBindings), -1);
    std::fill(std::begin(bufferCounters), std::end(bufferCounters), kNoComputeCounter);
    std::fill(std::begin(randomWriteCounters), std::end(randomWriteCounters), kNoComputeCounter);
}

ComputeShader::ComputeShader(InstanceID instanceID)
    : m_InstanceID(instanceID), m_Variants(kMemShader), m_KernelStates(kMemShader), m_ConstantBufferData(kMemShader),
      m_ConstantBufferOffsets(kMemShader), m_ConstantBufferSizes(kMemShader), m_ConstantBufferHandles(kMemShader), m_DirtyMask(0)
{
    RegisterComputeShader(*this);
}

ComputeShader::~ComputeShader() { UnregisterComputeShader(*this); }

ComputeShaderVariant* ComputeShader::GetVariant(int32_t renderer, int32_t level)
{
    const bool current = renderer == kComputeRendererCurrent;
    if (current)
    {
        GfxDevice* device = GetGfxDevicePtr();
        // Without a device the null renderer is looked up, so the caller still gets a variant.
        renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    }
    const bool openGL = IsOpenGLRenderer(renderer);
    // The caller's level therefore counts only for an OpenGL renderer given by number; for other
    // renderers it is merely stored in an appended variant.
    if (openGL && current)
        level = GetGraphicsCaps().contextLevel;

    if (openGL)
    {
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.renderer == renderer && variant.level == level)
                return &variant;
        }
        if (current)
        {
            // With context level 8 and variants at 2, 5, 7 and 9, the range is 5 to 12 and the
            // result is 7: 2 belongs to the other family and 9 is above the context.
            const bool lowFamily = level >= 1 && level <= 4;
            const int32_t lowest = lowFamily ? 1 : 5;
            const int32_t highest = lowFamily ? 4 : 12;
            ComputeShaderVariant* best = nullptr;
            for (ComputeShaderVariant& variant : m_Variants)
            {
                if (variant.renderer != renderer || variant.level < lowest || variant.level > highest || variant.level >= level)
                    continue;
                if (best == nullptr || variant.level > best->level)
                    best = &variant;
            }
            if (best != nullptr)
                return best;
        }
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.renderer == renderer)
                return &variant;
        }
    }
    // The new entry stays, so the same request finds it next time instead of adding another.
    // Growing the array may move the variants, so a pointer from an earlier call must not be kept
    // across one that can append.
    ComputeShaderVariant& added = m_Variants.emplace_back();
    added.renderer = renderer;
    added.level = level;
    return &added;
}

void ComputeShader::MakeKernelStates(const ComputeShaderVariant& variant)
{
    // The states are built anew, so programs, textures, buffers and loose uniforms set in the old
    // ones are gone and have to be set again.
    m_KernelStates.clear();
    for (const ComputeShaderKernel& kernel : variant.kernels)
    {
        ComputeKernelState& state = m_KernelStates.emplace_back();
        // Slots keep the order of the kernel's lists; the binding methods rely on this when they
        // use a position in a list as a slot.
        state.textureCount = ClampedCount(static_cast<uint32_t>(kernel.textures.size()));
        for (uint32_t i = 0; i < state.textureCount; ++i)
            state.textureBindPoints[i] = kernel.textures[i].bindPoint;
        state.bufferCount = ClampedCount(static_cast<uint32_t>(kernel.buffers.size()));
        for (uint32_t i = 0; i < state.bufferCount; ++i)
            state.bufferBindPoints[i] = kernel.buffers[i].bindPoint;
        state.randomWriteCount = ClampedCount(static_cast<uint32_t>(kernel.randomWrites.size()));
        for (uint32_t i = 0; i < state.randomWriteCount; ++i)
            state.randomWriteBindPoints[i] = kernel.randomWrites[i].bindPoint;
    }
}

void ComputeShader::SetConstantBufferLayout(const ComputeShaderVariant& variant)
{
    m_ConstantBufferOffsets.clear();
    m_ConstantBufferSizes.clear();
    uint32_t offset = 0;
    for (const ComputeShaderConstantBuffer& buffer : variant.constantBuffers)
    {
        m_ConstantBufferOffsets.push_back(offset);
        m_ConstantBufferSizes.push_back(static_cast<uint32_t>(buffer.byteSize));
        // Rounds up to the next multiple of 16. Buffers of 20 and 40 bytes get offsets 0 and 32
        // and a block of 80 bytes, while the size list keeps 20 and 40.
        offset += (static_cast<uint32_t>(buffer.byteSize) + 15u) & ~15u;
    }
    m_ConstantBufferData.resize_initialized(offset, 0);
    m_ConstantBufferHandles.resize_initialized(variant.constantBuffers.size(), nullptr);
    m_DirtyMask = 0;
    for (size_t i = 0; i < variant.constantBuffers.size(); ++i)
        m_DirtyMask |= 1u << (i % 32);
}

bool ComputeShader::SetValueParam(int32_t name, int32_t byteCount, const void* data)
{
    const ComputeShaderVariant* variant = GetPlatformVariant();
    // Before SetConstantBufferLayout has run there are no offsets, so the second bound skips the
    // constant buffers and the value goes to the loose uniforms.
    for (size_t b = 0; b < variant->constantBuffers.size() && b < m_ConstantBufferOffsets.size(); ++b)
    {
        for (const ComputeShaderParam& param : variant->constantBuffers[b].params)
        {
            if (param.name != name)
                continue;
            int32_t size;
            // A matrix takes 16 bytes per column, times its array size: 64 for one of four
            // columns, 128 for two. Elements of any other array take 16 each, however narrow, so
            // three floats need 48. A lone vector takes only its own components, 12 bytes for
            // three.
            if (param.rowCount >= 2)
                size = 16 * param.columnCount * std::max(param.arraySize, 1);
            else
                size = param.arraySize >= 1 ? 16 * param.arraySize : 4 * param.columnCount;
            // The caller's count caps the copy, so a short source is not read past its end and the
            // rest of the value keeps its old bytes.
            size = std::min(size, byteCount);
            const size_t at = static_cast<size_t>(m_ConstantBufferOffsets[b]) + static_cast<size_t>(std::max(param.offset, 0));
            // A value that would run past the block is left out whole, not cut.
            if (size > 0 && data != nullptr && at + static_cast<size_t>(size) <= m_ConstantBufferData.size())
                std::memcpy(m_ConstantBufferData.data() + at, data, static_cast<size_t>(size));
            m_DirtyMask |= 1u << (b % 32);
            return true;
        }
    }
    GfxDevice& device = GetGfxDevice();
    // Loose uniforms have no block to wait in, so they are handed to the device at once, for each
    // kernel that has the name. A name found nowhere is not an error; the result is still true.
    for (const ComputeKernelState& state : m_KernelStates)
    {
        for (const ComputeKernelUniform& uniform : state.uniforms)
        {
            if (uniform.name == name)
                device.SetComputeUniform(state.program, uniform, static_cast<size_t>(std::max(byteCount, 0)), data);
        }
    }
    return true;
}

ComputeKernelState* ComputeShader::KernelForBinding(int32_t kernelIndex, const ComputeShaderKernel*& variantKernel)
{
    variantKernel = nullptr;
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
    {
        ErrorStringObject(Format("Kernel index (%i) out of range", kernelIndex), m_InstanceID);
        return nullptr;
    }
    const ComputeShaderVariant* variant = GetPlatformVariant();
    // The index was checked against the states, which may have been made from a different variant,
    // so the variant's own list needs its own check. The binding methods treat a null kernel as
    // nothing to bind and return true.
    if (static_cast<size_t>(kernelIndex) < variant->kernels.size())
        variantKernel = &variant->kernels[kernelIndex];
    return &m_KernelStates[kernelIndex];
}

namespace
{
// The slot of the first parameter of the name, -1 when none (or past the table).
int32_t FirstNamedSlot(const dynamic_array<ComputeShaderResource>& parameters, int32_t name)
{
    // Stops at the table size as well, so the result can index a state's tables without another
    // check.
    for (size_t i = 0; i < parameters.size() && i < kComputeKernelSlotCount; ++i)
        if (parameters[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

bool ComputeShader::SetKernelTexture(int32_t kernelIndex, int32_t name, TextureID texture, int32_t dimension)
{
    const ComputeShaderKernel* kernel = nullptr;
    ComputeKernelState* state = KernelForBinding(kernelIndex, kernel);
    if (state == nullptr)
        return false;
    if (kernel == nullptr)
        return true;
    if (const int32_t slot = FirstNamedSlot(kernel->textures, name); slot >= 0)
    {
        state->textures[slot] = texture;
        state->textureDimensions[slot] = dimension;
    }
    // One name may stand in both lists, so finding a texture slot does not end the search. A name
    // in neither changes nothing and still gives true.
    if (const int32_t slot = FirstNamedSlot(kernel->randomWrites, name); slot >= 0)
    {
        state->randomWriteValues[slot] = texture;
        state->randomWriteFlags[slot] |= kComputeRandomWriteTexture;
        state->randomWriteDimensions[slot] = dimension;
    }
    return true;
}

bool ComputeShader::SetKernelBuffer(int32_t kernelIndex, int32_t name, ComputeBufferID buffer)
{
    const ComputeShaderKernel* kernel = nullptr;
    ComputeKernelState* state = KernelForBinding(kernelIndex, kernel);
    if (state == nullptr)
        return false;
    if (kernel == nullptr)
        return true;
    if (const int32_t slot = FirstNamedSlot(kernel->buffers, name); slot >= 0)
        state->buffers[slot] = buffer;
    if (const int32_t slot = FirstNamedSlot(kernel->randomWrites, name); slot >= 0)
    {
        state->randomWriteValues[slot] = buffer;
        // Clears only the texture bit, because the slot may have held a texture before; the other
        // flags stay.
        state->randomWriteFlags[slot] &= ~kComputeRandomWriteTexture;
    }
    return true;
}

bool ComputeShader::PrepareDispatch(int32_t kernelIndex)
{
    // The three checks come before the first device call, so a refused dispatch sends nothing.
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
    {
        ErrorStringObject("Platform does not support compute shaders", m_InstanceID);
        return false;
    }
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
    {
        ErrorStringObject(Format("Kernel index (%i) out of range", kernelIndex), m_InstanceID);
        return false;
    }
    const ComputeKernelState& state = m_KernelStates[kernelIndex];
    // MakeKernelStates leaves the program null, so a kernel is refused here until its state has
    // been given one.
    if (state.program == nullptr)
    {
        ErrorStringObject(Format("Kernel at index (%i) is invalid", kernelIndex), m_InstanceID);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    device.BeginComputeEncoding(state.program);
    const uint32_t bufferCount = ClampedCount(static_cast<uint32_t>(m_ConstantBufferHandles.size()));
    // The changed bits are not cleared in this method; Dispatch and DispatchIndirect do that after
    // the kernel has been sent.
    device.UpdateComputeConstantBuffers(bufferCount, m_ConstantBufferHandles.data(), m_DirtyMask, m_ConstantBufferData.size(),
                                        m_ConstantBufferData.data(), m_ConstantBufferSizes.data(), m_ConstantBufferOffsets.data(),
                                        state.constantBufferBindings);
    device.UpdateComputeResources(state.textureCount, state.textures, state.textureBindPoints, state.textureSamplers, state.samplerCount,
                                  state.samplers, state.bufferCount, state.buffers, state.bufferBindPoints, state.bufferCounters,
                                  state.randomWriteCount, state.randomWriteValues, state.randomWriteBindPoints, state.randomWriteMips,
                                  state.randomWriteFlags, state.randomWriteCounters);
    return true;
}

void ComputeShader::ClearBoundDirtyBits(const ComputeKernelState& state)
{
    const uint32_t bufferCount = ClampedCount(static_cast<uint32_t>(m_ConstantBufferHandles.size()));
    for (uint32_t i = 0; i < bufferCount; ++i)
    {
        // A buffer this kernel does not bind keeps its bit, so it still counts as changed for the
        // next kernel that does. With bits 0 to 2 set and bindings 0, -1 and 1, only bit 1
        // remains.
        if (state.constantBufferBindings[i] >= 0)
            m_DirtyMask &= ~(1u << (i % 32));
    }
}

bool ComputeShader::Dispatch(int32_t kernelIndex, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ)
{
    // A failure here returns before any bit is cleared, so the values set so far still count as
    // changed at the next dispatch.
    if (!PrepareDispatch(kernelIndex))
        return false;
    GfxDevice& device = GetGfxDevice();
    const ComputeKernelState& state = m_KernelStates[kernelIndex];
    device.BeforeComputeDispatch();
    device.DispatchComputeProgram(state.program, threadGroupsX, threadGroupsY, threadGroupsZ);
    ClearBoundDirtyBits(state);
    return true;
}

// Runs the same sequence as Dispatch, but the group counts come from the argument buffer at the
// given offset.
bool ComputeShader::DispatchIndirect(int32_t kernelIndex, ComputeBufferID argumentBuffer, uint32_t argumentOffset)
{
    if (!PrepareDispatch(kernelIndex))
        return false;
    GfxDevice& device = GetGfxDevice();
    const ComputeKernelState& state = m_KernelStates[kernelIndex];
    device.BeforeComputeDispatch();
    device.DispatchComputeProgramIndirect(state.program, argumentBuffer, argumentOffset);
    ClearBoundDirtyBits(state);
    return true;
}

void CopyComputeBufferCounter(const ComputeBufferRecord* source, const ComputeBufferRecord* destination, uint32_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->handle == 0 || destination->handle == 0)
        return;
    // An offset of 6 is refused with a warning and nothing is copied; 0, 4 and 8 pass.
    if (destinationOffset % 4 != 0)
    {
        WarningString("dstOffsetBytes must be a multiple of 4");
        return;
    }
    // Only the source's type matters: flags of 2, 4 or 6 copy, while a flag of 1 ends here without
    // a message.
    if ((source->typeFlags & kComputeBufferCounterTypes) != 0)
        GetGfxDevice().CopyComputeBuffer(source->handle, destination->handle, destinationOffset);
}
