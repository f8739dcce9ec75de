#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"

struct ParticleSortPair;

// Bits of the packed sheet word.
constexpr uint32_t kParticleSheetTilesXMask = 0xFFFu;
constexpr uint32_t kParticleSheetWriteUV0 = 1u << 24;  // sheet UVs into the first UV set
constexpr uint32_t kParticleSheetWriteUV1 = 1u << 25;  // next-frame UVs into the second
constexpr uint32_t kParticleSheetFrames = 1u << 30;    // per-particle frames present
constexpr uint32_t kParticleSheetRandomFlip = 1u << 31;

// On-screen size limits as world sizes at a view depth d: the larger half
// extent is at least (minConstant + minFactor d) / 2 and at most
// (maxConstant + maxFactor d) / 2; a negative limit collapses the particle
// (minimum) or does not bite (maximum).
struct ParticleSizeLimits
{
    float minConstant = 0.0f;
    float minFactor = 0.0f;
    float maxConstant = 0.0f;
    float maxFactor = 0.0f;
};

// One sprite of the texture-sheet module: its UV rectangle, pivot offset (in
// units of the sprite-scaled size) and size factors; 32 bytes.
struct ParticleSheetSprite
{
    float uMin, vMin, uMax, vMax;
    float pivotX, pivotY;
    float sizeX, sizeY;
};
static_assert(sizeof(ParticleSheetSprite) == 32, "sprite entries are 32 bytes");

// What the texture-sheet module hands the generators.
struct ParticleSheetState
{
    int32_t mode = 0; // 1: sprites
    float flipU = 0.0f;
    float flipV = 0.0f;
    const ParticleSheetSprite* sprites = nullptr;
    int32_t spriteCount = 0;
};

// Everything one geometry request (one renderer seen by one camera) reads,
// prepared on the main thread and read-only while the job runs.
struct ParticleGeometryJobData
{
    Matrix4x4f viewMatrix;
    Matrix4x4f inverseViewMatrix; // camera to world
    Matrix4x4f modelMatrix;       // particle space to vertex space
    Matrix4x4f modelViewMatrix;   // particle space to camera space
    Matrix4x4f systemRotation;    // the rotation of the system's transform
    float depthRow[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // view depth of a particle-space point
    ParticleSizeLimits sizeLimits;
    uint32_t sheetWord = 0;
    float sheetFrameCount = 1.0f; // F
    float sheetInverseTilesX = 1.0f;
    float sheetInverseTilesY = 1.0f;
    Vector3f normalVector{0.0f, 0.0f, 0.0f}; // N
    float normalWeight = 0.0f;               // w
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f}; // in camera space
    // Camera-space axes the horizontal and vertical billboards lie along.
    Vector3f basisA{1.0f, 0.0f, 0.0f};
    Vector3f basisB{0.0f, 1.0f, 0.0f};

    // The renderer's settings as the request was prepared.
    int32_t renderMode = 0;
    int32_t sortMode = 0;
    int32_t renderAlignment = 0;
    Vector3f pivot{0.0f, 0.0f, 0.0f};
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    bool useCustomVertexStreams = false;
    uint8_t builtStreams[kParticleVertexStreamListBytes];
    uint16_t packedStreamBytes = 0;
    uint16_t uvStreamCount = 0; // mesh particles with default streams: the UV sets a vertex carries
    // Mesh particles turned to the shape's direction negate their three angles.
    bool negateRotation3D = false;
};

// The per-particle values the job computed before the generators run.
struct ParticleGeometryScratch
{
    const ColorRGBA32* colors = nullptr;   // render colour of each particle
    const float* sheetFrames = nullptr;    // fraction of the sheet, with kParticleSheetFrames
    const ParticleSortPair* sortPairs = nullptr; // draw order, padded to four; null without sorting
};

// The default particle vertex: 36 bytes.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 36, "the default particle vertex is 36 bytes");
