#include "Runtime/GI/EnlightenSceneMapping.h"

#include <algorithm>

int32_t EnlightenSceneMapping::FindSceneRange(int32_t sceneHandle) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].sceneHandle == sceneHandle)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void EnlightenSceneMapping::ResetSceneRange(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        m_SceneRanges.push_back(SceneRange{sceneHandle, 0, GetSystemCount()});
}

void EnlightenSceneMapping::RebuildRendererIndex()
{
    m_RendererIndex.clear();
    m_RendererIndex.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.push_back(RendererIndexEntry{m_Renderers[i].renderer.GetInstanceID(), static_cast<int32_t>(i)});
    // Stable on equal IDs keeps the lowest index first, which unique keeps.
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(),
                     [](const RendererIndexEntry& a, const RendererIndexEntry& b) { return a.renderer < b.renderer; });
    auto end = std::unique(m_RendererIndex.begin(), m_RendererIndex.end(),
                           [](const RendererIndexEntry& a, const RendererIndexEntry& b) { return a.renderer == b.renderer; });
    m_RendererIndex.resize_uninitialized(static_cast<size_t>(end - m_RendererIndex.begin()));
}

int32_t EnlightenSceneMapping::FindRendererIndex(InstanceID renderer) const
{
    auto at = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), renderer,
                               [](const RendererIndexEntry& entry, InstanceID id) { return entry.renderer < id; });
    return at != m_RendererIndex.end() && at->renderer == renderer ? at->index : -1;
}
