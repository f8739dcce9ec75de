/*
 * Draws a cube's depth with RenderShadowMap, then samples the map twice: through a probe shader
 * that shows its contents, and through the lit shader on a plane. The fixture writes the job
 * header by hand, with SunHeader giving the light's matrices and AddCaster the node, material and
 * draw, so no culling or matrix job has to run first. The second test draws nothing and only
 * selects and sets the shader passes for each filter and keyword case. Both tests skip when the
 * device isn't ready, and the fixture's set-up and tear-down allow for that too.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowMapDrawing.h"
#include "Runtime/Camera/Shadows/ShadowReceiverValues.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Camera/RenderLoops/MeshNodeSupport.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ContentShaderSupport.h"

// A cube above a plane under a sun shining straight down, on Mesa's OpenGL
// ES: the shadow code draws the cube into a depth-compare map through the
// lit shader's caster pass, and the lit shader's SHADOWS_DEPTH variant
// darkens the plane under it.
namespace
{
constexpr int32_t kSize = 64;
constexpr int32_t kMapSize = 256;

class ShadowMapGles : public GlesContentTest
{
protected:
    ShadowMapGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    // Leaves early without creating anything when there is no device. The job system and the
    // texture pool may already exist, so each is created only if absent, and a flag records that
    // TearDown has to destroy it.
    void SetUp() override
    {
        GlesContentTest::SetUp();
        if (!Ready())
            return;
        Thread::RecordMainThread();
        if (GetJobQueue() == nullptr)
        {
            CreateJobSystemWithWorkers(3);
            m_OwnsJobSystem = true;
        }
        RenderTexture::CreateSurfaceMap();
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnsPool = true;
        }
        device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        m_Light = KESTU_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        m_Light->type = kLightDirectional;
    }
    void TearDown() override
    {
        // Tear-down runs in the reverse order of SetUp. The header was built over *m_Light, so it
        // is released before the light.
        if (m_Header != nullptr)
        {
            m_Header->Release();
            m_Header->Release();
        }
        if (m_Light != nullptr)
            m_Light->Release();
        if (m_OwnsPool)
            DestroyRenderTexturePool();
        // The surface map has no flag of its own: SetUp creates it whenever the device is ready,
        // so the same test decides here.
        if (Ready())
            RenderTexture::DestroySurfaceMap();
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        GlesContentTest::TearDown();
    }

    // Takes one normal per position, since the count of positions is used for both arrays. The
    // mesh is handed to Keep, so callers don't destroy it.
    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals, const std::vector<int32_t>& indices)
    {
        Mesh& mesh = *Keep(NewTestObject<Mesh>());
        const uint32_t count = static_cast<uint32_t>(positions.size());
        // Two floats per vertex, all zero: Lit uses a single-colour texture, so every coordinate
        // would read the same texel colour.
        std::vector<float> uvs(count * 2, 0.0f);
        mesh.SetVertices(positions.data(), count);
        mesh.SetNormals(normals.data(), count);
        mesh.SetUv(0, uvs.data(), 2, count);
        mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
        mesh.UpdateMeshBuffers();
        return mesh;
    }
    // A square of side 2 × half in the xz plane, facing up.
    Mesh& Plane(float half)
    {
        const Vector3f up(0.0f, 1.0f, 0.0f);
        return MakeMesh({Vector3f(-half, 0.0f, -half), Vector3f(-half, 0.0f, half), Vector3f(half, 0.0f, half), Vector3f(half, 0.0f, -half)},
                        {up, up, up, up}, {0, 2, 1, 0, 3, 2});
    }
    // A unit cube about the origin, each face with its own normal.
    Mesh& Cube()
    {
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<int32_t> indices;
        const Vector3f axes[3] = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
        for (int axis = 0; axis < 3; ++axis)
        {
            for (float sign : {1.0f, -1.0f})
            {
                const Vector3f n = axes[axis] * sign;
                const Vector3f u = axes[(axis + 1) % 3] * 0.5f;
                // The sign on v keeps the winding the same as seen from outside on opposite faces,
                // as u × v then points along n. For axis 0, u is +y and v is +z on the +x face,
                // giving +x; on the -x face v becomes -z, giving -x.
                const Vector3f v = axes[(axis + 2) % 3] * 0.5f * sign;
                // Taken before the corners are added, so the indices start at this face's first
                // vertex. The second face has base 4 and gets 4, 5, 6, 4, 6, 7. Six faces make 24
                // vertices and 36 indices.
                const int32_t base = static_cast<int32_t>(positions.size());
                for (const Vector3f& corner : {n * 0.5f - u - v, n * 0.5f + u - v, n * 0.5f + u + v, n * 0.5f - u + v})
                {
                    positions.push_back(corner);
                    normals.push_back(n);
                }
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
        return MakeMesh(positions, normals, indices);
    }
    Material* Lit(Shader* shader)
    {
        Material* material = Keep(Material::CreateMaterial(shader, 0));
        FastPropertyName textureName;
        textureName.Init("_MainTex");
        material->SetTexture(textureName, FlatTexture(ColorRGBA32(255, 255, 255, 255)));
        FastPropertyName colorName;
        colorName.Init("_Color");
        material->SetColor(colorName, ColorRGBAf(0.9f, 0.8f, 0.6f, 1.0f));
        return material;
    }

    // The sun's one cascade: from 10 above the origin looking straight down,
    // 6 × 6 units wide, the header's matrices as the matrix job leaves them.
    ShadowMapJobHeader& SunHeader()
    {
        CameraShadowCullInfo info;
        info.cullWorldToClip.SetIdentity();
        // The header gets the address of m_Bounds, which is a member so that it outlives this
        // function. Call this once per test: a second call would overwrite m_Header, and TearDown
        // releases only the one stored there.
        m_Header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, *m_Light, &m_Bounds);
        ShadowMapJobHeader& header = *m_Header;
        header.lightType = kLightDirectional;
        header.lightDirection = Vector3f(0.0f, -1.0f, 0.0f);
        header.bias = 0.05f;
        header.normalBias = 0.4f;
        header.shadowType = 1;
        // The tile is as large as the map because the single cascade fills it.
        header.width = header.height = header.tileWidth = header.tileHeight = kMapSize;
        header.cascadeCount = header.cascadesComputed = 1;
        ShadowCascade& cascade = header.cascades[0];
        cascade.valid = 1;
        // Rows right (1, 0, 0), up (0, 0, -1), back (0, 1, 0); the eye at y = 10.
        cascade.view.SetBasisTransposed(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 1.0f, 0.0f));
        // View z is y - 10, so the plane at y = 0 lies 10 units away and the top of a cube centred
        // at y = 1 lies 8.5 away, both between the near and far distances of 0.1 and 20.
        cascade.view.Get(2, 3) = -10.0f;
        cascade.projection.SetOrtho(-3.0f, 3.0f, -3.0f, 3.0f, 0.1f, 20.0f);
        cascade.lightToWorld.SetTranslate(Vector3f(0.0f, 10.0f, 0.0f));
        // The 6 units spread over 256 texels make about 0.023 units per texel.
        cascade.texelSizeX = cascade.texelSizeY = 6.0f / kMapSize;
        MultiplyMatrices4x4(&cascade.projection, &cascade.view, &cascade.worldToClip);
        Matrix4x4f toTexture;
        // Clip coordinates from -1 to 1 become texture coordinates and depths from 0 to 1. The
        // world origin lands at (0.5, 0.5) with depth (10 - 0.1) / 19.9, about 0.50, while the
        // cube's top has about 0.42. Being nearer to the light, it shadows the plane.
        toTexture.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
        toTexture.Get(0, 3) = toTexture.Get(1, 3) = toTexture.Get(2, 3) = 0.5f;
        MultiplyMatrices4x4(&toTexture, &cascade.worldToClip, &header.worldToShadow[0]);
        return header;
    }
    void AddCaster(ShadowMapJobHeader& header, Mesh& mesh, const Vector3f& position, Material& material)
    {
        const int32_t index = AppendMeshNode(header.renderNodes, m_Pages, mesh, position);
        RenderNode& node = header.renderNodes.GetNode(index);
        // The half-size is that of Cube() and isn't read from the mesh, so a caster of another
        // size needs another box.
        node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        // A deque keeps its elements in place when one is added at the end, so the node's pointer
        // to its slot stays valid if more slots follow.
        m_Slots.push_back(RenderNodeMaterial{material.AcquireSharedMaterialData(), -1});
        node.materials = &m_Slots.back();
        node.materialCount = 1;
        ShadowCasterDraw draw;
        draw.shader = material.GetShader();
        draw.material = node.materials[0].material;
        header.casterDraws.push_back(draw);
        ShadowCaster caster;
        // Points at the box inside the node, so it holds only while the node stays where it is in
        // memory.
        caster.bounds = &node.worldAABB;
        caster.nodeIndex = index;
        // The range ends just after the draw added above, which is entry 0. That fits a header
        // with a single caster.
        caster.endDraw = 1;
        header.casters.push_back(caster);
    }

    // The camera 5 up and 5 back looking at the origin, as the device's matrices.
    Matrix4x4f SetCamera()
    {
        const Vector3f eye(0.0f, 5.0f, -5.0f);
        // The camera looks along -back, so back is the direction from the origin to the eye, about
        // (0, 0.71, -0.71). Right then comes out as (-1, 0, 0), and world +x appears on the left
        // of the image.
        const Vector3f back = Normalize(eye);
        const Vector3f right = Normalize(Cross(Vector3f(0.0f, 1.0f, 0.0f), back));
        const Vector3f up = Cross(back, right);
        Matrix4x4f view;
        view.SetBasisTransposed(right, up, back);
        view.Get(0, 3) = -Dot(right, eye);
        view.Get(1, 3) = -Dot(up, eye);
        // This is about -7.07, which puts the origin 7.07 units in front of the camera, inside the
        // 0.3 to 50 range.
        view.Get(2, 3) = -Dot(back, eye);
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 50.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        Matrix4x4f worldToClip;
        MultiplyMatrices4x4(&projection, &view, &worldToClip);
        return worldToClip;
    }
    // Gives the byte offset of the first channel of the pixel showing a world point, with four
    // bytes per pixel and row 0 at clip y = -1. The point has to be in front of the camera and
    // inside the frame, as the result isn't range-checked. With SetCamera's matrix, (2, 0, 0) has
    // x / w of about -0.49, so column 16 of row 32 and offset (32 × 64 + 16) × 4 = 8256.
    static int32_t PixelOf(const Matrix4x4f& worldToClip, const Vector3f& world)
    {
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
        const int32_t x = static_cast<int32_t>((clip.x / clip.w * 0.5f + 0.5f) * kSize);
        const int32_t y = static_cast<int32_t>((clip.y / clip.w * 0.5f + 0.5f) * kSize);
        return (y * kSize + x) * 4;
    }

    ShadowMapJobHeader* m_Header = nullptr;
    SharedLightData* m_Light = nullptr;
    MinMaxAABB m_Bounds;
    // Declared before m_Pages, which is constructed from it and destroyed ahead of it.
    PagePool m_PagePool{"ShadowMapGles", kMemTempJobAlloc};
    PageAllocator m_Pages{m_PagePool};
    std::deque<RenderNodeMaterial> m_Slots;
    bool m_OwnsJobSystem = false;
    bool m_OwnsPool = false;
};

TEST_F(ShadowMapGles, ACubeShadowsThePlaneBelowItThroughItsDepthCompareMap)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    ASSERT_TRUE(GetGraphicsCaps().hasNativeShadowMap) << "OpenGL ES 3 samples depth with comparison";
    ASSERT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[3]);
    Shader* lit = ReadContentShader("Kestu-Lit.json");
    ASSERT_NE(lit, nullptr);
    Material* litMaterial = Lit(lit);
    ShadowMapJobHeader& header = SunHeader();
    AddCaster(header, Cube(), Vector3f(0.0f, 1.0f, 0.0f), *litMaterial);

    ShaderPassContext& passContext = GetGlobalPassContext();
    RenderTexture* map = RenderShadowMap(header, passContext, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDepthFormat(), 1);
    FastPropertyName shadowMapName;
    shadowMapName.Init("_ShadowMapTexture");

    // The map as the probe sees it: black under the cube, white beside it.
    std::string error;
    Shader* probe = Keep(::ReadContentShader(KESTU_SOURCE_DIR, "../../Tests/Runtime/Camera/Shadows/OnGLES/ShadowMapProbe.json", error));
    ASSERT_NE(probe, nullptr) << error;
    Material* probeMaterial = Keep(Material::CreateMaterial(probe, 0));
    probeMaterial->SetTexture(shadowMapName, map);
    // The map must no longer be the render target when the probe samples it. The viewport is set
    // again because this target is 64 pixels wide and the map 256.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    device->SetViewport({0, 0, kSize, kSize});
    Matrix4x4f ortho;
    // The unit square fills the viewport. The near value of -1 lets the quad at z = 0.5, behind
    // the view's origin, stay inside the depth range.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device->SetProjectionMatrix(ortho);
    device->SetViewMatrix(Matrix4x4f::identity);
    // SetPass comes first because the channels it returns tell ImmediateBegin what the vertices
    // carry.
    const uint32_t probeChannels = probeMaterial->SetPass(0, passContext, 0);
    device->ImmediateBegin(kPrimitiveQuads, probeChannels);
    device->ImmediateVertex(0.0f, 0.0f, 0.5f);
    device->ImmediateVertex(0.0f, 1.0f, 0.5f);
    device->ImmediateVertex(1.0f, 1.0f, 0.5f);
    device->ImmediateVertex(1.0f, 0.0f, 0.5f);
    device->ImmediateEnd();
    const std::vector<uint8_t> probed = ReadTarget(kSize, kSize);
    // The middle of the map is straight below the light, where the cube stands. It takes up one of
    // the 6 units, so about 10 of the 64 pixels around the centre.
    const size_t centre = ((kSize / 2) * kSize + kSize / 2) * 4;
    EXPECT_LT(probed[centre], 128) << "the map holds a depth below 1 under the cube";
    // Offset 4 × 2 × 64 + 8 = 520 is column 2 of row 2, near a corner and well clear of the cube.
    EXPECT_GT(probed[4 * 2 * kSize + 8], 128) << "and the cleared depth beside it";

    // The plane through the lit shader's depth receiver.
    device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.2f, 1.0f), 1.0f, 0);
    const Matrix4x4f worldToClip = SetCamera();
    BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    builtins.Matrix(kShaderMatWorldToShadow0) = header.worldToShadow[0];
    // This is the direction towards the light, the opposite of the header's lightDirection. The w
    // of 0 marks it as a direction and not a position.
    builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(0.0f, 1.0f, 0.0f, 0.0f);
    builtins.Vector(kShaderVecMainLightColor) = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    builtins.Vector(kShaderVecLightShadowData) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // The values above were written in place, so the flag has to mark them as changed before the
    // plane is drawn.
    builtins.dirty = true;
    Material* planeMaterial = Lit(lit);
    planeMaterial->SetTexture(shadowMapName, map);
    // The shadow keywords go into a copy, so the global context, which the other test also uses,
    // keeps its own state.
    ShaderPassContext receivers;
    receivers.CopyFrom(passContext);
    SetShadowKeywords(receivers, kLightDirectional, 1, 0, false, false);
    const uint32_t channels = planeMaterial->SetPass(0, receivers, 0);
    // A half-size of 3 makes the plane as wide as the light's 6-unit view, so the whole of it lies
    // within the map.
    DrawMeshNow(channels, Plane(3.0f), 0, Matrix4x4f::identity, 0);
    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    // The cube itself isn't drawn in this view, so it can't cover the point below it.
    const int32_t under = PixelOf(worldToClip, Vector3f(0.0f, 0.0f, 0.0f));
    const int32_t beside = PixelOf(worldToClip, Vector3f(2.0f, 0.0f, 0.0f));
    // The sum is computed as int, so adding the margin of 40 to a byte can't wrap around.
    EXPECT_LT(frame[under] + 40, frame[beside]) << "the plane under the cube is darker than beside it";
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/Shadows/OnGLES/Golden/PlaneUnderCube.png", "PlaneUnderCube",
                                   kSize, kSize, frame));
    // The map goes back only after its last use, and while the pool still exists.
    GetRenderTexturePool()->ReleaseTempBuffer(map);
}
TEST_F(ShadowMapGles, TheCollectionShaderAndTheLitReceiversCompileForEveryFilterAndKeyword)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* collection = ReadContentShader("Internal-ScreenSpaceShadows.json");
    ASSERT_NE(collection, nullptr);
    ASSERT_TRUE(collection->IsSupported());
    struct FilterCase
    {
        bool soft;
        bool forceInverse;
        int32_t pass;
    };
    // The expected pass is 2 for soft plus 1 for forceInverse, so the four cases cover passes 0 to
    // 3.
    for (const FilterCase& c : {FilterCase{false, false, 0}, FilterCase{false, true, 1}, FilterCase{true, false, 2}, FilterCase{true, true, 3}})
        EXPECT_EQ(SelectScreenSpaceShadowsPass(*collection, c.soft, c.forceInverse), c.pass);
    Material* material = Keep(Material::CreateMaterial(collection, 0));
    ShaderPassContext& passContext = GetGlobalPassContext();
    // SetPass is expected to return a channel mask; 0xFFFFFFFF counts here as a pass that couldn't
    // be set.
    for (int32_t pass = 0; pass < 4; ++pass)
        EXPECT_NE(material->SetPass(pass, passContext, 0), 0xFFFFFFFFu) << "pass " << pass;

    Shader* lit = ReadContentShader("Kestu-Lit.json");
    ASSERT_NE(lit, nullptr);
    Material* litMaterial = Lit(lit);
    ShaderPassContext receivers;
    receivers.CopyFrom(passContext);
    // Runs the lit pass in four variants, screen-space or direct sampling with shadow type 1 or 2,
    // and the failure text names the one that broke.
    for (bool screen : {false, true})
    {
        for (int32_t shadowType : {1, 2})
        {
            SetShadowKeywords(receivers, kLightDirectional, shadowType, 0, screen, true);
            EXPECT_NE(litMaterial->SetPass(0, receivers, 0), 0xFFFFFFFFu) << "screen " << screen << " type " << shadowType;
        }
    }
    // Filled in by GetShadowCasterPass. The assertion ends the test when there is no caster pass,
    // so SetPass isn't given the initial -1.
    int32_t casterIndex = -1;
    ASSERT_NE(lit->GetShadowCasterPass(0, casterIndex), nullptr);
    // The caster pass is set with the global context, not with the receiver keywords chosen in the
    // loop.
    EXPECT_NE(litMaterial->SetPass(casterIndex, passContext, 0), 0xFFFFFFFFu);
}
} // namespace
