/*
 * Checks which motion vector draws a forward render makes: one for the camera, then one for each
 * object that needs its own. AddMovingNode prepares the nodes, Render runs the frame, and
 * MotionLines cuts the relevant stretch out of the fixture's event list, where the camera's draw
 * shows as "ImmediateEnd()". Objects drawn by their own callback write into the same list through
 * s_OwnDraws, because a static callback cannot reach the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/RenderLoops/DeferredLoopTestSupport.h"

namespace
{
std::vector<std::string>* s_OwnDraws = nullptr;

class MotionVectorLoopTest : public DeferredLoopTest
{
protected:
    void SetUp() override
    {
        DeferredLoopTest::SetUp();
        s_OwnDraws = &events;
        GetGraphicsCaps().supportsRenderTextureFormat[13] = true;
        Shader* shader = MakePassShader("Hidden/Test-MotionVectors", {{"MOTIONVECTORS", ""}, {"ALWAYS", ""}, {"ALWAYS", ""}});
        settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader = PPtr<Shader>(shader->GetInstanceID());
        lit = MakeMaterial(MakeShader("Test/Lit", {"FORWARDBASE"}));
        camera->SetDepthTextureMode(1 | 4);
    }
    void TearDown() override
    {
        s_OwnDraws = nullptr;
        DeferredLoopTest::TearDown();
    }

    // A node of the motion mode; moved: its previous matrix one unit aside.
    int32_t AddMovingNode(const Vector3f& center, int32_t motion, bool moved, Material* material = nullptr)
    {
        const int32_t index = AddNode(center, {material != nullptr ? material : lit});
        RenderNode& node = queue.GetNode(index);
        // Mode 0 is not drawn even when moved, mode 1 only with a reason such as a changed matrix,
        // and mode 2 even when still, as the tests below show.
        node.flags |= static_cast<uint32_t>(motion) << kRendererMotionVectorsShift;
        node.previousWorldMatrix = node.worldMatrix;
        if (moved)
            node.previousWorldMatrix.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
        return index;
    }
    bool MotionTextureSet() const
    {
        const ShaderPropertySheet& sheet = *GetGlobalPassContext().properties;
        const int32_t offset = sheet.FindTexture(RenderLoopShaderProperties::kCameraMotionVectorsTexture);
        return offset >= 0 && sheet.GetTextureValueAt(offset).textureID != 0;
    }
    // The motion pass's part of a forward render: from the opaque objects' end to the skybox.
    std::vector<std::string> MotionLines() const
    {
        const std::vector<std::string> lines = EventsStartingWith({"event", "draw", "own draw", "ImmediateEnd"});
        auto begin = std::find(lines.begin(), lines.end(), "event 11");
        auto end = std::find(begin, lines.end(), "event 12");
        // An absent event 11 gives an empty list; testing for it also keeps begin + 1 from
        // stepping past the end.
        return begin == lines.end() ? std::vector<std::string>() : std::vector<std::string>(begin + 1, end);
    }
    static void DrawOwn(RenderNodeQueue&, int32_t nodeIndex, uint32_t, int32_t, void*)
    {
        s_OwnDraws->push_back("own draw node " + std::to_string(nodeIndex));
    }

    Material* lit = nullptr;
};

TEST_F(MotionVectorLoopTest, AStaticSceneWithAMovingCameraDrawsOnlyTheCameraPass)
{
    AddMovingNode(Vector3f(0.0f, 0.0f, 3.0f), 1, false);
    AddMovingNode(Vector3f(0.0f, 0.0f, 5.0f), 0, true);
    Matrix4x4f previous;
    // Stored as the current matrix and then copied, so that the previous one has 0.5 in row 1,
    // column 3. The render must replace it, which the last check reads at that same place.
    previous.SetTranslate(Vector3f(0.0f, 0.5f, 0.0f));
    camera->SetCurrentNonJitteredWorldToClip(previous);
    camera->CopyCurrentToPreviousWorldToClip();
    Render(1);
    EXPECT_EQ(MotionLines(), (std::vector<std::string>{"ImmediateEnd()"}));
    EXPECT_TRUE(MotionTextureSet());
    // The camera's previous view-projection is this frame's afterwards.
    EXPECT_NE(camera->GetPreviousNonJitteredWorldToClip().Get(1, 3), 0.5f);
}

TEST_F(MotionVectorLoopTest, MovedForcedAndOwnDataObjectsAreDrawnEachOnItsOwn)
{
    AddMovingNode(Vector3f(0.0f, 0.0f, 3.0f), 1, false);                // still: the camera covers it
    const int32_t forced = AddMovingNode(Vector3f(0.0f, 0.0f, 4.0f), 2, false);
    const int32_t moved = AddMovingNode(Vector3f(0.0f, 0.0f, 5.0f), 1, true);
    const int32_t skinned = AddMovingNode(Vector3f(0.0f, 0.0f, 6.0f), 1, false);
    queue.GetNode(skinned).flags |= kRendererHasLastPositionBit;
    queue.GetNode(skinned).drawWithOwnData = &DrawOwn;
    Render(1);
    const std::vector<std::string> lines = MotionLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ImmediateEnd()");
    std::vector<std::string> objects(lines.begin() + 1, lines.end());
    // Only the camera's draw has a fixed place, at the front. The objects may come in any order,
    // so they are sorted; the expected list is written in sorted order, with "draw" before "own".
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, (std::vector<std::string>{"draw node " + std::to_string(forced) + " sub 0 channels 1",
                                                 "draw node " + std::to_string(moved) + " sub 0 channels 1",
                                                 "own draw node " + std::to_string(skinned)}));
}

TEST_F(MotionVectorLoopTest, AnObjectsOwnMotionPassIsDrawnEvenWhenItStandsStill)
{
    Material* own = MakeMaterial(MakePassShader("Test/OwnMotion", {{"FORWARDBASE", ""}, {"MOTIONVECTORS", ""}}));
    // Still and in mode 1, like the undrawn node of the first test; only the material's own motion
    // pass makes the difference. That pass is second in its shader, hence channels 2.
    const int32_t index = AddMovingNode(Vector3f(0.0f, 0.0f, 3.0f), 1, false, own);
    Render(1);
    EXPECT_EQ(MotionLines(), (std::vector<std::string>{"ImmediateEnd()", "draw node " + std::to_string(index) + " sub 0 channels 2"}));
}

TEST_F(MotionVectorLoopTest, WithoutTheMotionBitOrFormatThirteenNothingIsDrawnOrSet)
{
    // Moved and in mode 2, this node would be drawn on either ground, so an empty result comes
    // from the camera's mode or the format.
    AddMovingNode(Vector3f(0.0f, 0.0f, 3.0f), 2, true);
    struct Case
    {
        int32_t mode;
        bool format13;
    };
    // What an earlier render left in the global sheet goes first.
    GetGlobalPassContext().properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraMotionVectorsTexture), nullptr);
    // Mode 5 is 1 | 4: the first two cases each lack one of the bits, the third has both but not
    // the format.
    for (const Case& c : {Case{1, true}, Case{4, true}, Case{5, false}})
    {
        SCOPED_TRACE(c.mode);
        camera->SetDepthTextureMode(c.mode);
        GetGraphicsCaps().supportsRenderTextureFormat[13] = c.format13;
        Render(1);
        EXPECT_TRUE(MotionLines().empty());
        EXPECT_FALSE(MotionTextureSet());
    }
}
}  // namespace
