/*
 * Binds the textures, buffers and images that shaders read and write, and runs compute dispatches
 * with the barriers those bindings call for. Draws take their write targets from an eight-entry
 * table through BindRandomWriteTargets, while kernels pass theirs to UpdateComputeResources; both
 * paths meet in BindImageTarget and BindBufferTarget. These hand a resource's last write stamp to
 * the barrier tracker and, for writes, then replace it. Raised barriers stay pending until a
 * dispatch issues them, so resources must be bound before the dispatch call.
 */
#include "Runtime/GfxDevice/opengles/GlesCompute.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BarrierTrackerGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Binding words of buffer targets: bit 31 samples the texel view at the unit
// in the low 16 bits, bit 30 binds it as an image; neither is a storage buffer.
constexpr uint32_t kBindTexelViewSampled = 0x80000000u;
constexpr uint32_t kBindTexelViewImage = 0x40000000u;
// Bit 30 is set in this value too, so it must be ruled out before the kind bits are used:
// otherwise it would be taken for a texel view to bind as an image.
constexpr int32_t kBindNothing = 0x7FFFFFFF;
constexpr int32_t kTextureTargetLine = 2385;
constexpr int32_t kBufferTargetLine = 2400;
} // namespace

GlesCompute::GlesCompute(GlesLayer& layer, GlesBufferPool& pool, BarrierTrackerGLES& barriers, GlesDeviceTextures& textures)
    : m_Layer(layer), m_Pool(pool), m_Barriers(barriers), m_Textures(textures), m_Buffers(kMemGfxDevice), m_CounterScratch(nullptr),
      m_ScratchSlots(), m_ConstantBuffers(kMemGfxDevice), m_TargetTextures(), m_TargetBuffers(), m_HighestTarget(-1)
{
}

GlesCompute::~GlesCompute()
{
    // ReleaseBuffer deletes the record but leaves the map entry, so the loop's iterators stay
    // valid. It also deletes texel views through m_Textures, which must therefore still exist.
    for (auto& entry : m_Buffers)
        ReleaseBuffer(entry.second);
    m_Buffers.clear();
    for (auto& entry : m_ConstantBuffers)
        KESTU_DELETE(entry.second, kMemGfxDevice);
    m_ConstantBuffers.clear();
    KESTU_DELETE(m_CounterScratch, kMemGfxDevice);
}

// ---- random-write targets -------------------------------------------------------------

void GlesCompute::SetRandomWriteTarget(int32_t index, TextureID texture, ComputeBufferID buffer)
{
    // The index is unchecked here; both callers have tested it. The mark only rises until
    // ClearRandomWriteTargets resets it, so setting ID 0 empties an entry without lowering the
    // mark.
    m_HighestTarget = std::max(m_HighestTarget, index);
    m_TargetTextures[index] = texture;
    m_TargetBuffers[index] = buffer;
}

void GlesCompute::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    if (index < 0 || index >= kGlesRandomWriteTargetCount)
    {
        LogMessageWithLocation("Random write target index out of bounds", 0, "", kTextureTargetLine, kLogModeWarning);
        return;
    }
    SetRandomWriteTarget(index, texture, 0);
}

void GlesCompute::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    if (index < 0 || index >= kGlesRandomWriteTargetCount)
    {
        LogMessageWithLocation("Random write target index out of bounds", 0, "", kBufferTargetLine, kLogModeWarning);
        return;
    }
    SetRandomWriteTarget(index, 0, buffer);
}

void GlesCompute::ClearRandomWriteTargets()
{
    // Entries above the mark are still 0, as storing a target raises the mark at least to its
    // index.
    for (int32_t i = 0; i <= m_HighestTarget; ++i)
    {
        m_TargetTextures[i] = 0;
        m_TargetBuffers[i] = 0;
    }
    m_HighestTarget = -1;
}

void GlesCompute::BindRandomWriteTargets(const GpuProgramParameters* program)
{
    for (int32_t i = 0; i <= m_HighestTarget; ++i)
    {
        // A texture goes to image unit i itself, but for a buffer i selects the program's i-th
        // buffer parameter, which supplies the binding: target 2 with a parameter index of 5 lands
        // at binding 5. Buffer targets past the end of that list, or without a program, are
        // skipped.
        if (m_TargetTextures[i] != 0)
            BindImageTarget(m_TargetTextures[i], i);
        else if (m_TargetBuffers[i] != 0 && program != nullptr && static_cast<size_t>(i) < program->GetBufferParams().size())
        {
            const GpuProgramParameters::BufferParameter& buffer = program->GetBufferParams()[i];
            BindBufferTarget(m_TargetBuffers[i], buffer.index, buffer.counterBinding, buffer.counterOffset, false, true);
        }
    }
}

// ---- binding for writing and reading ------------------------------------------------------

void GlesCompute::BindImageTarget(TextureID texture, int32_t unit)
{
    GlesTexture* record = GlesDeviceTextures::Find(texture);
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    if (record == nullptr || api.glBindImageTexture == nullptr)
        return;
    // The barrier is judged by the previous write, so this must come before the stamp is replaced.
    m_Barriers.RaiseIfNeeded(record->lastGpuWrite, GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    record->lastGpuWrite = m_Barriers.GetWriteStamp();
    // Mip level 0 is bound with layered set, so an array, cube or 3D texture exposes all its
    // layers. Access is write-only: a shader that loads from this image gets undefined values.
    api.glBindImageTexture(static_cast<GLuint>(unit), record->name, 0, GL_TRUE, 0, GL_WRITE_ONLY, record->internalFormat);
}

void GlesCompute::BindTexelView(ComputeBufferGLES& record, uint32_t binding)
{
    const TextureID view = EnsureTexelView(record);
    const GlesTexture* texture = GlesDeviceTextures::Find(view);
    if (texture == nullptr)
        return;
    // Bit 31 alone decides: 0x40000003 becomes image unit 3, and 0x80000002 goes on to sampling at
    // unit 2.
    if ((binding & kBindTexelViewSampled) == 0)
    {
        BindImageTarget(view, static_cast<int32_t>(binding & ~kBindTexelViewImage));
        return;
    }
    // The memory may have been written as a storage buffer, which stamps the record, or through
    // the image view, which stamps the view's texture. The later of the two stamps decides.
    m_Barriers.RaiseIfNeeded(std::max(record.lastWrite, texture->lastGpuWrite), GL_TEXTURE_FETCH_BARRIER_BIT);
    m_Textures.BindTextureToUnit(texture->name, GL_TEXTURE_BUFFER, static_cast<int32_t>(binding & 0xFFFF), kGlesNoSamplerKey);
}

void GlesCompute::BindBufferTarget(ComputeBufferID id, int32_t binding, int32_t counterBinding, int32_t counterOffset, bool markUsed,
                                   bool written)
{
    ComputeBufferGLES* record = Find(id);
    if (record == nullptr)
        return;
    const uint32_t kind = static_cast<uint32_t>(binding) & (kBindTexelViewSampled | kBindTexelViewImage);
    if (binding != kBindNothing && kind == 0)
        m_Layer.BindShaderStorageBuffer(binding, record->buffer->GetGLName());
    else if (binding != kBindNothing && GetGraphicsCaps().gles.hasTextureBuffer)
        BindTexelView(*record, static_cast<uint32_t>(binding));

    if (markUsed)
        record->buffer->RecordUse();
    // Raised against the old stamp, so it has to stay ahead of the new stamp below. It runs for
    // reads and writes alike, even when the binding is 0x7FFFFFFF.
    m_Barriers.RaiseIfNeeded(record->lastWrite, GL_SHADER_STORAGE_BARRIER_BIT);
    if (written)
    {
        record->lastWrite = m_Barriers.GetWriteStamp();
        if (DataBufferGLES* data = record->buffer->GetDataBuffer())
            data->MarkWritten();
    }
    if (counterBinding >= 0 && counterOffset >= 0)
        BindCounter(*record, counterBinding, counterOffset);
}

GLuint GlesCompute::PrepareIndirectArguments(ComputeBufferID id)
{
    const ComputeBufferGLES* record = Find(id);
    if (record == nullptr)
        return 0;
    m_Barriers.RaiseIfNeeded(record->lastWrite, GL_COMMAND_BARRIER_BIT);
    return record->buffer->GetGLName();
}

void GlesCompute::UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints,
                                         const uint32_t* textureSamplers, uint32_t, const uint32_t*, uint32_t bufferCount,
                                         const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters,
                                         uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t*,
                                         const uint32_t*, const uint64_t* uavCounters)
{
    if (textures != nullptr && textureBindPoints != nullptr)
        for (uint32_t i = 0; i < textureCount; ++i)
        {
            const GlesTexture* record = GlesDeviceTextures::Find(textures[i]);
            if (record == nullptr)
                continue;
            m_Barriers.RaiseIfNeeded(record->lastGpuWrite, GL_TEXTURE_FETCH_BARRIER_BIT);
            const int32_t samplerKey = textureSamplers != nullptr ? static_cast<int32_t>(textureSamplers[i]) : kGlesNoSamplerKey;
            m_Textures.BindTextureToUnit(record->name, record->target, textureBindPoints[i] & 0xFFFF, samplerKey);
        }
    const auto counterOf = [](const uint64_t* counters, uint32_t i) { return counters != nullptr ? counters[i] : kNoComputeCounter; };
    if (buffers != nullptr && bufferBindPoints != nullptr)
        for (uint32_t i = 0; i < bufferCount; ++i)
        {
            const uint64_t counter = counterOf(bufferCounters, i);
            BindBufferTarget(buffers[i], bufferBindPoints[i], ComputeCounterBinding(counter), ComputeCounterOffset(counter), true, false);
        }
    if (uavTextures != nullptr && uavBindPoints != nullptr)
        for (uint32_t i = 0; i < uavCount; ++i)
        {
            // A negative bind point has bit 31 set and means an image: 0x80000001 gives unit 1.
            // This differs from the read buffers above, where bit 31 asks for a sampled texel
            // view. For other bind points the entry of uavTextures is a compute buffer ID, and bit
            // 30 can still select its texel view as an image.
            if (uavBindPoints[i] < 0)
            {
                BindImageTarget(uavTextures[i], uavBindPoints[i] & 0x7FFFFFFF);
                continue;
            }
            const uint64_t counter = counterOf(uavCounters, i);
            BindBufferTarget(uavTextures[i], uavBindPoints[i], ComputeCounterBinding(counter), ComputeCounterOffset(counter), false, true);
        }
}

// ---- dispatch ---------------------------------------------------------------------------

void GlesCompute::DispatchComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z)
{
    if (program == nullptr)
        return;
    m_Layer.UseProgram(ComputeProgramGLES::From(program)->program, false);
    // What the bindings raised has to go out before the dispatch, or the shader could read memory
    // that earlier GPU writes have not reached yet.
    m_Barriers.SetMask(kGlesBarrierMaskDispatch);
    m_Barriers.IssuePending(m_Layer.GetEntryPoints());
    m_Layer.Dispatch(x, y, z);
}

void GlesCompute::DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (program == nullptr || Find(argsBuffer) == nullptr)
        return;
    m_Layer.UseProgram(ComputeProgramGLES::From(program)->program, false);
    // Must precede IssuePending: it raises the command barrier for arguments the GPU wrote, and
    // one raised later would miss this dispatch.
    const GLuint arguments = PrepareIndirectArguments(argsBuffer);
    m_Barriers.SetMask(kGlesBarrierMaskIndirectDispatch);
    m_Barriers.IssuePending(m_Layer.GetEntryPoints());
    m_Layer.DispatchIndirect(arguments, argsOffset);
}
