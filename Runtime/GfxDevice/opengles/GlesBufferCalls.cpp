/*
 * Wraps the GL buffer calls so that callers name a buffer instead of relying on what is bound.
 * Calls that change or map a buffer's data bind it first, mostly through BindBufferForUpdate,
 * which picks the target and returns the GL enum for it. Numbered binding points go through
 * SetIndexedBinding, which drops points out of range and, with caching on, repeated bindings.
 */
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

// The GL call that follows must use the returned enum: the buffer may have been bound to
// bufferCopyMode rather than to the target asked for.
GLenum GlesLayer::BindBufferForUpdate(GLuint buffer, int32_t target)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int32_t used = gles.bindBuffersToOwnTargets ? target : gles.bufferCopyMode;
    BindBuffer(used, buffer);
    return GetGLBufferTarget(static_cast<uint32_t>(used));
}

void GlesLayer::UnbindBuffer(int32_t target)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int32_t used = gles.bindBuffersToOwnTargets ? target : gles.bufferCopyMode;
    if (used < 0 || used >= kGlesSingleBufferTargetCount)
        return;
    // The record is cleared together with the GL binding; a stale entry here would no longer match
    // the context.
    m_Buffers[used] = 0;
    m_Api.glBindBuffer(GetGLBufferTarget(static_cast<uint32_t>(used)), 0);
}

namespace
{
// Answers whether the caller still has to make the GL call. N is deduced from the array, so the
// limit follows each kind of binding: an array of 4 accepts points 0 to 3. The record is updated
// with caching off too, which keeps it current.
template <int N>
bool SetIndexedBinding(GLuint (&points)[N], int32_t point, GLuint buffer, bool caching)
{
    if (point < 0 || point >= N)
        return false;
    if (caching && points[point] == buffer)
        return false;
    points[point] = buffer;
    return true;
}
} // namespace

void GlesLayer::BindUniformBuffer(int32_t point, GLuint buffer)
{
    if (SetIndexedBinding(m_UniformBuffers, point, buffer, m_Caching))
        m_Api.glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(point), buffer);
}

void GlesLayer::BindTransformFeedbackBuffer(int32_t point, GLuint buffer)
{
    if (SetIndexedBinding(m_TransformFeedbackBuffers, point, buffer, m_Caching))
        m_Api.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLuint>(point), buffer);
}

void GlesLayer::BindShaderStorageBuffer(int32_t point, GLuint buffer)
{
    if (SetIndexedBinding(m_StorageBuffers, point, buffer, m_Caching))
        m_Api.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(point), buffer);
}

void GlesLayer::BindAtomicCounterBuffer(int32_t point, GLuint buffer)
{
    if (SetIndexedBinding(m_AtomicCounterBuffers, point, buffer, m_Caching))
        m_Api.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(point), buffer);
}

GLuint GlesLayer::GenBuffer()
{
    GLuint name = 0;
    m_Api.glGenBuffers(1, &name);
    return name;
}

void GlesLayer::BufferData(GLuint buffer, int32_t target, GLsizeiptr size, const void* data, GLenum usage)
{
    // The bind happens while the arguments are evaluated, hence before glBufferData itself runs.
    // The update, map, unmap and flush calls below depend on the same order.
    m_Api.glBufferData(BindBufferForUpdate(buffer, target), size, data, usage);
}

void GlesLayer::BufferSubData(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size, const void* data)
{
    m_Api.glBufferSubData(BindBufferForUpdate(buffer, target), offset, size, data);
}

void* GlesLayer::MapBufferRange(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    return m_Api.glMapBufferRange(BindBufferForUpdate(buffer, target), offset, size, access);
}

void GlesLayer::UnmapBuffer(GLuint buffer, int32_t target)
{
    m_Api.glUnmapBuffer(BindBufferForUpdate(buffer, target));
}

void GlesLayer::FlushMappedBufferRange(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size)
{
    m_Api.glFlushMappedBufferRange(BindBufferForUpdate(buffer, target), offset, size);
}

void GlesLayer::CopyBufferSubData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size)
{
    // The two copy targets leave the vertex and index bindings as they are. When source and
    // destination are the same buffer, GL rejects overlapping ranges.
    BindBuffer(kGlesBufferCopyWrite, destination);
    BindBuffer(kGlesBufferCopyRead, source);
    m_Api.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sourceOffset, destinationOffset, size);
}

void GlesLayer::ClearBuffer(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size)
{
    // The invalidate bit discards the whole buffer, not just the mapped range, so bytes outside
    // offset and size are undefined afterwards.
    void* mapped = MapBufferRange(buffer, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped != nullptr)
        std::memset(mapped, 0, static_cast<size_t>(size));
    UnmapBuffer(buffer, target);
}
