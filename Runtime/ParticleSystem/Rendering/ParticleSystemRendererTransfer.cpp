/*
 * Moves the renderer's settings through a transfer back end with one template that serves reading
 * and writing alike. The vertex stream list travels as a temporary array and, on reading, goes
 * back through SetVertexStreams. Blocks for older stored versions then adjust the values just
 * loaded, one of them expanding a bit mask into a stream list. Last, a changed render mode marks
 * the cached vertex layout stale, so that UpdateParticleVertexLayout builds it again.
 */
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/RendererTransfer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"

namespace
{
// The stream ids each bit of a former stream mask stood for, in bit order.
struct StreamMaskBit
{
    // Entries of ids in use. The unused ones are zero, which is also the id of Position, so a loop
    // must stop at count.
    uint8_t count;
    uint8_t ids[3];
};
constexpr StreamMaskBit kStreamMaskBits[] = {
    {1, {kParticleStreamPosition}},
    {1, {kParticleStreamNormal}},
    {1, {kParticleStreamTangent}},
    {1, {kParticleStreamColor}},
    {2, {kParticleStreamUV0, kParticleStreamUV1}},
    {3, {kParticleStreamUV1, kParticleStreamSheetBlend, kParticleStreamSheetFrame}},
    {2, {kParticleStreamCenter, kParticleStreamCornerIndex}},
    {2, {kParticleStreamSize3, kParticleStreamSize1}},
    {2, {kParticleStreamRotation3, kParticleStreamRotation1}},
    {2, {kParticleStreamVelocity, kParticleStreamCustomA1}},
    {2, {kParticleStreamAgeFraction, kParticleStreamInverseLifetime}},
    {1, {kParticleStreamCustomA4}},
    {1, {kParticleStreamCustomB4}},
    {2, {kParticleStreamFixedRandom3, kParticleStreamFrameRandom1}},
};
// A file without a mask had position, normal, colour and the two UV pairs.
constexpr int32_t kDefaultStreamMask = 27;

// Appends the ids of each set bit, lowest bit first, and returns how many were written without
// adding an end marker. Mask 27 is binary 11011, so bits 0, 1, 3 and 4 give Position, Normal,
// Color, UV0, UV1 and a count of 5. Even with every table bit set there are 23 ids, which fit the
// list; bits past the table are ignored.
int StreamsFromMask(uint32_t mask, uint8_t (&streams)[kParticleVertexStreamListBytes])
{
    int count = 0;
    for (size_t bit = 0; bit < sizeof(kStreamMaskBits) / sizeof(kStreamMaskBits[0]); ++bit)
        if (mask & (1u << bit))
            for (int i = 0; i < kStreamMaskBits[bit].count; ++i)
                streams[count++] = kStreamMaskBits[bit].ids[i];
    return count;
}
}

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    const bool reading = transfer.IsReading();
    // Kept from before the read so that the end of the method can tell whether the mode changed.
    const uint16_t renderModeBefore = m_RenderMode;
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_RenderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_UseCustomVertexStreams, "m_UseCustomVertexStreams", kMetaFlagRecorded0x800000);
    transfer.Align();

    // Starts as the current list, which an absent field leaves in place.
    dynamic_array<uint8_t> streams(kMemTempAlloc);
    // The length leaves out the end marker, so only real ids are stored.
    streams.assign(m_VertexStreams, m_VertexStreams + GetParticleStreamListLength(m_VertexStreams));
    transfer.Transfer(streams, "m_VertexStreams");
    transfer.Align();
    transfer.Align();
    // A longer stored list keeps its first 45 entries.
    if (reading)
        SetVertexStreams(streams.data(), static_cast<int>(streams.size()));

    static const char* const kMeshNames[kMeshSlots] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
    for (int slot = 0; slot < kMeshSlots; ++slot)
        transfer.Transfer(m_Meshes[slot], kMeshNames[slot]);

    // Has to follow the reads above, since it tests the loaded render mode and rescales the loaded
    // pivot: a stretch pivot of 0.5 becomes 0.25.
    if (reading && transfer.StoredVersionAtMost(3))
    {
        if (m_RenderMode == kParticleRenderModeMesh)
            m_RenderAlignment = kParticleAlignLocal;
        if (m_RenderMode == kParticleRenderModeStretch)
            m_Pivot = Vector3f(m_Pivot.x * 0.5f, m_Pivot.y * 0.5f, m_Pivot.z * 0.5f);
    }
    if (reading && transfer.StoredVersionAtMost(2))
    {
        // A file without the mask field leaves this default in place. The expanded list replaces
        // the one set from m_VertexStreams above.
        int32_t mask = kDefaultStreamMask;
        transfer.Transfer(mask, "m_VertexStreamMask");
        uint8_t fromMask[kParticleVertexStreamListBytes];
        SetVertexStreams(fromMask, StreamsFromMask(static_cast<uint32_t>(mask), fromMask));
        if (transfer.StoredVersionAtMost(1) && mask != kDefaultStreamMask)
            m_UseCustomVertexStreams = true;
    }
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");

    // A new render mode implies other default streams: the next use rebuilds.
    if (m_RenderMode != renderModeBefore)
        m_Layout.builtUseCustomStreams = !m_UseCustomVertexStreams;
}

KESTU_IMPLEMENT_TRANSFER(ParticleSystemRenderer)
