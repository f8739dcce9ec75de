/*
 * Checks how a CanvasGroup's alpha reaches the renderers below it, both as a dirty bit on the
 * renderer and as the groupAlpha of the canvas's instructions. The fixture builds one canvas with
 * one image and updates it once, so a test starts with the setup work already done. A test then
 * changes a group, looks at the dirty bits before the next UpdateAll, and at instructions or
 * batches after it.
 */
#include "Tests/Runtime/UI/UITestSupport.h"

using namespace UI;

namespace
{
class CanvasGroupTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        canvas = &MakeCanvas("Canvas");
        renderer = &MakeRenderer("Image", &canvas->GetGameObject(), Rectf(0, 0, 10, 10));
        UpdateAll();
    }
    bool Broadcasted() { return (renderer->GetDirtyBits() & kDirtyGroupAlpha) != 0; }
    float AlphaOfInstruction() { return canvas->GetRenderData().instructions[0].groupAlpha; }

    Canvas* canvas = nullptr;
    CanvasRenderer* renderer = nullptr;
};

TEST_F(CanvasGroupTest, AlphaAboveOneStoresOneAndBroadcastsEachTime)
{
    CanvasGroup& group = AddGroup(renderer->GetGameObject(), 1.0f);
    UpdateAll();
    group.SetAlpha(1.5f);
    EXPECT_EQ(group.GetAlpha(), 1.0f);
    EXPECT_TRUE(Broadcasted());
    // The update consumes the dirty bit; without it the next check would still see the broadcast
    // of the call above.
    UpdateAll();
    group.SetAlpha(1.5f);  // differs from the stored 1
    EXPECT_TRUE(Broadcasted());
    UpdateAll();
    group.SetAlpha(1.0f);
    EXPECT_FALSE(Broadcasted());
}

TEST_F(CanvasGroupTest, ADisabledGroupContributesNothingAndStaysQuiet)
{
    CanvasGroup& group = AddGroup(renderer->GetGameObject(), 0.5f);
    group.SetEnabled(false);
    UpdateAll();
    group.SetAlpha(0.2f);
    EXPECT_FALSE(Broadcasted());
    EXPECT_EQ(ComputeGroupAlpha(&RectOf(*renderer), &RectOf(*canvas), 1.0f), 1.0f);
}

TEST_F(CanvasGroupTest, GroupsMultiplyUnlessOneIgnoresItsParents)
{
    GameObject& outer = MakeObject("Outer", &canvas->GetGameObject(), {});
    GameObject& inner = MakeObject("Inner", &outer, {});
    AddGroup(outer, 0.5f);
    CanvasGroup& innerGroup = AddGroup(inner, 0.5f);
    CanvasRenderer& image = MakeRenderer("Deep", &inner, Rectf(0, 0, 4, 4));
    UpdateAll();
    // Outer 0.5 times inner 0.5 gives 0.25; once the inner group ignores its parents, only its own
    // 0.5 is left.
    EXPECT_FLOAT_EQ(canvas->GetRenderData().instructions[image.GetMainSlot().instructionIndex].groupAlpha, 0.25f);
    innerGroup.SetIgnoreParentGroups(true);
    innerGroup.Broadcast();
    UpdateAll();
    EXPECT_FLOAT_EQ(canvas->GetRenderData().instructions[image.GetMainSlot().instructionIndex].groupAlpha, 0.5f);
}

TEST_F(CanvasGroupTest, AZeroGroupAboveTheCanvasSchedulesNothingUntilItRises)
{
    GameObject& holder = MakeObject("Holder", nullptr, {});
    RectOf(*canvas).SetParent(holder.QueryComponent<RectTransform>(), kKeepLocal);
    CanvasGroup& group = AddGroup(holder, 0.0f);
    UpdateAll();
    EXPECT_EQ(canvas->GetBatchData().batchCount, 0);
    // A renderer added while the canvas is invisible is drawn once it shows.
    MakeRenderer("Later", &canvas->GetGameObject(), Rectf(20, 0, 5, 5));
    UpdateAll();
    EXPECT_EQ(canvas->GetBatchData().batchCount, 0);
    group.SetAlpha(1.0f);
    UpdateAll();
    ASSERT_EQ(canvas->GetBatchData().drawCallCount, 1);
    // Four vertices from the fixture's image and four from the later one, in one draw.
    EXPECT_EQ(canvas->GetBatchData().drawCalls[0].range.vertexCount, 8u);
}
} // namespace
