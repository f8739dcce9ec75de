/*
 * Draws the game's meshes and flat shapes into one small frame, then compares the frame with a
 * stored image and checks the additive blending by numbers. The helpers make a material or mesh
 * and keep it for the test, and Draw puts one mesh on screen with one material. Camera, clear and
 * light are set once before the first draw, and the frame is read after the last. Without an EGL
 * display the test is skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/Content/GameMeshes.h"

// The game's meshes in the lit shader under a sun from the upper left, each
// turned to show its facets, and below them the flat shapes: a quad in the
// unlit colour and two overlapping quads of the additive particle shader.
namespace game_content_gles_tests
{
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

class GameContentGles : public GlesContentTest
{
protected:
    GameContentGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kWidth, kHeight) {}

    // White in _MainTex leaves the colour unchanged in shaders that multiply the two. A new
    // material per call lets each draw have its own colour.
    Material* WithColor(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Keep(Material::CreateMaterial(shader, 0));
        FastPropertyName colorName;
        colorName.Init("_Color");
        material->SetColor(colorName, color);
        FastPropertyName textureName;
        textureName.Init("_MainTex");
        material->SetTexture(textureName, FlatTexture(ColorRGBA32(255, 255, 255, 255)));
        return material;
    }
    // White vertex colours for shaders that multiply by them, as particles have.
    Mesh& GameMesh(const char* name, bool whiteVertices = false)
    {
        Mesh& mesh = *Keep(NewTestObject<Mesh>());
        EXPECT_TRUE(BuildGameMesh(name, mesh)) << name;
        // Has to come before UpdateMeshBuffers, so that the colours are part of what is uploaded.
        if (whiteVertices)
        {
            const std::vector<ColorRGBA32> white(mesh.GetVertexCount(), ColorRGBA32(255, 255, 255, 255));
            mesh.SetColors32(white.data(), mesh.GetVertexCount());
        }
        mesh.UpdateMeshBuffers();
        return mesh;
    }
    // Orthographic, 8 units wide, looking along +z.
    void SetCamera()
    {
        Matrix4x4f projection;
        // 8 by 6 units on 160 by 120 pixels is 20 pixels per unit both ways, so shapes keep their
        // proportions.
        projection.SetOrtho(-4.0f, 4.0f, -3.0f, 3.0f, -10.0f, 10.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetViewport({0, 0, kWidth, kHeight});
    }
    void Draw(Material& material, Mesh& mesh, const Vector3f& position, const Vector3f& eulerDegrees, float scale)
    {
        const Vector3f radians = eulerDegrees * (3.14159265f / 180.0f);
        Matrix4x4f object;
        object.SetTRS(position, EulerToQuaternion(radians, 4), Vector3f(scale, scale, scale));
        // SetPass has to come first: it makes the pass current and returns the vertex channels
        // that the draw is then given.
        const uint32_t channels = material.SetPass(0, GetGlobalPassContext(), 0);
        DrawMeshNow(channels, mesh, 0, object, 0);
    }
};

TEST_F(GameContentGles, TheGamesMeshesAndFlatShadersMatchTheirKeptImage)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* lit = ReadContentShader("Kestu-Lit.json");
    Shader* unlit = ReadContentShader("Unlit-Color.json");
    Shader* additive = ReadContentShader("Particles-Additive.json");
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(unlit, nullptr);
    ASSERT_NE(additive, nullptr);
    ASSERT_STREQ(unlit->GetName(), "Unlit/Color");
    ASSERT_STREQ(additive->GetName(), "Particles/Additive");
    ASSERT_TRUE(unlit->IsSupported());
    ASSERT_TRUE(additive->IsSupported());

    device->Clear(kGfxClearAll, ColorRGBAf(0.05f, 0.05f, 0.1f, 1.0f), 1.0f, 0);
    SetCamera();
    BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    // w is 0 for a direction instead of a position. The vector points towards the sun: left, up
    // and back towards the viewer, since the camera looks along +z.
    builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(Normalize(Vector3f(-1.0f, 1.0f, -1.0f)), 0.0f);
    builtins.Vector(kShaderVecMainLightColor) = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    builtins.dirty = true;

    struct Solid
    {
        const char* mesh;
        Vector3f position;
        float scale;
        ColorRGBAf color;
    };
    const Vector3f turn(-50.0f, 30.0f, 0.0f);
    // A grid with columns at x -3, -1, 1 and 3 and rows at y 2, 0 and -2, so neighbours are 2
    // units or 40 pixels apart. The bottom row leaves room for the flat shapes.
    const Solid solids[] = {
        {"Ship", {-3.0f, 2.0f, 0}, 1.3f, {0.9f, 0.9f, 1.0f, 1}},   {"RockLarge", {-1.0f, 2.0f, 0}, 0.7f, {0.7f, 0.6f, 0.5f, 1}},
        {"RockMedium", {1.0f, 2.0f, 0}, 1.0f, {0.7f, 0.6f, 0.5f, 1}}, {"RockSmall", {3.0f, 2.0f, 0}, 1.0f, {0.7f, 0.6f, 0.5f, 1}},
        {"Bullet", {-3.0f, 0.0f, 0}, 3.0f, {1.0f, 0.9f, 0.3f, 1}}, {"Saucer", {-1.0f, 0.0f, 0}, 1.3f, {0.5f, 0.9f, 0.5f, 1}},
        {"Gem", {1.0f, 0.0f, 0}, 1.6f, {0.9f, 0.3f, 0.9f, 1}},     {"Box", {3.0f, 0.0f, 0}, 1.0f, {0.4f, 0.6f, 1.0f, 1}},
        {"Sphere", {-3.0f, -2.0f, 0}, 1.4f, {1.0f, 0.5f, 0.2f, 1}},
    };
    for (const Solid& solid : solids)
        Draw(*WithColor(lit, solid.color), GameMesh(solid.mesh), solid.position, turn, solid.scale);
    Draw(*WithColor(unlit, ColorRGBAf(0.2f, 0.8f, 0.9f, 1.0f)), GameMesh("Arrow"), {-1.0f, -2.0f, 0}, {0, 0, 0}, 1.5f);
    // The additive quads: white at a third each, brighter where they overlap.
    Mesh& quad = GameMesh("Quad", true);
    Material* glow = WithColor(additive, ColorRGBAf(1, 1, 1, 1));
    FastPropertyName textureName;
    textureName.Init("_MainTex");
    // Replaces the opaque white from WithColor. Alpha 85 of 255 is a third, which is what one
    // layer adds to the frame.
    glow->SetTexture(textureName, FlatTexture(ColorRGBA32(255, 255, 255, 85)));
    // The centres are 0.8 apart at scale 1.4. For a quad one unit wide they cover x 0.9 to 2.3 and
    // 1.7 to 3.1, overlapping from 1.7 to 2.3.
    Draw(*glow, quad, {1.6f, -2.0f, 0}, {0, 0, 0}, 1.4f);
    Draw(*glow, quad, {2.4f, -2.0f, 0}, {0, 0, 0}, 1.4f);

    const std::vector<uint8_t> frame = ReadTarget(kWidth, kHeight);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Tools/Content/OnGLES/Golden/GameMeshes.png", "GameMeshes", kWidth,
                                   kHeight, frame));
    // The additive quads: one alone over the clear, twice as bright where both
    // are. The quad's mesh has normals the particle shader does not read: its
    // colours still reach the shader's colour attribute.
    const auto pixel = [&](float x, float y) {
        // Maps world units to pixels with SetCamera's ranges: (2, -2) gives 6 / 8 * 160 = 120 and
        // 1 / 6 * 120 = 20, so its red byte is at (20 * 160 + 120) * 4 = 13280.
        const int32_t px = static_cast<int32_t>((x + 4.0f) / 8.0f * kWidth);
        const int32_t py = static_cast<int32_t>((y + 3.0f) / 6.0f * kHeight);
        return frame[static_cast<size_t>((py * kWidth + px) * 4)];
    };
    // An empty corner gives the background, x 1.1 lies in the first quad alone and x 2.0 in both.
    const int clear = pixel(3.9f, -2.9f);
    const int once = pixel(1.1f, -2.0f);
    const int twice = pixel(2.0f, -2.0f);
    // Subtracting the clear leaves what the layers add: 255 / 3 = 85 for one and 170 for two. The
    // clear's red is about 13, so the sum stays near 183 and is not cut off at 255.
    EXPECT_NEAR(once - clear, 85, 3);
    EXPECT_NEAR(twice - clear, 170, 4);
}
} // namespace game_content_gles_tests
