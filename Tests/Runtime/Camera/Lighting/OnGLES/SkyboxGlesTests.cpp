#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"

// The game's six-sided skybox shader on Mesa's OpenGL ES, each face a flat
// colour, seen by a camera turned so that three faces and two cube edges
// show.
namespace
{
constexpr int32_t kSize = 64;

class SkyboxGles : public GlesContentTest
{
protected:
    SkyboxGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void AfterFrame() override { ReleaseSkyboxBuffers(); }
};

TEST_F(SkyboxGles, ASixSidedSkyboxOfFlatColoursMatchesItsKeptImage)
{
    Shader* shader = ReadContentShader("Skybox-6Sided.json");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_STREQ(shader->GetName(), "Skybox/6 Sided");
    Material* material = Keep(Material::CreateMaterial(shader, 0));
    ASSERT_EQ(material->GetPassCount(), kSkyboxFaceCount);
    struct Face
    {
        const char* property;
        ColorRGBA32 color;
    };
    const Face faces[kSkyboxFaceCount] = {
        {"_FrontTex", {255, 0, 0, 255}}, {"_BackTex", {0, 255, 0, 255}},   {"_LeftTex", {0, 0, 255, 255}},
        {"_RightTex", {255, 255, 0, 255}}, {"_UpTex", {0, 255, 255, 255}}, {"_DownTex", {255, 0, 255, 255}},
    };
    for (const Face& face : faces)
    {
        FastPropertyName name;
        name.Init(face.property);
        material->SetTexture(name, FlatTexture(face.color));
    }

    // Turned 40 degrees to +x and 25 degrees up: the front, left and up faces show.
    const float yaw = 40.0f * kDeg2Rad;
    const float pitch = 25.0f * kDeg2Rad;
    const Vector3f forward(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    const Vector3f right = Normalize(Cross(Vector3f(0, 1, 0), forward));
    const Vector3f up = Cross(forward, right);
    Matrix4x4f view;
    view.SetBasisTransposed(right, up, -forward);
    device->SetViewport({0, 0, kSize, kSize});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetViewMatrix(view);
    SkyboxCamera camera;
    camera.fieldOfView = 90.0f;
    camera.aspect = 1.0f;
    DrawSkybox(material, camera);

    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/Lighting/OnGLES/Golden/SixSidedSkybox.png", "SixSidedSkybox",
                                   kSize, kSize, frame));
    // Every pixel is one of the three faces the camera faces: nothing left uncovered.
    int uncovered = 0;
    for (size_t at = 0; at < frame.size(); at += 4)
        uncovered += frame[at] == 0 && frame[at + 1] == 0 && frame[at + 2] == 0;
    EXPECT_EQ(uncovered, 0);
}
} // namespace

namespace
{
// The procedural sky is drawn on the sphere: grey sky above the horizon,
// the warmer ground colour below it, and no sun disc without a sun.
TEST_F(SkyboxGles, TheProceduralSkyShowsSkyAboveAndGroundBelowTheHorizon)
{
    Shader* shader = ReadContentShader("Skybox-Procedural.json");
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Keep(Material::CreateMaterial(shader, 0));
    ASSERT_EQ(material->GetPassCount(), 1);
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, -1));
    device->SetViewport({0, 0, kSize, kSize});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetViewMatrix(view);
    SkyboxCamera camera;
    camera.fieldOfView = 90.0f;
    DrawSkybox(material, camera);
    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    const auto pixel = [&frame](int32_t x, int32_t y) { return &frame[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4]; };
    const uint8_t* sky = pixel(kSize / 2, kSize - 4);
    const uint8_t* ground = pixel(kSize / 2, 3);
    EXPECT_GT(sky[0], 40);
    EXPECT_NEAR(sky[0], sky[2], 2) << "a grey sky";
    EXPECT_GT(ground[0], ground[2] + 5) << "the warmer ground";
    // Straight ahead, on the horizon, the sky fades into the ground.
    const uint8_t* horizon = pixel(kSize / 2, kSize / 2);
    EXPECT_GT(horizon[0], 40);
}
} // namespace
