#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Containers/LabelledAllocator.h"

namespace
{
// Layouts order by their 32 bytes.
struct ChannelLayoutLess
{
    bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const
    {
        return std::memcmp(&a, &b, sizeof(VertexChannelsInfo)) < 0;
    }
};
using LayoutMap = std::map<VertexChannelsInfo, VertexDeclaration*, ChannelLayoutLess,
                           LabelledAllocator<std::pair<const VertexChannelsInfo, VertexDeclaration*>>>;
} // namespace

struct VertexDeclarationCache::DeclarationMap
{
    LayoutMap map{ChannelLayoutLess(), LabelledAllocator<std::pair<const VertexChannelsInfo, VertexDeclaration*>>(kMemVertexData)};
};

VertexDeclarationCache::VertexDeclarationCache()
    : m_ReadMap(KESTU_NEW(DeclarationMap, kMemVertexData)()), m_WriteMap(KESTU_NEW(DeclarationMap, kMemVertexData)())
{
}

VertexDeclarationCache::~VertexDeclarationCache()
{
    KESTU_DELETE(m_ReadMap, kMemVertexData);
    KESTU_DELETE(m_WriteMap, kMemVertexData);
}

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    const auto read = m_ReadMap->map.find(channels);
    if (read != m_ReadMap->map.end())
        return read->second;
    Mutex::AutoLock lock(m_Mutex);
    const auto written = m_WriteMap->map.find(channels);
    if (written != m_WriteMap->map.end())
        return written->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(channels);
    m_WriteMap->map.emplace(channels, declaration);
    return declaration;
}

void VertexDeclarationCache::MergeWriteMap()
{
    Mutex::AutoLock lock(m_Mutex);
    // A key already in the read map keeps its entry.
    m_ReadMap->map.insert(m_WriteMap->map.begin(), m_WriteMap->map.end());
    m_WriteMap->map.clear();
}

void VertexDeclarationCache::Clear()
{
    MergeWriteMap();
    for (auto& entry : m_ReadMap->map)
        DestroyVertexDeclaration(entry.second);
    m_ReadMap->map.clear();
}

size_t VertexDeclarationCache::GetReadMapSize() const
{
    return m_ReadMap->map.size();
}

size_t VertexDeclarationCache::GetWriteMapSize() const
{
    return m_WriteMap->map.size();
}
