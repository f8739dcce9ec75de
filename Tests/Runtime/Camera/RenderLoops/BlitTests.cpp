/*
 * Blits through the fixture and reads back from the recording device's log what was drawn, bound
 * and switched. Every test first clears that log, so calls made while building shaders and
 * textures aren't counted, and then checks pass names, call counts or logged errors. The material
 * tests draw with no source and name the pass themselves; the copy tests let the blit look up its
 * own shader by name, which works only after that shader has been mapped. The copy materials live
 * on between calls, so the test that makes them also destroys them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"

namespace
{
TEST_F(BlitTest, PassMinusOneDrawsEveryPassInOrderAndAnInvalidPassNothing)
{
    Material* material = MakeMaterial(MakeShader("Test/TwoPasses", {"", ""}));
    material->SetName("Two Passes");
    m_Device.ClearLog();
    BlitMaterial(*material, -1);
    EXPECT_EQ(DrawnPasses(), (std::vector<std::string>{"1", "2"}));

    m_Device.ClearLog();
    BlitMaterial(*material, 1);
    EXPECT_EQ(DrawnPasses(), (std::vector<std::string>{"2"}));

    m_Device.ClearLog();
    // Passes count from 0, so 2 is the first index past a two-pass shader. The empty state log
    // shows that the pass is checked before the projection or the wireframe mode is touched.
    BlitMaterial(*material, 2);
    EXPECT_TRUE(DrawnPasses().empty());
    EXPECT_EQ(log.CountContaining("Invalid pass number (2) for Graphics.Blit (Material \"Two Passes\" with 2 passes)"), 1u);
    EXPECT_TRUE(m_Device.LogOf({"SetProjectionMatrix", "SetWireframe"}).empty()) << "no state changed";
}

TEST_F(BlitTest, TheDestinationIsBoundWhenAskedOrWhenTheActiveTargetIsMultisampled)
{
    Material* material = MakeMaterial(MakeShader("Test/OnePass", {""}));
    struct Case
    {
        const char* name;
        int32_t activeSamples;  // 0: the back buffer is active
        int32_t flags;
        bool binds;
    };
    const Case cases[] = {
        {"asked", 0, kBlitSetRenderTarget, true},
        {"single-sample active texture", 1, 0, false},
        {"four-sample active texture", 4, 0, true},
    };
    RenderTexture& destination = MakeTexture();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderTexture* active = c.activeSamples > 0 ? &MakeTexture(0, c.activeSamples) : nullptr;
        // Done ahead of the clear, so a bind counted below can come only from the blit.
        RenderTexture::SetActive(active, 0, -1, 0, 0);
        m_Device.ClearLog();
        BlitMaterial(*material, 0, c.flags, &destination);
        // In the second row no flag is set and the active texture has one sample, so nothing is
        // bound even though a destination was passed.
        EXPECT_EQ(m_Device.LogOf({"SetRenderTargetsImpl"}).size(), c.binds ? 1u : 0u);
        EXPECT_EQ(DrawnPasses().size(), 1u) << "drawn either way";
    }
    // TearDown destroys the texture still active from the last row, so the back buffer is made
    // active first.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(BlitTest, WireframeIsOffForTheQuadAndAsBeforeAfterwards)
{
    Material* material = MakeMaterial(MakeShader("Test/OnePass", {""}));
    m_Device.SetWireframe(true);
    m_Device.ClearLog();
    BlitMaterial(*material, 0);
    // The three are wireframe off, the quad, and wireframe on again.
    EXPECT_EQ(m_Device.LogOf({"SetWireframe", "DrawBuffers"}).size(), 3u);
    EXPECT_EQ(m_Device.LogOf({"SetWireframe"}).front(), "SetWireframe(false)");
    EXPECT_EQ(m_Device.LogOf({"SetWireframe"}).back(), "SetWireframe(true)");
    EXPECT_TRUE(m_Device.GetWireframe());
}

TEST_F(BlitTest, ACopyTakesTheShaderThatFitsItsSource)
{
    Shader* plain = MapShader("Hidden/BlitCopy");
    Shader* depth = MapShader("Hidden/BlitCopyDepth");
    RenderTexture& colorSource = MakeTexture(0);
    RenderTexture& depthSource = MakeTexture(1);
    RenderTexture& destination = MakeTexture();

    for (auto [source, shader] : {std::pair<RenderTexture*, Shader*>{&colorSource, plain}, {&depthSource, depth}})
    {
        m_Device.ClearLog();
        Blit(GetGlobalPassContext(), source, &destination, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        EXPECT_EQ(DrawnPasses().size(), 1u);
        Material* material = source == &depthSource ? GetBlitCopyDepthMaterial() : GetBlitCopyMaterial(false);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetShader(), shader);
        EXPECT_EQ(material->GetHideFlags(), 61);
    }
    EXPECT_EQ(GetBlitCopyMaterial(false), GetBlitCopyMaterial(false)) << "made once";

    // Onto itself: nothing at all.
    m_Device.ClearLog();
    Blit(GetGlobalPassContext(), &destination, &destination, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(m_Device.GetLog().empty());

    // The kept materials go with the test's shaders; a later copy makes them again.
    Object::DestroyObjectImmediately(GetBlitCopyMaterial(false));
    Object::DestroyObjectImmediately(GetBlitCopyDepthMaterial());
}

TEST_F(BlitTest, ACopyWithoutItsShaderIsLoggedAndDrawsNothing)
{
    // No shader is mapped here, so the lookup by name finds nothing. A copy material still kept
    // from another test would get in the way of that.
    RenderTexture& source = MakeTexture();
    m_Device.ClearLog();
    Blit(GetGlobalPassContext(), &source, nullptr, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(DrawnPasses().empty());
    EXPECT_EQ(log.CountContaining("Unable to use Blit. Shader is not yet initialized!"), 1u);
}
} // namespace
