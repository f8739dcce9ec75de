/*
 * Turns a particle renderer's list of stream ids into a vertex layout: stride, channel formats and
 * the flags that say which noise values are needed. UpdateParticleVertexLayout first decides
 * whether the cached layout still holds, then picks or repairs a list and walks it once, giving
 * fixed streams their own channels and packing the other floats into texture-coordinate channels.
 * The per-stream float table drives that packing, so it has to stay in step with the order of the
 * stream enum. The random functions at the end are stateless and depend on their inputs alone.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"

#include <cstring>

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"

namespace
{
// Floats per packed stream, by identifier; fixed streams hold 0.
constexpr uint8_t kStreamFloats[kMaxParticleVertexStreams] = {
    0, 0, 0, 0,             // position, normal, tangent, colour
    2, 2, 2, 2,             // UV0..UV3
    1, 1,                   // sheet blend, sheet frame
    3, 1,                   // centre, corner index
    1, 2, 3,                // size 1..3
    1, 3, 1, 3,             // rotation 1, 3, spin 1, 3
    3, 1,                   // velocity, speed
    1, 1,                   // age fraction, inverse lifetime
    1, 2, 3, 4, 1, 2, 3, 4, // fixed random, frame random
    1, 2, 3, 4, 1, 2, 3, 4, // custom A, custom B
    1, 2, 3, 1, 2, 3,       // noise total, noise step
};

// Copies the list, keeping the first entry of each fixed stream and putting
// Position first when the list has none.
void CopyRepairedStreams(const uint8_t (&streams)[kParticleVertexStreamListBytes], uint8_t (&built)[kParticleVertexStreamListBytes])
{
    // As an example, Color, UV0, Color becomes Position, Color, UV0. Packed streams may repeat,
    // since each copy takes floats of its own.
    const int length = GetParticleStreamListLength(streams);
    bool seenFixed[4] = {false, false, false, false};
    bool hasPosition = false;
    // The whole list is searched before copying, so a Position found later keeps its place and
    // only a missing one is put in front.
    for (int i = 0; i < length; ++i)
        hasPosition |= streams[i] == kParticleStreamPosition;
    int count = 0;
    if (!hasPosition)
    {
        built[count++] = kParticleStreamPosition;
        seenFixed[kParticleStreamPosition] = true;
    }
    for (int i = 0; i < length && count < kMaxParticleVertexStreams; ++i)
    {
        const uint8_t id = streams[i];
        if (IsFixedParticleStream(id))
        {
            // A second copy would add to the stride again although its channel exists only once.
            if (seenFixed[id])
                continue;
            seenFixed[id] = true;
        }
        built[count++] = id;
    }
    // At most 45 ids were written, so at least one end marker follows. Filling the whole tail also
    // lets equal lists compare and hash equal byte for byte.
    std::memset(built + count, kParticleStreamEnd, kParticleVertexStreamListBytes - count);
}

// Position and Color are always present, while Normal and Tangent appear only if the mesh has
// them. The mesh's UVs are not listed here; UpdateParticleVertexLayout adds them to the stride
// itself.
void DefaultMeshStreams(const ParticleMeshChannels& mesh, uint8_t (&built)[kParticleVertexStreamListBytes])
{
    int count = 0;
    built[count++] = kParticleStreamPosition;
    if (mesh.channelMask & kShaderChannelMaskNormal)
        built[count++] = kParticleStreamNormal;
    built[count++] = kParticleStreamColor;
    if (mesh.channelMask & kShaderChannelMaskTangent)
        built[count++] = kParticleStreamTangent;
    std::memset(built + count, kParticleStreamEnd, kParticleVertexStreamListBytes - count);
}
}

// The bound keeps the end marker and larger ids from reading past the table.
int GetParticleStreamFloatCount(uint32_t stream)
{
    return stream < kMaxParticleVertexStreams ? kStreamFloats[stream] : 0;
}

// Relies on the four fixed streams being the first ids of the enum, as does the four-entry
// seenFixed array above.
bool IsFixedParticleStream(uint32_t stream)
{
    return stream <= kParticleStreamColor;
}

// Stops at 45 even if no end marker is found, so a full list never reads beyond its array.
int GetParticleStreamListLength(const uint8_t (&streams)[kParticleVertexStreamListBytes])
{
    int length = 0;
    while (length < kMaxParticleVertexStreams && streams[length] != kParticleStreamEnd)
        ++length;
    return length;
}

void SetDefaultParticleStreams(uint8_t (&streams)[kParticleVertexStreamListBytes])
{
    std::memset(streams, kParticleStreamEnd, sizeof(streams));
    streams[0] = kParticleStreamPosition;
    streams[1] = kParticleStreamNormal;
    streams[2] = kParticleStreamColor;
    streams[3] = kParticleStreamUV0;
}

void ReportUnexpectedParticleStream(uint32_t stream)
{
    ErrorString(Format("Unexpected Particle System vertex stream (%d)", static_cast<int>(stream)));
}

bool UpdateParticleVertexLayout(ParticleVertexLayout& layout, const uint8_t (&streams)[kParticleVertexStreamListBytes],
                                bool useCustomStreams, int renderMode, const ParticleMeshChannels& mesh)
{
    const bool meshMode = renderMode == kParticleRenderModeMesh;
    const bool flagChanged = layout.builtUseCustomStreams != useCustomStreams;
    // The built list of a custom layout is the repaired copy: compare with
    // what the stored list repairs to.
    uint8_t candidate[kParticleVertexStreamListBytes];
    if (useCustomStreams)
        CopyRepairedStreams(streams, candidate);
    // With default streams outside mesh mode only a flag change leads to a rebuild; a new render
    // mode alone goes unnoticed. Code that changes the mode therefore has to force it, as the
    // renderer's Transfer does by storing the opposite flag. Mesh mode with default streams
    // rebuilds each time because the mesh's channels are not compared.
    const bool rebuild = useCustomStreams ? flagChanged || std::memcmp(candidate, layout.builtStreams, sizeof(candidate)) != 0
                                          : meshMode || flagChanged;
    if (!rebuild)
        return false;

    layout.builtUseCustomStreams = useCustomStreams;
    // The loop below only counts up or sets these, so values from the previous build must be
    // cleared first.
    layout.stride = 0;
    layout.packedBytes = 0;
    layout.uvStreamCount = 0;
    layout.needsNoiseSum = false;
    layout.needsNoiseImpulse = false;
    // A custom list wins over the render mode. Mesh mode without a mesh falls back to the repaired
    // stored list even though custom streams are off.
    if (useCustomStreams)
        std::memcpy(layout.builtStreams, candidate, sizeof(candidate));
    else if (!meshMode)
        SetDefaultParticleStreams(layout.builtStreams);
    else if (mesh.present)
        DefaultMeshStreams(mesh, layout.builtStreams);
    else
        CopyRepairedStreams(streams, layout.builtStreams);

    VertexChannelFormat formats[kShaderChannelCount] = {};
    uint32_t mask = 0;
    int stride = 0;
    int packedBytes = 0;
    // open counts the floats in the channel being filled, 0 to 3, and closed the channels already
    // full.
    int open = 0;
    int closed = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && layout.builtStreams[i] != kParticleStreamEnd; ++i)
    {
        const uint32_t id = layout.builtStreams[i];
        // The continue in each fixed case goes straight to the next stream, so only packed streams
        // reach the float counting below.
        switch (id)
        {
        case kParticleStreamPosition:
            stride += 12;
            mask |= kShaderChannelMaskVertex;
            formats[kShaderChannelVertex] = {kVertexFormatFloat, 3};
            continue;
        case kParticleStreamNormal:
            stride += 12;
            mask |= kShaderChannelMaskNormal;
            formats[kShaderChannelNormal] = {kVertexFormatFloat, 3};
            continue;
        case kParticleStreamTangent:
            stride += 16;
            mask |= kShaderChannelMaskTangent;
            formats[kShaderChannelTangent] = {kVertexFormatFloat, 4};
            continue;
        case kParticleStreamColor:
            stride += 4;
            mask |= kShaderChannelMaskColor;
            formats[kShaderChannelColor] = {kVertexFormatColor, 4};
            continue;
        default:
            break;
        }
        const int floats = GetParticleStreamFloatCount(id);
        // Every packed id has at least one float, so a zero here means an id beyond the end
        // marker. It is logged and adds nothing to the layout.
        if (floats == 0)
        {
            ReportUnexpectedParticleStream(id);
            continue;
        }
        packedBytes += 4 * floats;
        if (id >= kParticleStreamUV0 && id <= kParticleStreamUV3)
            ++layout.uvStreamCount;
        if (id >= kParticleStreamNoiseTotal1 && id <= kParticleStreamNoiseTotal3)
            layout.needsNoiseSum = true;
        if (id >= kParticleStreamNoiseStep1 && id <= kParticleStreamNoiseStep3)
            layout.needsNoiseImpulse = true;
        // A stream may straddle two channels: whatever completes a channel
        // closes it with four floats and the rest opens the next one.
        if (open + floats < 4)
            open += floats;
        else
        {
            // UV0 followed by Center holds 2 + 3 floats: the first channel closes with four and
            // one float opens the next. A stream has at most four floats and open is at most 3, so
            // a single stream never closes two channels. The index stops at the fourth
            // texture-coordinate channel.
            const int channel = kShaderChannelTexCoord0 + (closed < 3 ? closed : 3);
            formats[channel] = {kVertexFormatFloat, 4};
            mask |= 1u << channel;
            ++closed;
            open = open + floats - 4;
        }
    }
    // The last, partly filled channel gets just the floats it holds. If the floats ended exactly
    // on a channel boundary, open is 0 and no channel is added.
    if (open > 0)
    {
        const int channel = kShaderChannelTexCoord0 + (closed < 3 ? closed : 3);
        formats[channel] = {kVertexFormatFloat, static_cast<uint8_t>(open)};
        mask |= 1u << channel;
    }
    // Position, Normal, Color and UV0 come to 12 + 12 + 4 + 8 = 36 bytes.
    stride += packedBytes;

    if (meshMode && !useCustomStreams && mesh.present)
    {
        // The count runs up to the highest UV channel of the mesh, so gaps are included: a mesh
        // with only the first and third counts 3.
        int uvCount = layout.uvStreamCount;
        for (int uv = 0; uv < 4; ++uv)
            if (mesh.channelMask & (1u << (kShaderChannelTexCoord0 + uv)))
                uvCount = uvCount > uv + 1 ? uvCount : uv + 1;
        layout.uvStreamCount = static_cast<uint16_t>(uvCount);
        // Three UV channels take 24 bytes plus 8 for the wider second one, which matches the 2 + 4
        // + 2 floats set below. packedBytes is not raised, so it does not cover these UVs.
        stride += 8 * uvCount + (uvCount >= 2 ? 8 : 0);
        // The second UV pair carries the next sheet frame's UVs beside the
        // mesh's own, so its channel has four floats.
        for (int uv = 0; uv < uvCount; ++uv)
        {
            formats[kShaderChannelTexCoord0 + uv] = {kVertexFormatFloat, static_cast<uint8_t>(uv == 1 ? 4 : 2)};
            mask |= 1u << (kShaderChannelTexCoord0 + uv);
        }
    }

    layout.stride = static_cast<uint16_t>(stride);
    layout.packedBytes = static_cast<uint16_t>(packedBytes);
    layout.channelMask = mask;
    layout.channels = {};
    MakeChannelLayoutFromMask(mask, formats, layout.channels);
    MeshVertexFormatManager* manager = GetMeshVertexFormatManagerPtr();
    layout.format = manager ? manager->GetFormat(layout.channels) : nullptr;
    // Hashes the full array, end markers included, which works because the repaired copy fills its
    // tail.
    layout.streamsHash = useCustomStreams ? XXHash32(layout.builtStreams, kParticleVertexStreamListBytes, kStringHashSeed) : 0;
    return true;
}

// A xorshift-style mix of the input with a multiplied copy of itself. Only the low 23 bits are
// kept, and y >> 19 has just 13 bits, so r never exceeds 8388607 and the result never exceeds 1.
// Equal inputs give equal values.
float ParticleStreamRandom(uint32_t x)
{
    const uint32_t y = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = x ^ (x << 11);
    const uint32_t r = ((y ^ t ^ (t >> 8)) & 0x7FFFFFu) ^ (y >> 19);
    return static_cast<float>(r) * (1.0f / 8388607.0f);
}

float ParticleFrameRandom(uint32_t seed, float agePercent, uint32_t k)
{
    // An age of 50 percent becomes 5000000, so small steps in age already change the input. Going
    // through a 64-bit integer lets a value outside the 32-bit range wrap. At age 0 the result
    // equals ParticleFixedRandom for the same seed and component.
    const uint32_t age = static_cast<uint32_t>(static_cast<int64_t>(agePercent * 100000.0f));
    return ParticleStreamRandom(seed + age + kParticleStreamRandomOffset + k);
}
