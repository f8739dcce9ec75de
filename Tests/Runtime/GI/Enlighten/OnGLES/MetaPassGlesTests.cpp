#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/GI/Enlighten/MetaPassImage.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The lit shader's meta pass drawn on Mesa's OpenGL ES into a system's
// layout and read back (skipped where no EGL display can be made).
namespace meta_pass_gles_tests
{
class MetaPassGles : public GlesBlitTargetsTest
{
protected:
    MetaPassGles() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, 16, 16) {}

    void AfterFrame() override
    {
        ReleaseMetaPassMaterials();
        for (InstanceID id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectChecked(object);
    }

    // A quad whose second UV set covers [u0, u1] x [v0, v1] of the layout.
    Mesh& Quad(float u0, float v0, float u1, float v1)
    {
        Mesh& mesh = *NewTestObject<Mesh>();
        SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        const float uv0[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const float uv2[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        mesh.SetUv(0, uv0, 2, 4);
        mesh.SetUv(2, uv2, 2, 4);
        SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2, 0, 2, 3});
        mesh.UpdateMeshBuffers();
        return *Keep(&mesh);
    }
    MeshRenderer& Renderer(Mesh& mesh, const ColorRGBAf& color)
    {
        Material* material = Keep(Material::CreateMaterial(ReadContentShader("Kestu-Lit.json"), 0));
        FastPropertyName colorName;
        colorName.Init("_Color");
        material->SetColor(colorName, color);
        FastPropertyName textureName;
        textureName.Init("_MainTex");
        material->SetTexture(textureName, FlatTexture(ColorRGBA32(255, 255, 255, 255)));
        GameObject* gameObject = CreateGameObject("Floor", true, 0, {"Transform", "MeshRenderer"});
        m_Objects.push_back(gameObject->GetInstanceID());
        MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    std::vector<InstanceID> m_Objects;
};

bool Near(const uint8_t* texel, int r, int g, int b, int a)
{
    const int expected[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
        if (std::abs(texel[c] - expected[c]) > 3)
            return false;
    return true;
}

// The quad covers the lower-left quarter's bottom half: u in [0, 0.5], v in
// [0, 0.25] of an 8 x 8 image, so texel rows 0 and 1 (v from 0 upwards) of
// columns 0 to 3 hold the albedo in RGBA order and every other texel stays
// empty.
TEST_F(MetaPassGles, TheLitShadersAlbedoLandsInTheRenderersChartsOfTheLayout)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    MeshRenderer& renderer = Renderer(Quad(0.0f, 0.0f, 0.5f, 0.25f), ColorRGBAf(0.8f, 0.4f, 0.2f, 1.0f));
    const MetaPassEntry entries[] = {{renderer.GetInstanceID(), Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)}};
    std::vector<uint8_t> image(8 * 8 * 4, 0xEE);
    ASSERT_TRUE(RenderMetaPassImage(8, 8, entries, 1, kMetaRenderAlbedo, kMetaPassModeAlbedo, image.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* texel = &image[(y * 8 + x) * 4];
            const bool covered = x < 4 && y < 2;
            EXPECT_TRUE(covered ? Near(texel, 204, 102, 51, 255) : Near(texel, 0, 0, 0, 0))
                << x << ", " << y << ": " << int(texel[0]) << " " << int(texel[1]) << " " << int(texel[2]) << " " << int(texel[3]);
        }
}

// Emission mode of the lit shader: it emits nothing, and a material that is
// not marked emissive is not drawn at all.
TEST_F(MetaPassGles, TheLitShaderGivesNoEmission)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    MeshRenderer& renderer = Renderer(Quad(0.0f, 0.0f, 1.0f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const MetaPassEntry entries[] = {{renderer.GetInstanceID(), Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)}};
    std::vector<uint8_t> image(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(RenderMetaPassImage(4, 4, entries, 1, kMetaRenderRealtimeEmission, kMetaPassModeEmission, image.data()));
    EXPECT_EQ(image, std::vector<uint8_t>(4 * 4 * 4, 0));
}
} // namespace meta_pass_gles_tests
