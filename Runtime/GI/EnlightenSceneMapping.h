#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GI/LightmapData.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsHash128.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// One renderer's place in the GI kit's output.
struct EnlightenRendererInformation
{
    DECLARE_SERIALIZE(EnlightenRendererInformation)

    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);  // scale x, y; offset z, w
    int32_t systemId = -1;                                                 // index into m_Systems
    Hash128 instanceHash;
};

struct EnlightenSystemInformation
{
    DECLARE_SERIALIZE(EnlightenSystemInformation)

    uint32_t rendererIndex = 0;  // first of the system's renderers in m_Renderers
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;      // into m_SystemAtlases
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
};

struct EnlightenSystemAtlasInformation
{
    DECLARE_SERIALIZE(EnlightenSystemAtlasInformation)

    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;
};

// A terrain split into numChunksInX by numChunksInY chunks owns that many
// consecutive systems from firstSystemId.
struct EnlightenTerrainChunksInformation
{
    DECLARE_SERIALIZE(EnlightenTerrainChunksInformation)

    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;
};

// The table that ties renderers to the GI kit's systems, probe sets, system
// atlases and terrain chunks. Main thread.
class EnlightenSceneMapping
{
public:
    DECLARE_SERIALIZE(EnlightenSceneMapping)

    // A renderer's instance ID and its entry in m_Renderers.
    struct RendererIndexEntry
    {
        InstanceID renderer;
        int32_t index;
    };

    int32_t GetSystemCount() const { return static_cast<int32_t>(m_Systems.size()); }
    int32_t GetSystemAtlasCount() const { return static_cast<int32_t>(m_SystemAtlases.size()); }

    // Scene ranges: which run of m_Systems came from which loaded scene.
    // The index of the scene's range, -1 when it has none.
    int32_t FindSceneRange(int32_t sceneHandle) const;
    // The systems all belong to the scene: one range over them, none when
    // there are no systems.
    void ResetSceneRanges(int32_t sceneHandle);
    void AddSceneRange(int32_t sceneHandle, int32_t firstSystem, int32_t systemCount);
    // Appends an additively loaded scene's mapping after this one's, its
    // indices moved past ours; probe sets stay ours alone.
    void AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Cuts a scene's systems, their renderers and atlases out and moves every
    // index behind them down. The result is the shift of the renderers'
    // real-time lightmap indices (into the atlases); none when the range was
    // the last one or held no systems.
    LightmapIndexShift RemoveSceneRange(int32_t rangeIndex);

    // Sorted by instance ID; of several entries naming one renderer only the
    // lowest index stays.
    void RebuildRendererIndex();
    // The entry in m_Renderers of the renderer, -1 when it has none.
    int32_t FindRendererIndex(InstanceID renderer) const;

    // Look-ups of the GI runtime; null, -1, false or zero hashes when absent.
    const EnlightenRendererInformation* GetRendererInformation(InstanceID renderer) const;
    Hash128 GetInputSystemHash(InstanceID renderer) const;
    // The system's first renderer and its count of renderers.
    const EnlightenRendererInformation* GetSystemRenderer(int32_t systemIndex) const;
    int32_t GetSystemRendererCount(int32_t systemIndex) const;
    int32_t FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindSystemAtlas(const Hash128& inputSystemHash) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const;
    void GetProbeSetHashes(dynamic_array<Hash128>& hashes) const;
    // The terrain whose first chunk's first renderer is the renderer.
    bool FindTerrainChunks(InstanceID renderer, int32_t& systemIndex, int32_t& numChunksInX, int32_t& numChunksInY) const;
    bool FindTerrainChunksByHash(int32_t& numChunksInX, int32_t& numChunksInY, const Hash128& inputSystemHash) const;
    // The scale and offset of the chunk with that input hash inside a
    // terrain of the renderer's.
    bool GetTerrainChunkLightmapST(InstanceID renderer, Vector4f& st, const Hash128& inputSystemHash) const;
    // The renderer's scale and offset inside its system taken into the
    // atlas, given the system's scale and offset in the atlas as the GI
    // runtime answers them (null when it has no system or cannot answer).
    static Vector4f GetDynamicLightmapST(const Vector4f* systemAtlasScaleOffset, const EnlightenRendererInformation& renderer);

    const dynamic_array<SceneRange>& GetSystemSceneRanges() const { return m_SceneRanges; }
    const dynamic_array<RendererIndexEntry>& GetRendererIndex() const { return m_RendererIndex; }

    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemGI};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemGI};
    dynamic_array<Hash128> m_Probesets{kMemGI};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemGI};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemGI};

private:
    dynamic_array<SceneRange> m_SceneRanges{kMemGI};  // over m_Systems; not stored
    dynamic_array<RendererIndexEntry> m_RendererIndex{kMemGI};  // not stored
};

template <class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template <class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

// Readers rebuild the renderer index once the whole settings object is read.
template <class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Align();
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Align();
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Align();
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Align();
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    transfer.Align();
}
