/*
 * Draws the sky around the camera, either as the six faces of a cube, one shader pass each, or as
 * a sphere whose vertices carry their own direction. DrawSkybox saves the device's matrices, sets
 * a world matrix centred on the camera and its own projection, then the lighting, and then draws;
 * the face and sphere functions rely on that setup. Vertex buffers and the sphere's format are
 * made at first use, kept in statics and dropped at runtime cleanup. The matrices are put back at
 * the end, but the light and ambient values are not.
 */
#include "Runtime/Camera/Lighting/Skybox.h"

#include <cmath>

#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Scene/ReflectionProbeRenderCount.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSkyboxChannels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
// An octahedron's 8 triangles become 32, 128 and then 512; the horizon steps split some of these
// further.
constexpr int32_t kSphereSubdivisions = 3;
constexpr int32_t kSphereHorizonSteps = 2;
// The ambient probe's seven coefficient vectors, from kestu_SHAr.
constexpr int32_t kAmbientVectorCount = 7;
// The device's depth epsilon factor is in these units.
constexpr float kDepthEpsilonUnit = 1e-6f;

StaticMeshVertexFormat s_CubeFormat(kSkyboxChannels);
GfxBuffer* s_CubeBuffer = nullptr;
GfxBuffer* s_SphereBuffer = nullptr;
// Goes with s_SphereBuffer: 0 while there is no buffer.
int32_t s_SphereVertexCount = 0;
// Obtained from the format manager, so cleanup forgets the pointer and does not delete the format.
MeshVertexFormat* s_SphereFormat = nullptr;

// Each face by its axis and the directions of its u and v from inside the cube.
struct FaceFrame
{
    Vector3f axis, right, up;
};
// The index is both the pass that draws the face and the face's place in the vertex table, so
// reordering the rows would put a pass's image on another side. In each frame right x up equals
// axis, which gives all six faces the same winding.
constexpr FaceFrame kFaceFrames[kSkyboxFaceCount] = {
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   // front
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, // back
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // right
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // up
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // down
};

struct CubeTable
{
    SkyboxCubeVertex vertices[kSkyboxCubeVertexCount];
    CubeTable()
    {
        // Corners (s, t) of the two triangles of a face.
        static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (int32_t f = 0; f < kSkyboxFaceCount; ++f)
        {
            const FaceFrame& frame = kFaceFrames[f];
            for (int32_t i = 0; i < 6; ++i)
            {
                const float s = kCorners[i][0];
                const float t = kCorners[i][1];
                const Vector3f p = frame.axis + frame.right * s + frame.up * t;
                // For the front face, corner (1, -1) gives the position (1, -1, 1) and the texture
                // coordinate (1, 0).
                vertices[f * 6 + i] = SkyboxCubeVertex{p.x, p.y, p.z, kWhite, (s + 1.0f) * 0.5f, (t + 1.0f) * 0.5f};
            }
        }
    }
};

// Normalizing lifts the middle of the chord back onto the unit sphere: between (1, 0, 0) and (0,
// 1, 0) it moves (0.5, 0.5, 0) out to about (0.707, 0.707, 0).
Vector3f Midpoint(const Vector3f& a, const Vector3f& b) { return Normalize((a + b) * 0.5f); }

struct Triangle
{
    Vector3f a, b, c;
};

// Splits each triangle into four, three at the corners and one in the middle, keeping the winding.
// The two arrays must be different ones, because out is cleared before in is read.
void Subdivide(const dynamic_array<Triangle>& in, dynamic_array<Triangle>& out)
{
    out.clear();
    for (const Triangle& t : in)
    {
        const Vector3f ab = Midpoint(t.a, t.b);
        const Vector3f bc = Midpoint(t.b, t.c);
        const Vector3f ca = Midpoint(t.c, t.a);
        out.push_back({t.a, ab, ca});
        out.push_back({ab, t.b, bc});
        out.push_back({bc, ca, ab});
        out.push_back({t.c, ca, bc});
    }
}

// Near the horizon the sky changes fastest: triangles there are split
// across their flattest edge.
void SplitNearHorizon(const dynamic_array<Triangle>& in, dynamic_array<Triangle>& out, float threshold)
{
    out.clear();
    for (const Triangle& t : in)
    {
        const Vector3f v[3] = {t.a, t.b, t.c};
        const float highest = std::max(std::fabs(v[0].y), std::max(std::fabs(v[1].y), std::fabs(v[2].y)));
        // One corner above the threshold is enough to pass the triangle on unsplit. The absolute
        // heights treat both sides of the horizon alike.
        if (highest > threshold)
        {
            out.push_back(t);
            continue;
        }
        // Edges (0, 1), (1, 2), (2, 0); the earlier edge keeps a tie.
        const float d[3] = {std::fabs(v[1].y - v[0].y), std::fabs(v[1].y - v[2].y), std::fabs(v[2].y - v[0].y)};
        int32_t edge = 0;
        if (d[1] < d[edge])
            edge = 1;
        if (d[2] < d[edge])
            edge = 2;
        // The flattest edge p-q stays whole and the two others are halved, which cuts the triangle
        // into rows about half as high. Taking the corners in cyclic order keeps the winding in
        // the pieces below.
        const Vector3f& p = v[edge];
        const Vector3f& q = v[(edge + 1) % 3];
        const Vector3f& apex = v[(edge + 2) % 3];
        const Vector3f m1 = Midpoint(apex, p);
        const Vector3f m2 = Midpoint(apex, q);
        out.push_back({apex, m1, m2});
        // The quadrilateral (m1, p, q, m2) along its shorter diagonal.
        if (SqrMagnitude(m2 - p) > SqrMagnitude(m1 - q))
        {
            out.push_back({m1, p, q});
            out.push_back({m2, m1, q});
        }
        else
        {
            out.push_back({m2, m1, p});
            out.push_back({m2, p, q});
        }
    }
}

GfxBuffer* CreateVertexBuffer(GfxDevice& device, const void* data, size_t bytes, uint32_t stride, const char* name)
{
    GfxBufferDesc desc = {};
    desc.size = bytes;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = kGfxBufferUsageStatic;
    desc.stride = stride;
    GfxBuffer* buffer = device.CreateBuffer(desc, data, 0);
    if (buffer != nullptr)
        device.SetBufferName(buffer, name);
    return buffer;
}

// Returns null while there is no format manager; the result is not remembered then, so the next
// call asks again.
MeshVertexFormat* SphereFormat()
{
    if (s_SphereFormat == nullptr)
    {
        MeshVertexFormatManager* formats = GetMeshVertexFormatManagerPtr();
        if (formats == nullptr)
            return nullptr;
        VertexChannelFormat channelFormats[kShaderChannelCount];
        for (int i = 0; i < kShaderChannelCount; ++i)
            channelFormats[i] = kDefaultChannelFormats[i];
        // The sphere's texture coordinate is a direction of three parts, while the cube's is a
        // pair. The layout has to match SkyboxSphereVertex.
        channelFormats[kShaderChannelTexCoord0].dimension = 3;
        VertexChannelsInfo layout = {};
        MakeChannelLayoutFromMask(kSkyboxChannels, channelFormats, layout);
        s_SphereFormat = formats->GetFormat(layout);
    }
    return s_SphereFormat;
}

void DrawVertices(GfxDevice& device, GfxBuffer* buffer, uint32_t stride, MeshVertexFormat* format, uint32_t channels, int32_t first, int32_t count)
{
    // The declaration depends on the channels the applied pass reads, so it is looked up for each
    // draw. Without one, or without a buffer, nothing is drawn.
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels, nullptr, 0) : nullptr;
    if (buffer == nullptr || declaration == nullptr)
        return;
    const VertexStreamSource stream = {buffer, stride, 0};
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.firstVertex = static_cast<uint32_t>(first);
    range.vertexCount = static_cast<uint32_t>(count);
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
}

int32_t ActiveSubShaderIndex(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
    return runtime != nullptr ? runtime->GetActiveSubShaderIndex() : 0;
}

bool IsNeverDrawn(const Plexform::Pass& pass) { return pass.m_LightModeIndex == Plexform::kLightModeNeverExecuted; }

// The light modes the sphere is drawn with.
bool DrawsOnSphere(const Plexform::Pass& pass)
{
    const int32_t mode = pass.m_LightModeIndex;
    return mode == Plexform::kLightModeAlways || mode == Plexform::kLightModeVertex || mode == Plexform::kLightModeForwardBase;
}

const FastPropertyName* AmbientVectorNames()
{
    // The initializer of s_Made fills the names once, at the first call. The seven parameters must
    // be consecutive from kShaderVecSHAr for the index to reach them.
    static FastPropertyName s_Names[kAmbientVectorCount];
    static const bool s_Made = [] {
        for (int32_t i = 0; i < kAmbientVectorCount; ++i)
            s_Names[i].Init(GetBuiltinVectorParamName(kShaderVecSHAr + i));
        return true;
    }();
    (void)s_Made;
    return s_Names;
}

// Initialization has nothing to do, as the buffers and the format are made on demand. Clearing the
// format makes a later SphereFormat call fetch it anew.
const RegisterRuntimeInitializeAndCleanup s_SkyboxLifetime(nullptr, [](void*) {
    ReleaseSkyboxBuffers();
    s_SphereFormat = nullptr;
});
} // namespace

const SkyboxCubeVertex* GetSkyboxCubeVertices()
{
    static const CubeTable s_Table;
    return s_Table.vertices;
}

void BuildSkyboxSphereVertices(dynamic_array<SkyboxSphereVertex>& out)
{
    const Vector3f top(0, 1, 0), bottom(0, -1, 0);
    const Vector3f ring[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    dynamic_array<Triangle> current(kMemTempAlloc);
    dynamic_array<Triangle> next(kMemTempAlloc);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The top and bottom triangles take the ring in opposite directions, so both halves wind
        // the same way as the cube's faces.
        current.push_back({top, ring[(i + 1) % 4], ring[i]});
        current.push_back({bottom, ring[i], ring[(i + 1) % 4]});
    }
    for (int32_t step = 0; step < kSphereSubdivisions; ++step)
    {
        // Each round reads current and writes next; the swap leaves the newest mesh in current for
        // the following round.
        Subdivide(current, next);
        current.swap(next);
    }
    // The first step splits triangles lying wholly within a height of 0.5, the second those within
    // 0.25, so the mesh gets finer in two stages towards the horizon.
    float threshold = 0.5f;
    for (int32_t step = 0; step < kSphereHorizonSteps; ++step, threshold *= 0.5f)
    {
        SplitNearHorizon(current, next, threshold);
        current.swap(next);
    }
    out.clear();
    out.reserve(current.size() * 3);
    for (const Triangle& t : current)
    {
        // On a unit sphere the position is also the direction to sample, so it is stored twice.
        // Triangles share no vertices: 512 of them would already take 1536.
        for (const Vector3f& p : {t.a, t.b, t.c})
            out.push_back(SkyboxSphereVertex{p.x, p.y, p.z, kWhite, p.x, p.y, p.z});
    }
}

GfxBuffer* GetSkyboxCubeBuffer()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Tried again at the next call if there was no device or the creation failed.
    if (s_CubeBuffer == nullptr && device != nullptr)
        s_CubeBuffer = CreateVertexBuffer(*device, GetSkyboxCubeVertices(), sizeof(SkyboxCubeVertex) * kSkyboxCubeVertexCount,
                                          sizeof(SkyboxCubeVertex), "SkyboxCube");
    return s_CubeBuffer;
}

GfxBuffer* GetSkyboxSphereBuffer(int32_t* vertexCount)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (s_SphereBuffer == nullptr && device != nullptr)
    {
        dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
        BuildSkyboxSphereVertices(vertices);
        s_SphereBuffer = CreateVertexBuffer(*device, vertices.data(), vertices.size() * sizeof(SkyboxSphereVertex), sizeof(SkyboxSphereVertex),
                                            "SkyboxSphere");
        s_SphereVertexCount = s_SphereBuffer != nullptr ? static_cast<int32_t>(vertices.size()) : 0;
    }
    // The count is written even when there is no buffer, and is then 0.
    if (vertexCount != nullptr)
        *vertexCount = s_SphereVertexCount;
    return s_SphereBuffer;
}

void ReleaseSkyboxBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    for (GfxBuffer** buffer : {&s_CubeBuffer, &s_SphereBuffer})
    {
        // Without a device the pointer is only forgotten. The null left behind makes a second call
        // do nothing and lets the next draw build the buffer again.
        if (*buffer != nullptr && device != nullptr)
            device->DeleteBuffer(*buffer);
        *buffer = nullptr;
    }
    s_SphereVertexCount = 0;
}

void SetupSkyboxLighting(GfxDevice& device)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    RenderSettings* settings = GetRenderSettingsPtr();
    // A reflection probe's capture sees the sky without its sun.
    const Light* sun = settings != nullptr && ReflectionProbeRenderCount() == 0 ? settings->GetSun() : nullptr;
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    // Without a sun the light is black and has the direction of an unrotated one.
    Vector4f direction(0.0f, 0.0f, -1.0f, 0.0f);
    if (sun != nullptr)
    {
        const ColorRGBAf& c = sun->GetLightData().giLight.color;
        color = Vector4f(c.r, c.g, c.b, c.a);
        const GameObject* gameObject = sun->GetGameObjectPtr();
        // The vector points back towards the sun, against its forward axis: a sun shining straight
        // down gives (0, 1, 0). The w of 0 marks a direction.
        if (const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr)
            direction = Vector4f(transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f)), 0.0f);
    }
    builtins.Vector(kShaderVecMainLightColor) = color;
    builtins.Vector(kShaderVecWorldSpaceLightPos0) = direction;
    builtins.dirty = true;

    ShaderPassContext* context = GetGlobalPassContextPtr();
    if (context != nullptr)
    {
        // An empty block replaces the vertex lights that an earlier draw may have left in the
        // context.
        ForwardLightsBlock none = {};
        SetupVertexLitLights(none, *context);
    }

    DynamicPropertySetter setter(device);
    const FastPropertyName* names = AmbientVectorNames();
    // The zeros go to both the property sheet and the built-ins, so neither source still holds the
    // scene's ambient probe.
    for (int32_t i = 0; i < kAmbientVectorCount; ++i)
    {
        const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
        setter.sheet.AddPendingVector(names[i], zero);
        builtins.Vector(static_cast<BuiltinShaderVectorParam>(kShaderVecSHAr + i)) = zero;
    }
    if (setter.sheet.HasDynamicData())
        setter.Apply();
}

void DrawSkyboxFace(Material& material, int32_t face)
{
    Shader* shader = material.GetShader();
    GfxDevice* device = GetGfxDevicePtr();
    ShaderPassContext* context = GetGlobalPassContextPtr();
    if (shader == nullptr || device == nullptr || context == nullptr || face < 0 || face >= kSkyboxFaceCount)
        return;
    // The buffer is fetched before ApplyPass, so no pass is applied when there is nothing to draw
    // with.
    GfxBuffer* buffer = GetSkyboxCubeBuffer();
    if (buffer == nullptr)
        return;
    Plexform::Pass* pass = GetMaterialShaderRuntime().GetPass(*shader, ActiveSubShaderIndex(*shader), face);
    if (pass == nullptr || IsNeverDrawn(*pass))
        return;
    // ApplyPass returns the vertex channels the pass reads, and these choose the declaration. The
    // face's vertices follow from its index: face 2 draws the six from vertex 12 on.
    const uint32_t channels = material.ApplyPass(*pass, *context, shader, face);
    if (channels == kApplyPassNothingToDraw)
        return;
    DrawVertices(*device, buffer, sizeof(SkyboxCubeVertex), s_CubeFormat.GetVertexFormat(), channels, face * 6, 6);
}

void DrawSkyboxSphere(Material& material)
{
    Shader* shader = material.GetShader();
    GfxDevice* device = GetGfxDevicePtr();
    ShaderPassContext* context = GetGlobalPassContextPtr();
    if (shader == nullptr || device == nullptr || context == nullptr)
        return;
    int32_t vertexCount = 0;
    GfxBuffer* buffer = GetSkyboxSphereBuffer(&vertexCount);
    if (buffer == nullptr)
        return;
    const int32_t subShader = ActiveSubShaderIndex(*shader);
    const int32_t passCount = material.GetPassCount();
    // Each accepted pass draws the whole sphere, in pass order. A rejected pass is skipped without
    // ending the loop, so passes of other light modes may stand between the drawn ones.
    for (int32_t i = 0; i < passCount; ++i)
    {
        Plexform::Pass* pass = GetMaterialShaderRuntime().GetPass(*shader, subShader, i);
        if (pass == nullptr || IsNeverDrawn(*pass) || !DrawsOnSphere(*pass))
            continue;
        const uint32_t channels = material.ApplyPass(*pass, *context, shader, i);
        if (channels == kApplyPassNothingToDraw)
            continue;
        DrawVertices(*device, buffer, sizeof(SkyboxSphereVertex), SphereFormat(), channels, 0, vertexCount);
    }
}

void DrawSkybox(Material* material, const SkyboxCamera& camera)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr)
        return;
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();

    // The sky is centred on the camera and moves with it, so it shows no parallax.
    Matrix4x4f world;
    world.SetTranslate(camera.position);
    const float scale = camera.farClip * kSkyboxCubeFarScale;
    world.Scale(Vector3f(scale, scale, scale));

    // An orthographic camera keeps the identity, so its clip distances have no part in the
    // projection.
    Matrix4x4f projection = Matrix4x4f::identity;
    if (!camera.orthographic)
    {
        // Infinitely far: the cube, ten times beyond the far plane, is never clipped.
        const float nearClip = camera.nearClip * kSkyboxNearScale;
        // SetPerspective supplies the scales of x and y; the three depth elements are replaced
        // below.
        projection.SetPerspective(camera.fieldOfView, camera.aspect, nearClip, camera.farClip);
        const float epsilon = GetGraphicsCaps().depthEpsilonFactor * kDepthEpsilonUnit;
        // For a point at distance d the depth after the division is (1 - epsilon) - nearClip * (2
        // - epsilon) / d. It is -1 at the near plane and approaches 1 - epsilon far away, just
        // inside the limit of 1. With epsilon 0 and nearClip 0.3, a distance of 3 gives 0.8.
        projection[10] = epsilon - 1.0f;
        projection[14] = nearClip * (epsilon - 2.0f);
        projection[11] = -1.0f;
    }
    // A new projection alone leaves the view-projection built-in as it was.
    device->SetProjectionMatrix(projection);
    device->UpdateViewProjectionMatrix();
    device->SetWorldMatrix(world);

    // Done before the passes are applied, so that they find the sky's light and not the one set
    // for the scene.
    SetupSkyboxLighting(*device);
    // A six-pass shader is the six faces; anything else goes on the sphere.
    if (material->GetPassCount() == kSkyboxFaceCount)
    {
        for (int32_t face = 0; face < kSkyboxFaceCount; ++face)
            DrawSkyboxFace(*material, face);
    }
    else
    {
        DrawSkyboxSphere(*material);
    }

    // The view rebuilds the view-projection and resets the world matrix.
    device->SetProjectionMatrix(savedProjection);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}
