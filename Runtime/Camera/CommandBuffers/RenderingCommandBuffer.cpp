/*
 * Stores recorded commands as raw bytes, together with the objects they need. Property sheets are
 * reached by index and last until Clear; temporaries and kept materials last until EndFrame. The
 * two resets are independent: Clear leaves the temporaries and materials, and EndFrame leaves the
 * stream and its sheets.
 */
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

#include <cstring>

#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"

RenderingCommandBuffer::RenderingCommandBuffer(MemoryLabel label)
    : ThreadSharedObject(label), ownTempTargets(label), m_Stream(label), m_PropertySheets(label), m_KeptMaterials(label)
{
}

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other, MemoryLabel label)
    : ThreadSharedObject(label), ownTempTargets(label), m_Stream(label), m_PropertySheets(label), m_KeptMaterials(label)
{
    m_Stream.assign(other.m_Stream.begin(), other.m_Stream.end());
    m_RenderNodeCount = other.m_RenderNodeCount;
    // Null sheets are copied too, so that each index means the same sheet in the copy.
    for (ShaderPropertySheet* sheet : other.m_PropertySheets)
        AddPropertySheet(sheet);
    ownTempTargets.assign(other.ownTempTargets.begin(), other.ownTempTargets.end());
    for (SharedMaterialData* material : other.m_KeptMaterials)
    {
        // Both buffers release their own lists, so the copy needs a reference of its own.
        material->Retain();
        m_KeptMaterials.push_back(material);
    }
    m_Name = other.m_Name;
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    Clear();
    // Clear leaves the kept materials alone, so they are released separately.
    for (SharedMaterialData* material : m_KeptMaterials)
        material->Release();
}

void RenderingCommandBuffer::Clear()
{
    m_Stream.clear();
    m_RenderNodeCount = 0;
    for (ShaderPropertySheet* sheet : m_PropertySheets)
    {
        if (sheet != nullptr)
            sheet->Release();
    }
    m_PropertySheets.clear();
}

void RenderingCommandBuffer::EndFrame()
{
    if (RenderTexturePool* pool = GetRenderTexturePool())
    {
        for (const CommandBufferTempTarget& target : ownTempTargets)
        {
            if (target.texture != nullptr)
                pool->ReleaseTempBuffer(target.texture);
        }
    }
    ownTempTargets.clear();
    activeTempTargets = nullptr;
    for (SharedMaterialData* material : m_KeptMaterials)
        material->Release();
    m_KeptMaterials.clear();
}

void RenderingCommandBuffer::KeepMaterial(SharedMaterialData* material)
{
    // A material kept twice is listed and released twice, matching the two references handed in.
    if (material != nullptr)
        m_KeptMaterials.push_back(material);
}

// May move the stream, so a pointer from GetStreamData does not outlast an append.
void RenderingCommandBuffer::AppendBytes(const void* data, size_t size)
{
    // A stream written whole gets exactly its size, so that a read past its
    // end leaves the allocation.
    size_t offset = m_Stream.size();
    m_Stream.resize_uninitialized(offset + size, offset == 0);
    std::memcpy(m_Stream.data() + offset, data, size);
}

int32_t RenderingCommandBuffer::AddPropertySheet(ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->Retain();
    // Sheets are not looked up first: adding one again gives a new index and another reference.
    // Null takes a slot as well, so after one null the next sheet gets index 1.
    m_PropertySheets.push_back(sheet);
    return static_cast<int32_t>(m_PropertySheets.size()) - 1;
}

ShaderPropertySheet* RenderingCommandBuffer::GetPropertySheet(int32_t index) const
{
    // An index out of range answers null, the same as a slot that holds null.
    if (index < 0 || static_cast<size_t>(index) >= m_PropertySheets.size())
        return nullptr;
    return m_PropertySheets[index];
}
