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

    // The index of the scene's system range, -1 when it has none.
    int32_t FindSceneRange(int32_t sceneHandle) const;
    // The systems all belong to the scene: one range over them, none when
    // there are no systems.
    void ResetSceneRange(int32_t sceneHandle);
    // Sorted by instance ID; of several entries naming one renderer only the
    // lowest index stays.
    void RebuildRendererIndex();
    // The entry in m_Renderers of the renderer, -1 when it has none.
    int32_t FindRendererIndex(InstanceID renderer) const;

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
