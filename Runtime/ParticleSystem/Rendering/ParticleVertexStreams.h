#pragma once
#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/VertexChannels.h"

class MeshVertexFormat;

// The values a particle renderer hands its shader, one identifier each. A
// fixed stream has a vertex channel of its own; a packed one puts its floats,
// in list order, into a run of texture-coordinate channels.
enum ParticleVertexStream : uint8_t
{
    kParticleStreamPosition = 0,
    kParticleStreamNormal,
    kParticleStreamTangent,
    kParticleStreamColor,
    kParticleStreamUV0,
    kParticleStreamUV1,
    kParticleStreamUV2,
    kParticleStreamUV3,
    kParticleStreamSheetBlend,
    kParticleStreamSheetFrame,
    kParticleStreamCenter,
    kParticleStreamCornerIndex,
    kParticleStreamSize1,
    kParticleStreamSize2,
    kParticleStreamSize3,
    kParticleStreamRotation1,
    kParticleStreamRotation3,
    kParticleStreamSpin1,
    kParticleStreamSpin3,
    kParticleStreamVelocity,
    kParticleStreamSpeed,
    kParticleStreamAgeFraction,
    kParticleStreamInverseLifetime,
    kParticleStreamFixedRandom1,
    kParticleStreamFixedRandom2,
    kParticleStreamFixedRandom3,
    kParticleStreamFixedRandom4,
    kParticleStreamFrameRandom1,
    kParticleStreamFrameRandom2,
    kParticleStreamFrameRandom3,
    kParticleStreamFrameRandom4,
    kParticleStreamCustomA1,
    kParticleStreamCustomA2,
    kParticleStreamCustomA3,
    kParticleStreamCustomA4,
    kParticleStreamCustomB1,
    kParticleStreamCustomB2,
    kParticleStreamCustomB3,
    kParticleStreamCustomB4,
    kParticleStreamNoiseTotal1,
    kParticleStreamNoiseTotal2,
    kParticleStreamNoiseTotal3,
    kParticleStreamNoiseStep1,
    kParticleStreamNoiseStep2,
    kParticleStreamNoiseStep3,
    kParticleStreamEnd, // ends a list ("-")
};

// A stored list: at most 45 identifiers, then the end marker.
constexpr int kMaxParticleVertexStreams = 45;
constexpr int kParticleVertexStreamListBytes = kMaxParticleVertexStreams + 1;

// Floats a packed stream carries; 0 for the fixed streams and invalid ids.
int GetParticleStreamFloatCount(uint32_t stream);
bool IsFixedParticleStream(uint32_t stream);
// Entries before the end marker, at most 45.
int GetParticleStreamListLength(const uint8_t (&streams)[kParticleVertexStreamListBytes]);
// The list of a renderer that uses the render mode's own streams:
// Position, Normal, Color, UV0.
void SetDefaultParticleStreams(uint8_t (&streams)[kParticleVertexStreamListBytes]);
// Logs the error for an identifier past the end marker.
void ReportUnexpectedParticleStream(uint32_t stream);

// What the vertex layout of a mesh-particle renderer takes from its first
// mesh when it uses default streams.
struct ParticleMeshChannels
{
    bool present = false;
    uint32_t channelMask = 0;
};

// The vertex layout a renderer built from its stream list, cached until the
// list, the custom flag or (in mesh mode) the mesh changes. A vertex is the
// used channels in channel order: position, normal, colour, the packed area
// (texture coordinates), tangent.
struct ParticleVertexLayout
{
    ParticleVertexLayout() { std::memset(builtStreams, kParticleStreamEnd, sizeof(builtStreams)); }

    uint8_t builtStreams[kParticleVertexStreamListBytes];
    // Starts opposite to any renderer's use of default streams, so that the
    // first use builds.
    bool builtUseCustomStreams = true;
    bool needsNoiseSum = false;
    bool needsNoiseImpulse = false;
    uint32_t streamsHash = 0; // of the built list with custom streams, else 0
    uint16_t stride = 0;
    uint16_t packedBytes = 0;
    uint16_t uvStreamCount = 0;
    uint32_t channelMask = 0;
    VertexChannelsInfo channels = {};
    MeshVertexFormat* format = nullptr; // interned, not owned; null without a format manager
};

// Rebuilds the layout when the list or the flag changed (always in mesh
// mode with default streams) and answers whether it did. A custom list is
// repaired as it is copied, so that written vertices match the stride: a
// fixed stream named twice keeps its first entry, and a list without
// Position gets one in front (the last entry gives way when the list is full).
bool UpdateParticleVertexLayout(ParticleVertexLayout& layout, const uint8_t (&streams)[kParticleVertexStreamListBytes],
                                bool useCustomStreams, int renderMode, const ParticleMeshChannels& mesh);

// The random value in [0, 1] of a random stream's component for the 32-bit
// input (wrapping arithmetic).
float ParticleStreamRandom(uint32_t x);
constexpr uint32_t kParticleStreamRandomOffset = 0x3FB09A55u;
// Component k of FixedRandom, and of FrameRandom at the age percentage.
inline float ParticleFixedRandom(uint32_t seed, uint32_t k) { return ParticleStreamRandom(seed + kParticleStreamRandomOffset + k); }
float ParticleFrameRandom(uint32_t seed, float agePercent, uint32_t k);
