/*
 * Creates, fills and deletes GL buffers, and turns the engine's draw ranges into GL draw calls.
 * The buffer methods work on the BufferGLES behind a GfxBuffer pointer and keep the upload
 * statistics and the compute side's registration in step with it. A draw binds vertex attributes
 * by the current program's channel mask, lets BeforeDrawCall bring targets, matrices and constant
 * buffers up to date, issues the GL calls, then records which buffers it used and ends with
 * AfterDrawCall. The program has to be set before the draw, since the mask is 0 without one.
 */
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
// The geometry stage's input topology as the engine counts primitives.
bool TopologyMatchesGeometryInput(int32_t topology, int32_t geometryInput)
{
    switch (geometryInput)
    {
        case GL_POINTS: return topology == kPrimitivePoints;
        case GL_LINES: return topology == kPrimitiveLines || topology == kPrimitiveLineStrip;
        // Strips match the same input as lists, because a geometry stage receives them as separate
        // primitives. Quads count as triangles here.
        case GL_TRIANGLES: return topology == kPrimitiveTriangles || topology == kPrimitiveTriangleStrip || topology == kPrimitiveQuads;
        // Other inputs, such as the adjacency kinds, pass unchecked.
        default: return true;
    }
}

// Only logs: the draw goes ahead either way. ShouldLogMessageOnce keeps a mismatched draw that
// repeats from flooding the log.
void CheckGeometryTopology(const GlslGpuProgramGLES* program, int32_t topology)
{
    if (program != nullptr && program->HasGeometryStage() && !TopologyMatchesGeometryInput(topology, program->GetGeometryInputPrimitive()))
    {
        constexpr const char* kMessage = "The given primitive topology does not match with the topology expected by the geometry shader";
        if (ShouldLogMessageOnce(kMessage, kLogModeError, 0))
            LogMessageWithLocation(kMessage, 0, "", 0, kLogModeError, 0, 0, nullptr);
    }
}
} // namespace

// ---- buffers -------------------------------------------------------------------------------

void GfxDeviceGLES::CountUpload(const GfxBuffer& buffer, uint64_t bytes)
{
    GfxDeviceStats::BufferUploads& stats = GetFrameStats().GetDrawStats().uploads;
    // The target is a bit mask and both tests run, so a 256 byte upload to a buffer flagged as
    // vertex and index adds 256 to both byte counters.
    const uint32_t target = buffer.GetDesc().target;
    if ((target & kGfxBufferTargetVertex) != 0)
    {
        ++stats.vertexUploads;
        stats.vertexUploadBytes += bytes;
    }
    if ((target & kGfxBufferTargetIndex) != 0)
    {
        ++stats.indexUploads;
        stats.indexUploadBytes += bytes;
    }
}

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t)
{
    BufferGLES* buffer = KESTU_NEW(BufferGLES, kMemGfxDevice)(GlesBufferPool::Get(), desc, data);
    // A buffer created empty isn't counted as an upload; a later update or write is.
    if (data != nullptr)
        CountUpload(*buffer, desc.size);
    // The registration lets DrawBuffersIndirect find the buffer by its ID. DeleteBuffer undoes
    // both this and the link.
    m_Compute->RegisterBuffer(*buffer);
    LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    static_cast<BufferGLES*>(buffer)->Update(data);
    // Update takes no size, so the full buffer size is counted.
    CountUpload(*buffer, buffer->GetBufferSize());
}

// Opens a write that EndBufferWrite closes. The upload is counted there and not here, because only
// the end knows how many bytes were written. A null buffer gives a null pointer, which the caller
// has to check for.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return buffer != nullptr ? static_cast<BufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    static_cast<BufferGLES*>(buffer)->EndWrite(bytesWritten);
    CountUpload(*buffer, bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Both registrations are dropped while the object is still alive: its ID is read from its own
    // description, and nothing may go on referring to it once it is deleted.
    UnlinkBuffer(buffer);
    m_Compute->UnregisterBuffer(buffer->GetDesc().bufferID);
    KESTU_DELETE(static_cast<BufferGLES*>(buffer), kMemGfxDevice);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr || name == nullptr)
        return;
    const GLuint glName = static_cast<BufferGLES*>(buffer)->GetGLName();
    // The length of -1 follows glObjectLabel's convention for a null-terminated string.
    if (glName != 0)
        m_Layer.ObjectLabel(kGlesLabelBuffer, glName, -1, name);
}

void* GfxDeviceGLES::GetNativeGfxBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // The GL name is an integer carried in the pointer's bits. It is no address and must not be
    // dereferenced, and a name of 0 comes out as null.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<BufferGLES*>(buffer)->GetGLName()));
}

void* GfxDeviceGLES::GetNativeGfxBufferObject(GfxBuffer* buffer)
{
    return GetNativeGfxBufferPointer(buffer);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations.GetVertexDeclaration(channels);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    return KESTU_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kDynamicVBOBufferPerChunk, 0, 0);
}

// ---- draws --------------------------------------------------------------------------------

void GfxDeviceGLES::RecordBufferUse(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount)
{
    if (indexBuffer != nullptr)
        static_cast<BufferGLES*>(indexBuffer)->RecordUse();
    for (int32_t i = 0; i < streamCount; ++i)
    {
        // Streams may lack a buffer and are then skipped. A buffer that feeds two streams is
        // recorded twice.
        if (streams[i].buffer != nullptr)
            static_cast<BufferGLES*>(streams[i].buffer)->RecordUse();
    }
    m_ConstantBuffers->RecordUse();
}

uint32_t GfxDeviceGLES::CurrentProgramChannels() const { return m_CurrentProgram != nullptr ? m_CurrentProgram->GetChannelMask() : 0u; }

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                                int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels)
{
    // Leaving here skips BeforeDrawCall as well, so pending targets and changed matrices stay
    // pending for the next draw.
    if (declaration == nullptr || rangeCount <= 0)
        return;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // Attributes go to the locations the current program bound its names
    // to, consecutive in the order of the channels it reads; a draw's own
    // channels may hold more (a mesh's normals under an unlit shader), which
    // must not shift the locations of those after them.
    (void)availableChannels;
    const uint32_t channels = CurrentProgramChannels();
    const uint32_t count = static_cast<uint32_t>(std::max(streamCount, 0));
    // With base-vertex draws, one binding that starts at vertex 0 serves all ranges, and each draw
    // call adds its own base. The binding gets the largest vertex count: ranges of 100 and 240
    // vertices give 240.
    if (gles.hasDrawBaseVertex)
    {
        uint32_t vertexCount = 0;
        for (int32_t i = 0; i < rangeCount; ++i)
            vertexCount = std::max(vertexCount, ranges[i].vertexCount);
        BindVertexAttributes(m_Layer, channels, *declaration, streams, 0, count, vertexCount, this);
    }
    BeforeDrawCall();

    const bool stereo = GetRenderState().singlePassStereo != 0;
    GfxDeviceStats& stats = GetFrameStats();
    int32_t previousBaseVertex = 0;
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        int32_t baseVertex = range.baseVertex;
        if (!gles.hasDrawBaseVertex)
        {
            // Without base-vertex draws the attributes start at the base vertex.
            if (i == 0 || range.baseVertex != previousBaseVertex)
                BindVertexAttributes(m_Layer, channels, *declaration, streams, static_cast<uint32_t>(std::max(range.baseVertex, 0)), count,
                                     range.vertexCount, this);
            // Neighbouring ranges with the same base share a binding: bases 0, 0, 300 bind for the
            // first and the third range.
            previousBaseVertex = range.baseVertex;
            // The attributes already start at the base, so passing it on would apply it twice:
            // with base 300, index 5 would fetch vertex 605 and not 305.
            baseVertex = 0;
        }
        CheckGeometryTopology(m_CurrentProgram, range.topology);
        // Desktop GL takes the point size from the shader only while this state is enabled. It is
        // switched off again after the draw so that it doesn't carry over to the next range.
        const bool pointSize = range.topology == kPrimitivePoints && gles.enableProgramPointSize;
        if (pointSize)
            m_Layer.Enable(kGlesProgramPointSize);
        int32_t instances = static_cast<int32_t>(range.instanceCount);
        // Single-pass stereo draws each instance once per eye. A plain draw has 0 instances and
        // becomes 2; 5 instances become 10.
        if (stereo)
            instances = instances == 0 ? 2 : instances * 2;
        if (indexBuffer != nullptr)
        {
            m_Layer.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
            // The start of an indexed range is a byte offset into the index buffer, whereas
            // firstVertex below counts vertices.
            m_Layer.DrawElements(static_cast<uint32_t>(range.topology), range.firstIndexByte, static_cast<int32_t>(range.indexCount), baseVertex,
                                 instances);
        }
        else
        {
            m_Layer.DrawArrays(static_cast<uint32_t>(range.topology), static_cast<int32_t>(range.firstVertex), static_cast<int32_t>(range.vertexCount),
                               instances);
        }
        if (pointSize)
            m_Layer.Disable(kGlesProgramPointSize);
        // The statistics count indices for indexed draws and vertices for the others. A plain
        // draw, with 0 instances, is counted as one instance.
        const uint32_t elements = indexBuffer != nullptr ? range.indexCount : range.vertexCount;
        stats.AddDrawCall(static_cast<GfxPrimitiveType>(range.topology), elements, range.vertexCount,
                          static_cast<uint32_t>(std::max(instances, 1)), i == 0);
    }
    RecordBufferUse(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration,
                                        GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels)
{
    // The arguments are in a buffer known to the compute side, so an ID it can't find means there
    // is nothing to draw from.
    if (declaration == nullptr || m_Compute->Find(argsBuffer) == nullptr)
        return;
    // The GPU reads the arguments itself, so earlier shader writes to them must become visible
    // first. The mask is set ahead of BeforeDrawCall, which issues the pending barriers.
    m_Barriers.SetMask(kGlesBarrierMaskIndirectDraw);
    const GLuint arguments = m_Compute->PrepareIndirectArguments(argsBuffer);
    // The vertex count is in the GPU's argument buffer and unknown here, so 0 is passed for it.
    if (GetGraphicsCaps().gles.hasDrawBaseVertex)
        BindVertexAttributes(m_Layer, CurrentProgramChannels(), *declaration, streams, 0, static_cast<uint32_t>(std::max(streamCount, 0)), 0,
                             this);
    (void)availableChannels;
    BeforeDrawCall();
    CheckGeometryTopology(m_CurrentProgram, topology);
    const bool pointSize = topology == kPrimitivePoints && GetGraphicsCaps().gles.enableProgramPointSize;
    if (pointSize)
        m_Layer.Enable(kGlesProgramPointSize);
    if (indexBuffer != nullptr)
    {
        m_Layer.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
        m_Layer.DrawElementsIndirect(static_cast<uint32_t>(topology), arguments, argsOffset);
    }
    else
    {
        m_Layer.DrawArraysIndirect(static_cast<uint32_t>(topology), arguments, argsOffset);
    }
    if (pointSize)
        m_Layer.Disable(kGlesProgramPointSize);
    RecordBufferUse(indexBuffer, streams, streamCount);
    AfterDrawCall();
}
