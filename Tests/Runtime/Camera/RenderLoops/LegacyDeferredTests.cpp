/*
 * Checks the legacy deferred loop by rendering one or two nodes and comparing the recorded events:
 * numbered camera events, draws and clears. The scene uses two materials, one with prepass passes
 * and one forward-only. Results are read from the event list, the camera state's temporary texture
 * slots and the global property sheet. Since those slots outlive a render, each loop over cases
 * releases them before its next turn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/RenderLoops/DeferredLoopTestSupport.h"

namespace
{
class LegacyDeferredTest : public DeferredLoopTest
{
protected:
    void SetUp() override
    {
        DeferredLoopTest::SetUp();
        // Pass order matters to the expected draws: the base pass comes first and is logged as
        // channels 1, the final pass second and as channels 2.
        prepass = MakeMaterial(MakeShader("Test/Prepass", {"PREPASSBASE", "PREPASSFINAL"}));
        forward = MakeMaterial(MakeShader("Test/ForwardOnly", {"FORWARDBASE"}));
    }
    void TearDown() override
    {
        m_Device.SetRendererType(kGfxRendererNull);
        DeferredLoopTest::TearDown();
    }
    // Called by the tests that want lighting and not by SetUp, because one test needs the lighting
    // material to be missing.
    void UseLightingShader() { UseBuiltinShader(kBuiltinShaderLegacyDeferred, "Hidden/Test-LegacyLighting", 2); }
    CameraRenderingState& State() { return *GetCurrentCameraRenderingState(); }
    // The texture the global sheet holds under the name.
    TextureID GlobalTexture(FastPropertyName name) const
    {
        const ShaderPropertySheet& sheet = *GetGlobalPassContext().properties;
        const int32_t offset = sheet.FindTexture(name);
        return offset < 0 ? 0 : sheet.GetTextureValueAt(offset).textureID;
    }

    Material* prepass = nullptr;
    Material* forward = nullptr;
};

TEST_F(LegacyDeferredTest, WithoutVisibleLightsTheFinalPassReadsASmallFakeLightBuffer)
{
    UseLightingShader();
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {prepass});
    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr);
        State().hdr = hdr;
        Render(2);
        RenderTexture* fake = State().temporaryTextures[kBuiltinTempLegacyLightBuffer];
        ASSERT_NE(fake, nullptr);
        EXPECT_EQ(fake->GetName(), std::string("Fake Light Buffer"));
        EXPECT_EQ(fake->GetWidth(), 16);
        EXPECT_EQ(fake->GetHeight(), 16);
        const std::vector<std::string> lines = EventsStartingWith({"event", "Clear("});
        auto lighting = std::find(lines.begin(), lines.end(), "event 6");
        // The search starts at event 6, so a missing event 6 also ends in lines.end() and stops at
        // the assertion. The line just before event 7 must be the clear: had the loop cleared
        // nothing, it would be "event 6" and the check for the colour would fail.
        auto after = std::find(lighting, lines.end(), "event 7");
        ASSERT_NE(after, lines.end());
        const std::string clear = *(after - 1);
        EXPECT_NE(clear.find(hdr ? "Clear(1, (0 0 0 0)" : "Clear(1, (1 1 1 1)"), std::string::npos) << clear;
        EXPECT_EQ(GlobalTexture(RenderLoopShaderProperties::kLegacyLightBuffer), fake->GetTextureID());
        // Before the next render the texture goes back, as the camera's render ends.
        State().ReleaseTemporaryTextures();
    }
}

TEST_F(LegacyDeferredTest, AForwardOnlyShaderIsDrawnOnceByTheForwardLoopNeverByTheBaseOrFinalPass)
{
    UseLightingShader();
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {prepass});
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {forward});
    Render(2);
    const std::vector<std::string> order = EventsStartingWith({"event", "draw"});
    auto end = std::find(order.begin(), order.end(), "event 11");
    ASSERT_NE(end, order.end());
    const std::vector<std::string> opaque(order.begin(), end + 1);
    // Node 0 is drawn between events 4 and 5 by its base pass and between 8 and 9 by its final
    // pass. Node 1 appears just once, between events 10 and 11, which shows that neither of the
    // two earlier passes took it. Events 6 and 7 occur even though the test adds no light.
    const std::vector<std::string> expected = {"event 4", "draw node 0 sub 0 channels 1", "event 5",  "event 6",
                                               "event 7", "event 8",                      "draw node 0 sub 0 channels 2", "event 9",
                                               "event 10", "draw node 1 sub 0 channels 1", "event 11"};
    EXPECT_EQ(opaque, expected);
}

TEST_F(LegacyDeferredTest, WithoutTheLightingMaterialTheFinalPassReadsTheBuiltinBlackOrWhiteTexture)
{
    CreateBuiltinTextures();
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {prepass});
    // A light is added so that the missing light step can only come from the missing material, not
    // from a scene without lights.
    SharedLightData& record = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
    AppendActiveLight(cullResults.activeLights, record);
    cullResults.activeLights.hasMainLight = true;
    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr);
        State().hdr = hdr;
        Render(2);
        EXPECT_TRUE(EventsStartingWith({"event 6", "event 7"}).empty()) << "no light step at all";
        EXPECT_EQ(State().temporaryTextures[kBuiltinTempLegacyLightBuffer], nullptr) << "no light buffer, no fake one";
        // The same colours as the fake buffer's clear: black for HDR, white otherwise.
        const Texture2D* expected = hdr ? GetBlackTexture() : GetWhiteTexture();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(GlobalTexture(RenderLoopShaderProperties::kLegacyLightBuffer), expected->GetTextureID());
        State().ReleaseTemporaryTextures();
    }
}

TEST_F(LegacyDeferredTest, OpenGLES2DrawsItsOwnBasePassDepthInsteadOfADepthCopy)
{
    UseLightingShader();
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {prepass});
    struct Case
    {
        GfxDeviceRenderer renderer;
        const char* depthName;
        int32_t depthType;
    };
    const Case cases[] = {{kGfxRendererOpenGLES20, "Deferred BasePassDepth", kBuiltinTempBasePassDepth},
                          {kGfxRendererOpenGLES3x, "Deferred Depth", kBuiltinTempDeferredDepth}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depthName);
        m_Device.SetRendererType(c.renderer);
        RenderLoopContext& loopContext = MakeContext();
        BuildRenderObjectLists(loopContext, nullptr, 0);
        dynamic_array<RenderObjectData> remainder(kMemTempAlloc);
        DeferredRenderLoopResult result;
        events.clear();
        DoLegacyDeferredRenderLoop(loopContext, loopContext.opaqueObjects, remainder, cullResults, result);
        // Released before the first ASSERT, which on failure would leave the test early and skip
        // it.
        ReleaseContext();
        ASSERT_NE(result.depthTexture, nullptr);
        EXPECT_EQ(result.depthTexture->GetName(), std::string(c.depthName));
        EXPECT_EQ(result.depthFlag, 1);
        EXPECT_EQ(State().temporaryTextures[c.depthType], result.depthTexture);
        const int32_t other = c.depthType == kBuiltinTempBasePassDepth ? kBuiltinTempDeferredDepth : kBuiltinTempBasePassDepth;
        EXPECT_EQ(State().temporaryTextures[other], nullptr);
        // The base pass depth draws the object's base pass once more, alone.
        const size_t baseDraws = std::count(events.begin(), events.end(), std::string("draw node 0 sub 0 channels 1"));
        EXPECT_EQ(baseDraws, c.renderer == kGfxRendererOpenGLES20 ? 2u : 1u);
        // Without this the second case would find the first one's "Deferred BasePassDepth" still
        // in its slot, and the check that the other slot is null would fail.
        State().ReleaseTemporaryTextures();
    }
}
}  // namespace
