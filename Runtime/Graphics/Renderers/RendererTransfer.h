/*
 * Defines which fields are stored, under which names and in what order, with one template body
 * serving both reading and writing. Each component's Transfer runs its base's first and then adds
 * its own fields. Members that are not stored as they lie in memory pass through helpers: flag
 * bits through a byte, vectors and the batch range through wrappers holding a reference, and
 * instance IDs through temporary PPtrs. Names, order and Align calls together make up the stored
 * form, so changing one of them changes the data's layout.
 */
#pragma once
// The stored form of the renderer components: the fields every renderer
// shares, the mesh renderer's and the mesh filter's. Included by the
// sources that implement their transfers.
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/Material.h"

// The static-batch range as its own stored record.
struct StoredStaticBatchInfo
{
    DECLARE_SERIALIZE(StaticBatchInfo)
    StaticBatchInfo& info;
};

template <class TransferFunction>
void StoredStaticBatchInfo::Transfer(TransferFunction& transfer)
{
    // The wrapper's info is a reference, so a read lands directly in the renderer's own range and
    // needs no copy back.
    transfer.Transfer(info.firstSubMesh, "firstSubMesh");
    transfer.Transfer(info.subMeshCount, "subMeshCount");
}

// A four-float vector in its stored record.
struct StoredVector4
{
    DECLARE_SERIALIZE(Vector4f)
    Vector4f& value;
};

template <class TransferFunction>
void StoredVector4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.z, "z");
    transfer.Transfer(value.w, "w");
}

// A few bits of the flag word stored as one byte; a read keeps only the
// bits the field owns (an absent field leaves them as they were).
template <class TransferFunction>
void TransferRendererFlagBits(TransferFunction& transfer, uint32_t& flags, uint32_t mask, int shift, const char* name, TransferMetaFlags meta)
{
    // The field is shifted down to bit 0 first; a mask wider than eight bits would lose its upper
    // part in the cast.
    uint8_t value = static_cast<uint8_t>((flags & mask) >> shift);
    transfer.Transfer(value, name, meta);
    // With mask 0xC0 and shift 6, a stored 7 becomes 0x1C0 and is cut to 0xC0, so neighbouring
    // flags survive an oversized value. When writing, the flag word is left untouched.
    if constexpr (TransferFunction::IsReading())
        flags = (flags & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask);
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferMetaFlags kHiddenRecorded = static_cast<TransferMetaFlags>(kMetaFlagHidden | kMetaFlagRecorded0x800000);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagHidden);
    TransferRendererFlagBits(transfer, m_RendererFlags, kRendererCastShadowsMask, kRendererCastShadowsShift, "m_CastShadows", kMetaFlagNone);
    TransferRendererFlagBits(transfer, m_RendererFlags, kRendererReceiveShadowsBit, kRendererReceiveShadowsShift, "m_ReceiveShadows",
                             kMetaFlagRecorded0x100);
    TransferRendererFlagBits(transfer, m_RendererFlags, kRendererMotionVectorsMask, kRendererMotionVectorsShift, "m_MotionVectors", kMetaFlagNone);
    TransferRendererFlagBits(transfer, m_RendererFlags, kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, "m_LightProbeUsage",
                             kMetaFlagNone);
    TransferRendererFlagBits(transfer, m_RendererFlags, kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift,
                             "m_ReflectionProbeUsage", kMetaFlagNone);
    // Closes the run of byte-sized fields, the enabled flag and five flag-word fields, before the
    // lightmap indices.
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kHiddenRecorded);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", kHiddenRecorded);
    // A named local is needed because Transfer takes its value by reference; the data itself stays
    // in the member.
    StoredVector4 tilingOffset{m_LightmapTilingOffset};
    transfer.Transfer(tilingOffset, "m_LightmapTilingOffset", kHiddenRecorded);
    StoredVector4 tilingOffsetDynamic{m_LightmapTilingOffsetDynamic};
    transfer.Transfer(tilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", kHiddenRecorded);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Align();
    StoredStaticBatchInfo staticBatch{m_StaticBatchInfo};
    transfer.Transfer(staticBatch, "m_StaticBatchInfo", kMetaFlagHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaFlagHidden);
    // The member is a bare instance ID, so it travels as a PPtr to be stored as an object
    // reference. The PPtr is a local copy, which is why the ID must be assigned back afterwards,
    // or a read would be lost.
    PPtr<Transform> anchor(m_ProbeAnchor);
    transfer.Transfer(anchor, "m_ProbeAnchor");
    m_ProbeAnchor = anchor.GetInstanceID();
    // Same round trip as the probe anchor, with a game object as the referenced type.
    PPtr<GameObject> volumeOverride(m_LightProbeVolumeOverride);
    transfer.Transfer(volumeOverride, "m_LightProbeVolumeOverride");
    m_LightProbeVolumeOverride = volumeOverride.GetInstanceID();
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kHiddenRecorded);
    // Stored in the reverse of their order in memory.
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kMetaFlagHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaFlagHidden);
    transfer.Align();
}

template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Follows the shared renderer fields, which the base call has already transferred.
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kMetaFlagHidden);
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}
