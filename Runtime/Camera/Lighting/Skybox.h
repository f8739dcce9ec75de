#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

class GfxBuffer;
class GfxDevice;
class Material;

// Drawing a skybox material centred on the camera: six-pass shaders as the
// six faces of a cube, one pass per face, every other shader as a
// tessellated sphere drawn with each eligible pass. The geometry is built
// once, uploaded on first use and shared by every camera and the GI
// environment rendering. Main thread (the thread that records draws).

// Where the unit cube's faces lie, in the order of a six-pass shader's passes.
enum SkyboxFace : int32_t
{
    kSkyboxFaceFront = 0, // +z
    kSkyboxFaceBack = 1,  // -z
    kSkyboxFaceLeft = 2,  // +x
    kSkyboxFaceRight = 3, // -x
    kSkyboxFaceUp = 4,    // +y
    kSkyboxFaceDown = 5,  // -y
    kSkyboxFaceCount = 6,
};

constexpr int32_t kSkyboxCubeVertexCount = 36;
// The far clip times this is the cube's half size: far beyond the far plane,
// which the infinite projection never clips at.
constexpr float kSkyboxCubeFarScale = 10.0f;
// The near clip times this is the skybox projection's near plane.
constexpr float kSkyboxNearScale = 0.01f;

// Position, white colour and the face's coordinates (channel mask 13).
struct SkyboxCubeVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SkyboxCubeVertex) == 24, "cube vertices are 24 bytes");

// Position, white colour and the position again as a 3-component coordinate.
struct SkyboxSphereVertex
{
    float x, y, z;
    uint32_t color;
    float u, v, w;
};
static_assert(sizeof(SkyboxSphereVertex) == 28, "sphere vertices are 28 bytes");

// What the skybox draw needs of the camera.
struct SkyboxCamera
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
};

// The 36 vertices: face f is vertices 6 f to 6 f + 5, two triangles.
const SkyboxCubeVertex* GetSkyboxCubeVertices();
// The sphere's triangle list: an octahedron subdivided three times, then
// its triangles near the horizon split twice more.
void BuildSkyboxSphereVertices(dynamic_array<SkyboxSphereVertex>& out);

// Nothing without a material. The device's world, view and projection
// matrices are as before afterwards.
void DrawSkybox(Material* material, const SkyboxCamera& camera);
// The sun's colour and direction ((0, 0, -1) and black without a sun), no
// vertex lights and a zero ambient probe.
void SetupSkyboxLighting(GfxDevice& device);
// Pass `face` of the active sub-shader over that face of the cube.
void DrawSkyboxFace(Material& material, int32_t face);
// The sphere with every always, vertex and forward-base pass.
void DrawSkyboxSphere(Material& material);

// Made on first use; null without a device.
GfxBuffer* GetSkyboxCubeBuffer();
GfxBuffer* GetSkyboxSphereBuffer(int32_t* vertexCount = nullptr);
// Graphics shut-down: both buffers go.
void ReleaseSkyboxBuffers();
