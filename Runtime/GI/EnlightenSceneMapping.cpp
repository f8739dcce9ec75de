/*
 * Holds the systems, renderers, atlases and terrain chunks of several loaded scenes in shared flat
 * arrays that refer to one another by index. AppendScene adds a scene at the end and rebases its
 * indices; RemoveSceneRange cuts a scene out and shifts the indices behind it. Both finish by
 * rebuilding m_RendererIndex, the sorted table behind the lookups by renderer, so other code that
 * changes m_Renderers must rebuild it as well. The remaining lookups scan linearly and return the
 * first match, or -1, null, false or a default hash if there is none.
 */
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

// Treats everything now in the mapping as one scene. A mapping without systems gets no range.
void EnlightenSceneMapping::ResetSceneRanges(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        AddSceneRange(sceneHandle, 0, GetSystemCount());
}

// Only records the range. Ranges must be added in system order, since RemoveSceneRange shifts the
// ranges stored after the removed one.
void EnlightenSceneMapping::AddSceneRange(int32_t sceneHandle, int32_t firstSystem, int32_t systemCount)
{
    m_SceneRanges.push_back(SceneRange{sceneHandle, firstSystem, systemCount});
}

void EnlightenSceneMapping::AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    // The bases must be read before anything is appended. With 4 systems and 2 atlases present,
    // the other mapping's system 1 on atlas 0 becomes system 5 on atlas 2.
    const uint32_t rendererBase = static_cast<uint32_t>(m_Renderers.size());
    const int32_t systemBase = GetSystemCount();
    const int32_t atlasBase = GetSystemAtlasCount();
    AddSceneRange(sceneHandle, systemBase, other.GetSystemCount());
    // The loops copy each element, so the rebasing leaves the other mapping unchanged.
    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId += systemBase;
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += rendererBase;
        system.atlasIndex += atlasBase;
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId += systemBase;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation terrain : other.m_TerrainChunks)
    {
        terrain.firstSystemId += systemBase;
        m_TerrainChunks.push_back(terrain);
    }
    RebuildRendererIndex();
}

namespace
{
template <class T>
void EraseRun(dynamic_array<T>& items, size_t first, size_t count)
{
    items.erase(items.begin() + first, items.begin() + first + count);
}

// Clamps [first, end) into [0, size): a mapping read from a file may name
// runs past its arrays.
void ClampRun(size_t size, size_t& first, size_t& end)
{
    // The end is clamped first so that the start can be held to it; the length then can't go below
    // zero. For size 10, [8, 14) becomes [8, 10) and [12, 15) becomes the empty [10, 10).
    end = std::min(end, size);
    first = std::min(first, end);
}
}  // namespace

// Works out the runs of systems, renderers and atlases that belong to the scene, erases them, then
// lowers every index that pointed behind them. The result tells the caller how the atlas indices
// after the removed run have moved.
LightmapIndexShift EnlightenSceneMapping::RemoveSceneRange(int32_t rangeIndex)
{
    if (rangeIndex < 0 || static_cast<size_t>(rangeIndex) >= m_SceneRanges.size())
        return LightmapIndexShift::NoShift();
    const SceneRange range = m_SceneRanges[rangeIndex];
    const bool wasLast = static_cast<size_t>(rangeIndex) + 1 == m_SceneRanges.size();
    // Negative starts and counts are raised to 0 before the cast, which would otherwise turn them
    // into huge sizes.
    size_t firstSystem = static_cast<size_t>(std::max(range.firstIndex, 0));
    size_t endSystem = firstSystem + static_cast<size_t>(std::max(range.count, 0));
    ClampRun(m_Systems.size(), firstSystem, endSystem);
    // With no systems there are no renderers or atlases to trace, so just the range record goes.
    if (firstSystem == endSystem)
    {
        EraseRun(m_SceneRanges, static_cast<size_t>(rangeIndex), 1);
        return LightmapIndexShift::NoShift();
    }
    const int32_t systemCount = static_cast<int32_t>(endSystem - firstSystem);

    // The renderer run spans from the first system's first renderer to the last system's last one,
    // which relies on renderers being stored in system order. If the first system starts at 6 and
    // the last at 9 with 2 renderers, the run is [6, 11).
    size_t firstRenderer = m_Systems[firstSystem].rendererIndex;
    size_t endRenderer = static_cast<size_t>(m_Systems[endSystem - 1].rendererIndex) + m_Systems[endSystem - 1].rendererSize;
    ClampRun(m_Renderers.size(), firstRenderer, endRenderer);
    int32_t firstAtlas = m_Systems[firstSystem].atlasIndex;
    int32_t lastAtlas = firstAtlas;
    // Systems need not be ordered by atlas, so all of them are scanned for the lowest and highest
    // index. Everything in between is removed, which requires a scene's atlases to be contiguous.
    for (size_t i = firstSystem; i < endSystem; ++i)
    {
        firstAtlas = std::min(firstAtlas, m_Systems[i].atlasIndex);
        lastAtlas = std::max(lastAtlas, m_Systems[i].atlasIndex);
    }
    size_t atlasBegin = static_cast<size_t>(std::max(firstAtlas, 0));
    size_t atlasEnd = static_cast<size_t>(std::max(lastAtlas + 1, 0));
    ClampRun(m_SystemAtlases.size(), atlasBegin, atlasEnd);
    const uint32_t rendererCount = static_cast<uint32_t>(endRenderer - firstRenderer);
    const int32_t atlasCount = static_cast<int32_t>(atlasEnd - atlasBegin);

    // Erasing starts only now, because the runs above were read from the systems about to go.
    EraseRun(m_Renderers, firstRenderer, endRenderer - firstRenderer);
    EraseRun(m_Systems, firstSystem, endSystem - firstSystem);
    EraseRun(m_SceneRanges, static_cast<size_t>(rangeIndex), 1);
    EraseRun(m_SystemAtlases, atlasBegin, atlasEnd - atlasBegin);

    // After the erase, the first surviving element behind the run sits where the run began, so
    // each shift loop starts at that position.
    for (size_t i = firstRenderer; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= systemCount;
    for (size_t i = firstSystem; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= rendererCount;
        m_Systems[i].atlasIndex -= atlasCount;
    }
    // rangeIndex now names the range that followed the removed one.
    for (size_t i = static_cast<size_t>(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].firstIndex -= systemCount;
    for (size_t i = atlasBegin; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= systemCount;

    // Terrains are compacted in place. If systems 3 to 5 go, a terrain starting at 2 stays, one
    // starting at 4 is dropped, and one starting at 7 moves to 4.
    const int32_t removedFrom = static_cast<int32_t>(firstSystem);
    size_t kept = 0;
    for (EnlightenTerrainChunksInformation terrain : m_TerrainChunks)
    {
        if (terrain.firstSystemId >= removedFrom && terrain.firstSystemId < removedFrom + systemCount)
            continue;
        if (terrain.firstSystemId >= removedFrom + systemCount)
            terrain.firstSystemId -= systemCount;
        m_TerrainChunks[kept++] = terrain;
    }
    m_TerrainChunks.erase(m_TerrainChunks.begin() + kept, m_TerrainChunks.end());
    RebuildRendererIndex();

    // No scene follows the last range, so no later atlas index has moved.
    if (wasLast)
        return LightmapIndexShift::NoShift();
    // Holds the first old index behind the run and the negative count. Removing atlases 2 and 3
    // gives 4 and -2, so old atlas 5 is now 3.
    return LightmapIndexShift{static_cast<uint32_t>(atlasEnd), -atlasCount};
}

// Builds a table of instance ID and array position, sorted by ID, for the binary search in
// FindRendererIndex. A renderer listed more than once is represented by its lowest position.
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
    // lower_bound returns the first entry not less than the ID, which may belong to another
    // renderer, hence the equality test.
    return at != m_RendererIndex.end() && at->renderer == renderer ? at->index : -1;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(InstanceID renderer) const
{
    const int32_t index = FindRendererIndex(renderer);
    // The bounds check covers a table that is out of step with m_Renderers.
    return index >= 0 && static_cast<size_t>(index) < m_Renderers.size() ? &m_Renderers[index] : nullptr;
}

Hash128 EnlightenSceneMapping::GetInputSystemHash(InstanceID renderer) const
{
    const EnlightenRendererInformation* information = GetRendererInformation(renderer);
    // systemId comes from stored data and is checked before use; an unknown renderer or system
    // gives a default hash.
    if (information == nullptr || information->systemId < 0 || information->systemId >= GetSystemCount())
        return Hash128();
    return m_Systems[information->systemId].inputSystemHash;
}

// Gives the first renderer of the system's run; the others follow it in m_Renderers, as many as
// GetSystemRendererCount says.
const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemRenderer(int32_t systemIndex) const
{
    if (systemIndex < 0 || systemIndex >= GetSystemCount())
        return nullptr;
    const uint32_t first = m_Systems[systemIndex].rendererIndex;
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

int32_t EnlightenSceneMapping::GetSystemRendererCount(int32_t systemIndex) const
{
    if (systemIndex < 0 || systemIndex >= GetSystemCount())
        return 0;
    // This is the recorded size, not compared with the length of m_Renderers.
    return static_cast<int32_t>(m_Systems[systemIndex].rendererSize);
}

int32_t EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    const int32_t index = FindSystemIndex(inputSystemHash);
    return index >= 0 ? &m_Systems[index] : nullptr;
}

// Accepts null so that the result of FindSystem can be passed straight in, as FindSystemAtlas
// does.
const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || system->atlasIndex >= GetSystemAtlasCount())
        return nullptr;
    return &m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindSystemAtlas(const Hash128& inputSystemHash) const
{
    return GetSystemAtlas(FindSystem(inputSystemHash));
}

// Entry i belongs to system i; systems sharing a hash produce repeated entries.
void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.clear();
    hashes.reserve(m_Systems.size());
    for (const EnlightenSystemInformation& system : m_Systems)
        hashes.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::GetProbeSetHashes(dynamic_array<Hash128>& hashes) const { hashes = m_Probesets; }

// A terrain is recognised by the renderer of its first chunk. The outputs are written only on
// success.
bool EnlightenSceneMapping::FindTerrainChunks(InstanceID renderer, int32_t& systemIndex, int32_t& numChunksInX, int32_t& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderer(terrain.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == renderer)
        {
            systemIndex = terrain.firstSystemId;
            numChunksInX = terrain.numChunksInX;
            numChunksInY = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::FindTerrainChunksByHash(int32_t& numChunksInX, int32_t& numChunksInY, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        // Only the first chunk's hash is compared, so the hash of a later chunk does not find its
        // terrain.
        if (terrain.firstSystemId >= 0 && terrain.firstSystemId < GetSystemCount() &&
            m_Systems[terrain.firstSystemId].inputSystemHash == inputSystemHash)
        {
            numChunksInX = terrain.numChunksInX;
            numChunksInY = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

// Finds the chunk of the renderer's terrain that has the given input hash, and gives its tile of
// the terrain as scale (x, y) and offset (z, w).
bool EnlightenSceneMapping::GetTerrainChunkLightmapST(InstanceID renderer, Vector4f& st, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderer(terrain.firstSystemId);
        const int32_t across = terrain.numChunksInX;
        const int32_t down = terrain.numChunksInY;
        if (first == nullptr || first->renderer.GetInstanceID() != renderer || across <= 0 || down <= 0)
            continue;
        // The product is taken in 64 bits, then limited to the systems that exist from the first
        // chunk on, so the loop can't index past m_Systems.
        const int64_t chunks = std::min<int64_t>(static_cast<int64_t>(across) * down, GetSystemCount() - terrain.firstSystemId);
        for (int32_t j = 0; j < chunks; ++j)
        {
            if (m_Systems[terrain.firstSystemId + j].inputSystemHash != inputSystemHash)
                continue;
            // Chunks are numbered row by row. On a 4 x 2 terrain, chunk 6 is column 2, row 1,
            // giving scale (0.25, 0.5) and offset (0.5, 0.5).
            st = Vector4f(1.0f / static_cast<float>(across), 1.0f / static_cast<float>(down), static_cast<float>(j % across) / static_cast<float>(across),
                          static_cast<float>(j / across) / static_cast<float>(down));
            return true;
        }
    }
    return false;
}

// Without an atlas transform the renderer's own scale and offset apply unchanged. Otherwise the
// result takes coordinates already transformed by the atlas, undoes that transform and applies the
// renderer's. The atlas scale must not be zero in x or y.
Vector4f EnlightenSceneMapping::GetDynamicLightmapST(const Vector4f* systemAtlasScaleOffset, const EnlightenRendererInformation& renderer)
{
    const Vector4f& st = renderer.dynamicLightmapSTInSystem;
    if (systemAtlasScaleOffset == nullptr)
        return st;
    const Vector4f& atlas = *systemAtlasScaleOffset;
    const float x = st.x / atlas.x;
    const float y = st.y / atlas.y;
    // Take st.x 0.5, st.z 0.25, atlas.x 0.25 and atlas.z 0.5: the scale is 2 and the offset 0.25 -
    // 0.5 * 2 = -0.75. Coordinate 1 is 0.75 after the atlas transform, and 0.75 * 2 - 0.75 = 0.75
    // equals 1 * 0.5 + 0.25.
    return Vector4f(x, y, st.z - atlas.z * x, st.w - atlas.w * y);
}
