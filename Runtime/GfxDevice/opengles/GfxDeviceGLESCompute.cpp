/*
 * Passes the device's compute calls on to the GlesCompute object in m_Compute and issues the draws
 * that set no vertex streams. The forwarding methods use m_Compute without a test, so it must
 * exist before the first of them runs, and results come back exactly as the component gives them.
 * The four draws go to m_Layer, bracketed by BeforeDrawCall and AfterDrawCall. The two indirect
 * ones also need the compute side: it must know the argument buffer, and it supplies the GL name
 * the draw reads from.
 */
#include "Runtime/GfxDevice/Programs/ComputeKernelResources.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"

// Compute buffers, random-write targets, compute programs and dispatches
// belong to the compute component; the device forwards to it. Draws without
// vertex buffers live here too: they exist for what compute wrote.

void* GfxDeviceGLES::GetNativeBufferPointer(ComputeBufferID buffer)
{
    return m_Compute->GetNativeBufferPointer(buffer);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    m_Compute->SetComputeBufferData(buffer, data, size, offset);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    m_Compute->GetComputeBufferData(buffer, destination, size, offset);
}

void GfxDeviceGLES::SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value)
{
    m_Compute->SetComputeBufferCounter(buffer, value);
}

void GfxDeviceGLES::CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    m_Compute->CopyComputeBuffer(source, destination, offset);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    m_Compute->SetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    m_Compute->SetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    m_Compute->ClearRandomWriteTargets();
}

bool GfxDeviceGLES::HasActiveRandomWriteTarget() const
{
    return m_Compute->HasActiveRandomWriteTarget();
}

ComputeProgramHandle* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    return m_Compute->CreateComputeProgram(code, codeSize);
}

// The handle is a reference to the caller's own pointer, so pass the variable that holds it and
// not a temporary copy.
void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle*& program)
{
    m_Compute->DestroyComputeProgram(program);
}

void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers, void* resources,
                                                   bool preResolved)
{
    // The casts from void* are unchecked: the caller must pass these three types in this order,
    // and a swapped pair would still compile. The argument called resources is read as
    // ComputeKernelUniforms.
    m_Compute->ResolveComputeProgramResources(program, static_cast<ComputeKernelResources*>(kernel),
                                              static_cast<ComputeConstantBufferDescs*>(constantBuffers), static_cast<ComputeKernelUniforms*>(resources),
                                              preResolved);
}

void GfxDeviceGLES::CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers)
{
    m_Compute->CreateComputeConstantBuffers(count, sizes, buffers);
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers)
{
    m_Compute->DestroyComputeConstantBuffers(count, buffers);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data)
{
    m_Compute->SetComputeUniform(program, uniform, size, data);
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                                 const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints)
{
    // The handle array is const here, unlike in the create and destroy calls, so an update cannot
    // replace a handle in it.
    m_Compute->UpdateComputeConstantBuffers(count, buffers, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
}

void GfxDeviceGLES::UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints,
                                           const uint32_t* textureSamplers, uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount,
                                           const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters,
                                           uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t* uavMips,
                                           const uint32_t* uavFlags, const uint64_t* uavCounters)
{
    // Neighbouring arguments share types, such as uavMips and uavFlags, so a change of order here
    // would not be caught by the compiler.
    m_Compute->UpdateComputeResources(textureCount, textures, textureBindPoints, textureSamplers, samplerCount, samplers, bufferCount, buffers,
                                      bufferBindPoints, bufferCounters, uavCount, uavTextures, uavBindPoints, uavMips, uavFlags, uavCounters);
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ)
{
    m_Compute->DispatchComputeProgram(program, threadGroupsX, threadGroupsY, threadGroupsZ);
}

void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    m_Compute->DispatchComputeProgramIndirect(program, argsBuffer, argsOffset);
}

// ---- draws without vertex buffers ---------------------------------------------------------------

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount)
{
    BeforeDrawCall();
    // With no vertex stream set, the shader has to build its vertices itself, for example from the
    // vertex index.
    m_Layer.DrawArrays(static_cast<uint32_t>(topology), 0, vertexCount, instanceCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    // An unknown argument buffer drops the draw before the barrier mask or any draw state is
    // touched.
    if (m_Compute->Find(argsBuffer) == nullptr)
        return;
    // A shader may have written the arguments, and GL guarantees an indirect draw sees such writes
    // only after a command barrier. The mask is therefore set before the arguments are prepared
    // and the draw is set up.
    m_Barriers.SetMask(kGlesBarrierMaskIndirectDraw);
    const GLuint arguments = m_Compute->PrepareIndirectArguments(argsBuffer);
    BeforeDrawCall();
    m_Layer.DrawArraysIndirect(static_cast<uint32_t>(topology), arguments, argsOffset);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                            uint32_t firstIndex)
{
    if (indexBuffer == nullptr)
        return;
    BeforeDrawCall();
    // GL keeps the element array binding in the current vertex array object, so the index buffer
    // is bound after BeforeDrawCall; a vertex array switched in later would bring its own binding.
    // The cast requires a buffer that really is a BufferGLES.
    m_Layer.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    // Indices are 16 bits wide, so the start becomes a byte offset: firstIndex 300 gives 600.
    // Widening before the multiplication keeps a large start from wrapping where size_t has 32
    // bits.
    m_Layer.DrawElements(static_cast<uint32_t>(topology), static_cast<uint64_t>(firstIndex) * sizeof(uint16_t), indexCount, 0, instanceCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    // Both buffers are checked before anything changes, so a refused draw leaves the barrier mask
    // as it was.
    if (indexBuffer == nullptr || m_Compute->Find(argsBuffer) == nullptr)
        return;
    m_Barriers.SetMask(kGlesBarrierMaskIndirectDraw);
    const GLuint arguments = m_Compute->PrepareIndirectArguments(argsBuffer);
    BeforeDrawCall();
    m_Layer.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    // Index count, instance count and first index come from the record in the argument buffer,
    // which is why this method takes none of them.
    m_Layer.DrawElementsIndirect(static_cast<uint32_t>(topology), arguments, argsOffset);
    AfterDrawCall();
}
