// The values compute programs read: constant buffers by identifier and
// loose uniforms set straight into a program.
#include <algorithm>
#include <climits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Passed by SetComputeUniform to LogMessageWithLocation as the line number, next to an empty file
// name. Both values are fixed and do not follow the position of the calls in this source.
constexpr int32_t kExcessUniformLine = 2798;
constexpr int32_t kMissingUniformLine = 2802;

// The device hands constant buffers out as their identifiers.
uint32_t IdentifierOf(ComputeConstantBufferHandle* handle)
{
    // The pointer is a number in disguise and must not be dereferenced. HandleOf widened a 32-bit
    // identifier, so narrowing it here loses nothing: identifier 7 becomes the pointer value 7 and
    // comes back as 7. A null handle gives 0.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}
ComputeConstantBufferHandle* HandleOf(uint32_t identifier)
{
    return reinterpret_cast<ComputeConstantBufferHandle*>(static_cast<uintptr_t>(identifier));
}


// Calls glProgramUniform{N}{f,i,ui}v or a float matrix setter for the shape;
// false when no setter takes it.
bool SetProgramUniform(const GlesEntryPoints& api, GLuint program, const ComputeKernelUniform& uniform, GLsizei count, const void* data)
{
    // For a loose uniform the offset field holds the GL location, not a byte offset.
    const GLint location = uniform.offset;
    if (uniform.rows == 1)
    {
        const float* floats = static_cast<const float*>(data);
        const GLint* ints = static_cast<const GLint*>(data);
        const GLuint* uints = static_cast<const GLuint*>(data);
        // Type and column count are packed into one key. Columns 1 to 4 stay below the factor 8,
        // so two shapes cannot share a key. An int with 3 columns gives kGpuValueInt * 8 + 3 and
        // reaches glProgramUniform3iv. Bools use the integer setters, so their data must be one
        // 32-bit integer per component.
        switch (uniform.type * 8 + uniform.columns)
        {
        case kGpuValueFloat * 8 + 1: api.glProgramUniform1fv(program, location, count, floats); return true;
        case kGpuValueFloat * 8 + 2: api.glProgramUniform2fv(program, location, count, floats); return true;
        case kGpuValueFloat * 8 + 3: api.glProgramUniform3fv(program, location, count, floats); return true;
        case kGpuValueFloat * 8 + 4: api.glProgramUniform4fv(program, location, count, floats); return true;
        case kGpuValueInt * 8 + 1:
        case kGpuValueBool * 8 + 1: api.glProgramUniform1iv(program, location, count, ints); return true;
        case kGpuValueInt * 8 + 2:
        case kGpuValueBool * 8 + 2: api.glProgramUniform2iv(program, location, count, ints); return true;
        case kGpuValueInt * 8 + 3:
        case kGpuValueBool * 8 + 3: api.glProgramUniform3iv(program, location, count, ints); return true;
        case kGpuValueInt * 8 + 4:
        case kGpuValueBool * 8 + 4: api.glProgramUniform4iv(program, location, count, ints); return true;
        case kGpuValueUInt * 8 + 1: api.glProgramUniform1uiv(program, location, count, uints); return true;
        case kGpuValueUInt * 8 + 2: api.glProgramUniform2uiv(program, location, count, uints); return true;
        case kGpuValueUInt * 8 + 3: api.glProgramUniform3uiv(program, location, count, uints); return true;
        case kGpuValueUInt * 8 + 4: api.glProgramUniform4uiv(program, location, count, uints); return true;
        default: return false;
        }
    }
    // Keeps both table indices within 0 to 2 and turns away integer matrices as well as shapes
    // such as 4 rows by 1 column. A float matrix of 4 columns and 3 rows picks entry [2][1],
    // glProgramUniformMatrix4x3fv. The data is passed with GL_FALSE for transpose, so it has to be
    // laid out column after column.
    if (uniform.type != kGpuValueFloat || uniform.rows < 2 || uniform.rows > 4 || uniform.columns < 2 || uniform.columns > 4)
        return false;
    using MatrixSetter = void (*GlesEntryPoints::*)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);
    // By columns, then rows: glProgramUniformMatrixCxRfv takes C columns of R rows.
    static constexpr MatrixSetter kMatrixSetters[3][3] = {
        {&GlesEntryPoints::glProgramUniformMatrix2fv, &GlesEntryPoints::glProgramUniformMatrix2x3fv, &GlesEntryPoints::glProgramUniformMatrix2x4fv},
        {&GlesEntryPoints::glProgramUniformMatrix3x2fv, &GlesEntryPoints::glProgramUniformMatrix3fv, &GlesEntryPoints::glProgramUniformMatrix3x4fv},
        {&GlesEntryPoints::glProgramUniformMatrix4x2fv, &GlesEntryPoints::glProgramUniformMatrix4x3fv, &GlesEntryPoints::glProgramUniformMatrix4fv},
    };
    (api.*kMatrixSetters[uniform.columns - 2][uniform.rows - 2])(program, location, count, GL_FALSE, static_cast<const GLfloat*>(data));
    return true;
}
} // namespace

// ---- constant buffers ------------------------------------------------------------------

void GlesCompute::CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers)
{
    const bool compute = (GetGraphicsCaps().shaderCaps & kGlesComputeShaderCaps) != 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!compute)
        {
            // Written so that the caller's array is defined without compute support too;
            // DestroyComputeConstantBuffers skips null entries.
            buffers[i] = nullptr;
            continue;
        }
        // The handle carries the identifier rather than the buffer's address, which lets
        // UpdateComputeConstantBuffers exchange the buffer behind it while the caller's handle
        // stays good.
        const uint32_t identifier = CreateComputeBufferID();
        m_ConstantBuffers[identifier] = m_Pool.Acquire(sizes[i], kGlesBufferConstant, false);
        buffers[i] = HandleOf(identifier);
    }
}

// Buffers go back to the pool they were acquired from. A handle without an entry in the map is
// just set to null.
void GlesCompute::DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (buffers[i] == nullptr)
            continue;
        const auto found = m_ConstantBuffers.find(IdentifierOf(buffers[i]));
        if (found != m_ConstantBuffers.end())
        {
            // Release has to come before erase, since found->second lives in the entry that erase
            // destroys.
            m_Pool.Release(found->second);
            m_ConstantBuffers.erase(found);
        }
        // With the handle cleared, a second call on the same array does nothing.
        buffers[i] = nullptr;
    }
}

// Returns null for an unknown handle. Look the buffer up again after UpdateComputeConstantBuffers
// instead of keeping the pointer, because an update may have put another buffer behind the same
// handle.
DataBufferGLES* GlesCompute::FindConstantBuffer(ComputeConstantBufferHandle* buffer) const
{
    const auto found = m_ConstantBuffers.find(IdentifierOf(buffer));
    return found != m_ConstantBuffers.end() ? found->second : nullptr;
}

void GlesCompute::UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask,
                                               size_t dataSize, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                               const int32_t* bindPoints)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A negative bind point skips the whole entry: even with its dirty bit set, nothing is
        // uploaded for it in this call.
        if (bindPoints[i] < 0)
            continue;
        const auto found = m_ConstantBuffers.find(IdentifierOf(buffers[i]));
        if (found == m_ConstantBuffers.end())
            continue;
        // A reference to the pointer in the map, so that the exchange below also changes what
        // later lookups of this handle find.
        DataBufferGLES*& buffer = found->second;
        // Masking the index keeps the shift below 32, where a wider one would be undefined. The
        // bits therefore repeat: buffer 33 shares bit 1 with buffer 1.
        if ((dirtyMask >> (i & 31) & 1) != 0)
        {
            // Data that the GPU may still be reading is not overwritten. The busy buffer returns
            // to the pool and one acquired for the same size takes its place; the old contents are
            // not copied over.
            if (buffer->IsInFlight())
            {
                const uint64_t size = buffer->GetSize();
                m_Pool.Release(buffer);
                buffer = m_Pool.Acquire(size, kGlesBufferConstant, false);
            }
            // The block and its layout come from the shader's data: a range
            // outside the block is not read.
            const uint64_t size = std::min<uint64_t>(sizes[i], buffer->GetSize());
            // Testing the offset first means the subtraction cannot wrap. With 256 bytes of data
            // and offset 192, a size of 64 fits exactly, while a size of 80 is not uploaded.
            if (data != nullptr && offsets[i] <= dataSize && size <= dataSize - offsets[i])
                buffer->Upload(0, size, data + offsets[i]);
        }
        // Runs for clean buffers as well as dirty ones, and after a possible exchange, so that the
        // name bound belongs to the buffer now in the map.
        buffer->RecordUse();
        m_Layer.BindUniformBuffer(bindPoints[i], buffer->GetName());
    }
}

// ---- loose uniforms ---------------------------------------------------------------------

void GlesCompute::SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data)
{
    if (program == nullptr || data == nullptr)
        return;
    // An array size of 0 or less, as for a uniform that is no array, counts as one element.
    const int64_t count = std::max(uniform.arraySize, 1);
    // Counted in 4-byte components and in 64 bits, so that a large array does not overflow. A 4 by
    // 4 matrix array of 3 expects 48 components, which is 192 bytes.
    const int64_t expected = static_cast<int64_t>(uniform.rows) * uniform.columns * count;
    // The division rounds down: 15 bytes given for a four-component vector count as 3 components
    // and are refused below.
    const int64_t given = static_cast<int64_t>(size / 4);
    // The format strings take %i, so the 64-bit counts are brought into int range first.
    const auto printable = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); };
    // Too much data is no reason to stop. The setter reads as much as the declared count needs, so
    // the surplus is not looked at.
    if (given > expected)
        LogMessageWithLocation(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess "
                                            "data is being discarded.",
                                            printable(given), printable(expected)),
                               0, "", kExcessUniformLine, kLogModeWarning);
    else if (given < expected)
    {
        LogMessageWithLocation(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set "
                                            "uniform.",
                                            printable(given), printable(expected)),
                               0, "", kMissingUniformLine, kLogModeError);
        // Going on would make the setter read past the end of the caller's data.
        return;
    }
    // The count is in array elements, not components. The glProgramUniform calls name their
    // program, so it need not be the current one.
    SetProgramUniform(m_Layer.GetEntryPoints(), ComputeProgramGLES::From(program)->program, uniform, static_cast<GLsizei>(count), data);
}
