/*
 * Builds the block of forward lights for one box node, checks which lights end up as main,
 * additional, vertex or spherical harmonics lights, then checks the shader values and keywords set
 * from such a block. Lights are appended by hand to a shared list. Build runs the light-list jobs
 * over that list first, while BuildFromList takes ready pairs of light index and importance.
 * Blocks point at entries of the shared list, so the tests add their lights before building. The
 * parameter tests also install a recording device and read back what the setup functions wrote to
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Holds one box node of half size 0.5 at the origin, on layer 0. Blocks are built for this node
// alone, so tests differ only in lights and settings.
class ForwardLights : public ::testing::Test
{
protected:
    ForwardLights() : queue(kMemTempJobAlloc) { AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 0.0f), 0.5f); }
    // Gives back the reference each record was created with, which AppendActiveLight handed to the
    // list.
    ~ForwardLights() override { lights.Clear(); }

    // Appends a light and raises the matching count. Nothing is sorted here, so a directional
    // light has to be added before the point lights. A type that is not directional counts as a
    // point light; the spot test therefore appends its light itself.
    SharedLightData& Add(int32_t type, const Vector3f& position, float range, const ColorRGBAf& color, int32_t renderMode = kLightRenderModeAuto)
    {
        SharedLightData& data = NewLightRecord(type, position, range, 1.0f, type == kLightDirectional ? Vector3f(0.0f, -1.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f));
        data.color = color;
        data.renderMode = renderMode;
        // NewLightRecord derived its values before the colour was set, so they are derived again.
        // This has to come before AppendActiveLight, which copies the render mode and the
        // brightness out of the record.
        ComputeDerivedLightValues(data, LightGraphicsFlags(), false);
        AppendActiveLight(lights, data);
        if (type == kLightDirectional)
            ++lights.directionalCount;
        else
            ++lights.pointCount;
        return data;
    }
    // The node's list from the light-list builder, then its block.
    const ForwardLightsBlock& Build(const ForwardLightSettings& settings)
    {
        JobFence fence;
        ScheduleRenderNodeLightLists(0, queue, lights, fence);
        // The offsets and pairs are results of the scheduled jobs, so they are read only after
        // this wait.
        SyncFence(fence);
        const dynamic_array<uint32_t>& offsets = queue.GetLightOffsets();
        // An offset also carries the offscreen bit, which is masked off both ends to get plain
        // indices. The bit of offsets[0] is then passed on as a flag of its own.
        const uint32_t first = offsets[0] & ~kLightListOffscreenBit;
        const uint32_t end = offsets[1] & ~kLightListOffscreenBit;
        const size_t at = BuildForwardLightsBlock(buffer, queue.GetLightPairs().data() + first, static_cast<int32_t>(end - first), lights, queue.GetNode(0),
                                                  (offsets[0] & kLightListOffscreenBit) != 0, settings, 1.0f);
        return GetForwardLightsBlock(buffer, at);
    }
    // The same with a list given by hand.
    const ForwardLightsBlock& BuildFromList(const std::vector<RenderNodeLightPair>& list, const ForwardLightSettings& settings)
    {
        const size_t at = BuildForwardLightsBlock(buffer, list.data(), static_cast<int32_t>(list.size()), lights, queue.GetNode(0), false, settings, 1.0f);
        return GetForwardLightsBlock(buffer, at);
    }
    static bool IsZero(const SphericalHarmonicsL2& sh)
    {
        for (float value : sh.sh)
        {
            if (value != 0.0f)
                return false;
        }
        return true;
    }

    RenderNodeQueue queue;
    ActiveLights lights;
    dynamic_array<uint8_t> buffer{kMemTempAlloc};
};

const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// With a pixel light count of 0 the important light at index 1 is still an additional light, and
// the two automatic ones become vertex lights.
TEST_F(ForwardLights, WithoutPixelLightsOnlyImportantLightsArePerPixel)
{
    Add(kLightPoint, Vector3f(1.0f, 0.0f, 0.0f), 10.0f, kWhite);
    Add(kLightPoint, Vector3f(0.0f, 1.0f, 0.0f), 10.0f, kWhite, kLightRenderModeImportant);
    Add(kLightPoint, Vector3f(0.0f, 0.0f, 1.0f), 10.0f, kWhite);
    ForwardLightSettings settings;
    settings.pixelLightCount = 0;
    const ForwardLightsBlock& block = Build(settings);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.additionalLightCount, 1);
    EXPECT_EQ(block.GetAdditionalLight(0), &lights.lights[1]);
    EXPECT_EQ(block.vertexLightCount, 2);
}

// The lights stand at x = 1 to 5 with equal range and colour, so the one at x = 5 is the faintest.
// The first four fill the vertex lights and the fifth is added to the spherical harmonics.
TEST_F(ForwardLights, AFifthLocalLightBeyondFourVertexLightsGoesToTheSH)
{
    for (int i = 0; i < 5; ++i)
        Add(kLightPoint, Vector3f(1.0f + static_cast<float>(i), 0.0f, 0.0f), 20.0f, kWhite);
    ForwardLightSettings settings;
    settings.pixelLightCount = 0;
    const ForwardLightsBlock& block = Build(settings);
    EXPECT_EQ(block.additionalLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 4);
    EXPECT_FALSE(IsZero(block.sh));
    EXPECT_EQ(block.GetVertexLight(3), &lights.lights[3]) << "the faintest went to the SH";
    settings.flags = kForwardLightsLightmapped;
    const ForwardLightsBlock& lightmapped = Build(settings);
    EXPECT_EQ(lightmapped.vertexLightCount, 0) << "a lightmapped object drops them";
    EXPECT_TRUE(IsZero(lightmapped.sh));
}

// With two pixel lights allowed, the blend of the last one depends on how far its importance lies
// above that of the first light left out.
TEST_F(ForwardLights, LightsFarApartInImportanceDoNotCrossFade)
{
    Add(kLightPoint, Vector3f(1.0f, 0.0f, 0.0f), 10.0f, kWhite);
    Add(kLightPoint, Vector3f(2.0f, 0.0f, 0.0f), 10.0f, kWhite);
    Add(kLightPoint, Vector3f(3.0f, 0.0f, 0.0f), 10.0f, kWhite);
    ForwardLightSettings settings;
    settings.pixelLightCount = 2;
    // The gap between the second and third light is 1000, as large as the third importance itself,
    // so the blend is a full 1 and only the third light is a vertex light.
    const ForwardLightsBlock& apart = BuildFromList({{0, 3000.0f}, {1, 2000.0f}, {2, 1000.0f}}, settings);
    EXPECT_EQ(apart.additionalLightCount, 2);
    EXPECT_EQ(apart.lastAdditionalLightBlend, 1.0f);
    EXPECT_EQ(apart.vertexLightCount, 1);

    const ForwardLightsBlock& close = BuildFromList({{0, 3.0f}, {1, 2.0f}, {2, 1.5f}}, settings);
    // Here the gap is 2 - 1.5 = 0.5, and 0.5 / 1.501 gives a blend of about 0.333. The second
    // light is only partly lit per pixel, so it is listed as a vertex light too, ahead of the
    // third.
    EXPECT_NEAR(close.lastAdditionalLightBlend, 0.5f / 1.501f, 1e-6f);
    ASSERT_EQ(close.vertexLightCount, 2) << "the faded light also lights as the first vertex light";
    EXPECT_EQ(close.GetVertexLight(0), &lights.lights[1]);
    EXPECT_EQ(close.GetVertexLight(1), &lights.lights[2]);
}

// The camera claims a main light, yet the cookie keeps this light out of that place and it is
// listed as an additional light instead.
TEST_F(ForwardLights, ADirectionalLightWithACookieIsAnAdditionalLight)
{
    SharedLightData& cookie = Add(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, kWhite);
    cookie.hasCookie = true;
    // AppendActiveLight has already run and does not copy the cookie flag, so it is set on the
    // list entry as well as on the record.
    lights.lights[0].hasCookie = true;
    lights.hasMainLight = true;
    const ForwardLightsBlock& block = Build(ForwardLightSettings());
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.additionalLightCount, 1);
    EXPECT_EQ(block.GetAdditionalLight(0), &lights.lights[0]);
}

// Ten lights are listed with importances 10 down to 1. The directional light takes the first
// vertex place like any other, and the last two lights are dropped, not moved to the spherical
// harmonics.
TEST_F(ForwardLights, VertexLitModeTakesTheFirstEightAndNoMainLight)
{
    Add(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, kWhite);
    lights.hasMainLight = true;
    for (int i = 0; i < 9; ++i)
        Add(kLightPoint, Vector3f(1.0f + static_cast<float>(i), 0.0f, 0.0f), 30.0f, kWhite);
    std::vector<RenderNodeLightPair> list;
    for (uint32_t i = 0; i < 10; ++i)
        list.push_back({i, 10.0f - static_cast<float>(i)});
    ForwardLightSettings settings;
    settings.flags = kForwardLightsVertexLit;
    const ForwardLightsBlock& block = BuildFromList(list, settings);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.additionalLightCount, 0);
    ASSERT_EQ(block.vertexLightCount, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(block.GetVertexLight(i), &lights.lights[static_cast<size_t>(i)]);
    EXPECT_TRUE(IsZero(block.sh));
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(block.GetLightOcclusion()[i], 1.0f);
}

TEST_F(ForwardLights, TheMainLightOfTheCameraIsTheBlocksWhenItLightsTheLayer)
{
    Add(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, kWhite);
    lights.hasMainLight = true;
    ForwardLightSettings settings;
    settings.flags = kForwardLightsMainLightOnly;
    EXPECT_EQ(Build(settings).mainLight, &lights.lights[0]);
    // The node is on layer 0, whose mask bit is 1. A mask of 2 holds layer 1 only, so the light no
    // longer reaches the node and the block has no main light.
    lights.lights[0].cullingMask = 2;
    EXPECT_EQ(Build(settings).mainLight, nullptr);
}

// The built-in values of a base pass and an add pass for one directional
// light and three point lights, against values worked out by hand.
class LightParameters : public ForwardLights
{
protected:
    // The device is a member, so it exists before it is made the global one. The destructor body
    // runs before members are destroyed, so the global pointer is reset while the device is still
    // alive.
    LightParameters() { SetGfxDevice(&device); }
    ~LightParameters() override { SetGfxDevice(nullptr); }
    const Vector4f& Vec(BuiltinShaderVectorParam param) const { return device.GetBuiltinParamValues().Vector(param); }
    // Keywords are asked for by bare index. The messages in the tests name them: 0 is SPOT, 1
    // DIRECTIONAL, 3 POINT and 20 VERTEXLIGHT_ON.
    static bool Keyword(const ShaderPassContext& context, int32_t index) { return context.keywords.IsEnabled(index); }

    RecordingGfxDevice device;
};

void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

// The sun is the main light, the blue light is the additional one because it is important, and red
// and green become the vertex lights in that order. The base values are checked before the add
// pass is set up, since both write to the same device values.
TEST_F(LightParameters, OneDirectionalAndThreePointLightsGiveTheHandComputedTable)
{
    // The sun, white; a blue important light; a red automatic one; a green unimportant one.
    Add(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, kWhite);
    lights.hasMainLight = true;
    Add(kLightPoint, Vector3f(2.0f, 0.0f, 0.0f), 4.0f, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), kLightRenderModeImportant);
    Add(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), 5.0f, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    Add(kLightPoint, Vector3f(0.0f, 0.0f, -1.0f), 2.0f, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), kLightRenderModeNotImportant);
    ForwardLightSettings settings;
    settings.pixelLightCount = 1;
    const ForwardLightsBlock& block = Build(settings);
    ASSERT_EQ(block.mainLight, &lights.lights[0]);
    ASSERT_EQ(block.additionalLightCount, 1);
    ASSERT_EQ(block.vertexLightCount, 2);
    EXPECT_EQ(block.lastAdditionalLightBlend, 1.0f);
    EXPECT_EQ(block.lastVertexLightBlend, 1.0f);

    LightTextureInfo spotCookie;
    // The two textures get different IDs so that the last check can tell which of them was bound.
    spotCookie.textureID = 66;
    LightTextureInfo pointFalloff;
    pointFalloff.textureID = 77;
    ShaderPassContext base;
    base.keywords.Enable(3);  // a stale POINT from an earlier pass
    SetupBaseLightParameters(block, base, &spotCookie, &pointFalloff);
    // The sun shines straight down, so the vector towards it is (0, 1, 0). A w of 0 marks a
    // direction; the point light below has a w of 1.
    ExpectVector(Vec(kShaderVecWorldSpaceLightPos0), Vector4f(0.0f, 1.0f, 0.0f, 0.0f), "_WorldSpaceLightPos0");
    ExpectVector(Vec(kShaderVecMainLightColor), Vector4f(1.0f, 1.0f, 1.0f, 1.0f), "_LightColor0");
    // The vertex light positions are stored by axis, one light per component. Red at (0, 3, 0) is
    // in x and green at (0, 0, -1) is in y of the three vectors.
    ExpectVector(Vec(kShaderVec4LightPosX0), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "kestu_4LightPosX0");
    ExpectVector(Vec(kShaderVec4LightPosY0), Vector4f(3.0f, 0.0f, 0.0f, 0.0f), "kestu_4LightPosY0");
    ExpectVector(Vec(kShaderVec4LightPosZ0), Vector4f(0.0f, -1.0f, 0.0f, 0.0f), "kestu_4LightPosZ0");
    // The expected value is 25 / range squared: 25 / 25 = 1 for red and 25 / 4 = 6.25 for green.
    // The two empty places hold 1 and have black colours.
    ExpectVector(Vec(kShaderVec4LightAtten0), Vector4f(1.0f, 6.25f, 1.0f, 1.0f), "kestu_4LightAtten0");
    ExpectVector(Vec(kShaderVecLightColor0), Vector4f(1.0f, 0.0f, 0.0f, 1.0f), "kestu_LightColor0");
    ExpectVector(Vec(kShaderVecLightColor1), Vector4f(0.0f, 1.0f, 0.0f, 1.0f), "kestu_LightColor1");
    ExpectVector(Vec(kShaderVecLightColor2), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "kestu_LightColor2");
    ExpectVector(Vec(kShaderVecLightColor3), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "kestu_LightColor3");
    EXPECT_TRUE(Keyword(base, 1)) << "DIRECTIONAL";
    EXPECT_FALSE(Keyword(base, 3)) << "POINT";
    EXPECT_TRUE(Keyword(base, 20)) << "VERTEXLIGHT_ON";
    EXPECT_TRUE(device.GetBuiltinParamValues().dirty);

    ShaderPassContext add;
    const ActiveLight& blue = *block.GetAdditionalLight(0);
    SetupAdditionalLightParameters(*blue.light, add, blue.cookieInfo, &spotCookie, &pointFalloff, 1.0f);
    ExpectVector(Vec(kShaderVecWorldSpaceLightPos0), Vector4f(2.0f, 0.0f, 0.0f, 1.0f), "_WorldSpaceLightPos0");
    ExpectVector(Vec(kShaderVecMainLightColor), Vector4f(0.0f, 0.0f, 1.0f, 1.0f), "_LightColor0");
    const Matrix4x4f& worldToLight = device.GetBuiltinParamValues().Matrix(kShaderMatWorldToLight);
    // The blue light stands at x = 2 with range 4, so x = 6 lies on its edge and maps to (6 - 2) /
    // 4 = 1. The record's own matrix has no scale and would give 4.
    const Vector3f edge = worldToLight.MultiplyPoint3(Vector3f(6.0f, 0.0f, 0.0f));
    EXPECT_NEAR(edge.x, 1.0f, 1e-5f) << "the range maps to 1";
    EXPECT_NEAR(worldToLight.MultiplyPoint3(Vector3f(2.0f, 0.0f, 0.0f)).x, 0.0f, 1e-5f);
    EXPECT_TRUE(Keyword(add, 3)) << "POINT";
    EXPECT_FALSE(Keyword(add, 1)) << "DIRECTIONAL";
    FastPropertyName texture;
    texture.Init("_LightTexture0");
    const int32_t index = add.properties->FindPropertyIndex(texture, PropertyKind::Texture);
    // A property that was not found has a negative index, which must not be used for the lookup
    // below.
    ASSERT_GE(index, 0);
    // A point light without a cookie gets the point falloff texture, 77, and not the spot cookie,
    // 66.
    EXPECT_EQ(add.properties->GetTextureValueAt(static_cast<int32_t>(add.properties->GetValueOffset(index))).textureID, 77u);
}

// Checks the vertex-lit values, which are in view space. The view matrix moves the world by -1
// along z, so the spot light at z = 4 is expected at z = 3.
TEST_F(LightParameters, VertexLitLightsInViewSpace)
{
    Add(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, kWhite);
    SharedLightData& spot = NewLightRecord(kLightSpot, Vector3f(0.0f, 0.0f, 4.0f), 2.0f, 1.0f, Vector3f(0.0f, 0.0f, 1.0f));
    spot.spotAngle = 60.0f;
    // The angle was changed after the record was derived, and AppendActiveLight takes the inverse
    // cosine for the spot's bounds from the derived values, so they are refreshed first.
    ComputeDerivedLightValues(spot, LightGraphicsFlags(), false);
    AppendActiveLight(lights, spot);
    device.GetBuiltinParamValues().Matrix(kShaderMatMatrixV).SetTranslate(Vector3f(0.0f, 0.0f, -1.0f));
    ForwardLightSettings settings;
    settings.flags = kForwardLightsVertexLit;
    const ForwardLightsBlock& block = BuildFromList({{0, 2.0f}, {1, 1.0f}}, settings);
    ShaderPassContext context;
    SetupVertexLitLights(block, context);
    ExpectVector(Vec(kShaderVecLightPosition0), Vector4f(0.0f, 1.0f, 0.0f, 0.0f), "directional");
    ExpectVector(Vec(kShaderVecLightPosition1), Vector4f(0.0f, 0.0f, 3.0f, 1.0f), "spot position");
    // Points against the light's forward of +z, just as the directional light's position above is
    // the reverse of its downward direction.
    ExpectVector(Vec(kShaderVecSpotDirection1), Vector4f(0.0f, 0.0f, -1.0f, 0.0f), "spot direction");
    const float cosHalf = std::cos(30.0f * kDeg2Rad);
    const float cosQuarter = std::cos(15.0f * kDeg2Rad);
    // The cone is 60 degrees wide, so the half angle is 30 and the quarter angle 15: 1 / (0.9659 -
    // 0.8660) is about 10.01. With range 2 the last two values are 25 / 4 = 6.25 and 2 * 2 = 4.
    ExpectVector(Vec(kShaderVecLightAtten1), Vector4f(cosHalf, 1.0f / (cosQuarter - cosHalf), 6.25f, 4.0f), "spot attenuation");
    // A directional light has no cone and gets -1 and 1 there. Its record still has range 10,
    // which gives 25 / 100 = 0.25 and 100.
    ExpectVector(Vec(kShaderVecLightAtten0), Vector4f(-1.0f, 1.0f, 0.25f, 100.0f), "directional attenuation");
    ExpectVector(Vec(kShaderVecLightPosition2), Vector4f(0.0f, 0.0f, 1.0f, 0.0f), "unused");
    ExpectVector(Vec(kShaderVecVertexLightParams), Vector4f(2.0f, 0.0f, 1.0f, 0.0f), "kestu_VertexLightParams");
    EXPECT_TRUE(Keyword(context, 0)) << "SPOT";
    EXPECT_FALSE(Keyword(context, 3));
}
} // namespace
