/*
 * Checks how a canvas renderer's changes reach its canvas: a setter marks the renderer as pending,
 * processing the pending set asks the canvas for a rebuild, and the update writes slots, render
 * instructions and batches. Most cases start from SetUpCanvas, change the renderer, then look
 * either at the pending set and the rebuild bit or, after UpdateAll, at the finished instructions
 * and draw calls. The mesh cases also follow reference counts, since the renderer and the render
 * instruction each hold the geometry. Cases that create renderers themselves do so to see the
 * state before the first update.
 */
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Graphics/Geometry/SpareMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Tests/Runtime/UI/UITestSupport.h"

using namespace UI;

namespace
{
class CanvasRendererTest : public CanvasTest
{
protected:
    // A canvas with one renderer, both brought up to date.
    void SetUpCanvas()
    {
        canvas = &MakeCanvas("Canvas");
        renderer = &MakeRenderer("Image", &canvas->GetGameObject(), Rectf(0, 0, 10, 10));
        UpdateAll();
    }
    // The canvas asked for a rebuild by the renderer's processing.
    bool ProcessingRebuilds()
    {
        // With the state zeroed first, the rebuild bit read below can only come from this flush
        // and not from an earlier update.
        canvas->GetRenderData().state = 0;
        Manager().FlushPendingSet(*canvas);
        return (canvas->GetRenderData().state & kCanvasRebuildGeometry) != 0;
    }

    // Both stay null until a case calls SetUpCanvas or assigns them itself.
    Canvas* canvas = nullptr;
    CanvasRenderer* renderer = nullptr;
};

TEST_F(CanvasRendererTest, TheSameColourTwiceStillRebuilds)
{
    SetUpCanvas();
    const ColorRGBAf red(1, 0, 0, 1);
    renderer->SetColor(red);
    EXPECT_TRUE(ProcessingRebuilds());
    // The value is equal to the one already held, yet the renderer is queued again: SetColor does
    // not filter out repeats, unlike the texture and clipping setters tested further down.
    renderer->SetColor(red);
    EXPECT_TRUE(Manager().IsPending(*canvas, *renderer));
    EXPECT_TRUE(ProcessingRebuilds());
    EXPECT_EQ(canvas->GetRenderData().instructions[0].color, red);
}

TEST_F(CanvasRendererTest, NineSubmeshesDrawEightAndWarnOncePerMesh)
{
    SetUpCanvas();
    // Nine materials for nine submeshes, so a short material list cannot be what limits the draw
    // to eight.
    renderer->SetMaterialCount(9);
    for (int i = 0; i < 9; ++i)
        renderer->SetMaterial(materialA->GetInstanceID(), i);
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 10, 10), 9);
    log.Clear();
    renderer->SetMeshData(mesh, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0)), "Nine");
    EXPECT_EQ(log.CountContaining("Mesh 'Nine' has more than the 8 submeshes. Extra submeshes will be ignored."), 1u);
    // The log is not cleared in between, so the count of 2 is one warning from each SetMeshData
    // call, even for the same mesh under the same name.
    renderer->SetMeshData(mesh, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0)), "Nine");
    EXPECT_EQ(log.CountContaining("Extra submeshes will be ignored."), 2u);
    // Gives up the reference from MakeQuadMeshData; the update below still draws the mesh through
    // the renderer's own hold.
    mesh->Release();
    UpdateAll();
    const RenderInstruction& instruction = canvas->GetRenderData().instructions[0];
    EXPECT_EQ(instruction.subMeshCount, 8);
    // The ninth submesh is left out of the contributed counts too: 8 * 6 = 48 indices, not 54.
    EXPECT_EQ(renderer->GetContributedIndices(), 8 * 6);
    // Submeshes with the same material follow one another here, so all eight merge into one range.
    ASSERT_EQ(canvas->GetBatchData().drawCallCount, 1);
    EXPECT_EQ(canvas->GetBatchData().drawCalls[0].range.indexCount, 8u * 6u);
}

// A renderer's geometry replaced is kept as a spare once its last holder (the
// renderer, then the render instruction) lets it go; geometry someone else
// still holds is left to them.
TEST_F(CanvasRendererTest, ReplacedGeometryNobodyHoldsBecomesASpare)
{
    SetUpCanvas();
    SharedMeshData* first = MakeQuadMeshData(Rectf(0, 0, 10, 10));
    renderer->SetMeshData(first, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0)), "First");
    // From here on only the renderer and, after the update, the render instruction hold the first
    // mesh, which the spare counts below depend on.
    first->Release();
    UpdateAll();
    // The set-up quad the first replaced, and what earlier renderers left.
    SpareMeshData_ReleaseAll();
    SharedMeshData* second = MakeQuadMeshData(Rectf(0, 0, 5, 5));
    renderer->SetMeshData(second, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(5, 5, 0)), "Second");
    EXPECT_EQ(SpareMeshData_Count(), 0) << "the instruction still draws the first";
    // The rebuild moves the instruction on to the second mesh, which drops the last hold on the
    // first.
    UpdateAll();
    EXPECT_EQ(SpareMeshData_Count(), 1);
    // The spare is handed out as the same object, together with a reference that the taker must
    // release.
    EXPECT_EQ(SpareMeshData_Take(kMemGeometry), first);
    first->Release();

    // Stands for an outside holder. The reference from MakeQuadMeshData has not been released
    // either, so two holds remain outside the canvas.
    second->AddRef();
    renderer->SetMeshData(nullptr, MinMaxAABB(), nullptr);
    UpdateAll();
    EXPECT_EQ(SpareMeshData_Count(), 0);
    // The renderer and the instruction have both let go; the two left are the creating reference
    // and the added one, released below.
    EXPECT_EQ(second->GetRefCount(), 2);
    second->Release();
    second->Release();
}

TEST_F(CanvasRendererTest, AbsoluteDepthIsMinusOneBeforeCollectionAndAfterLeaving)
{
    canvas = &MakeCanvas("Canvas");
    renderer = &MakeRenderer("First", &canvas->GetGameObject(), Rectf(0, 0, 10, 10));
    CanvasRenderer& second = MakeRenderer("Second", &canvas->GetGameObject(), Rectf(0, 0, 10, 10));
    // Being a child of the canvas is not enough: the depth is given out by the collection, which
    // runs in the update.
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
    UpdateAll();
    EXPECT_EQ(renderer->GetAbsoluteDepth(), 0);
    EXPECT_EQ(second.GetAbsoluteDepth(), 1);
    // Fetched before the component goes, because the game object outlives it and is used again
    // below.
    GameObject& gameObject = second.GetGameObject();
    DestroyNow(second);
    // The slot list keeps its place, empty.
    EXPECT_EQ(canvas->GetRenderData().slots[1], nullptr);
    // A new component on the same game object does not take over depth 1 from the destroyed one;
    // it waits for a collection like any other.
    CanvasRenderer& readded = *static_cast<CanvasRenderer*>(AddComponent(gameObject, CanvasRenderer::GetTypeRecordStatic()));
    EXPECT_EQ(readded.GetAbsoluteDepth(), -1);
}

TEST_F(CanvasRendererTest, HasMovedIsTrueAfterClearUntilTheNextUpdate)
{
    SetUpCanvas();
    EXPECT_FALSE(renderer->GetHasMoved());
    // Clear empties the material list at once, while the moved state lasts until an update has
    // run.
    renderer->Clear();
    EXPECT_TRUE(renderer->GetHasMoved());
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    UpdateAll();
    EXPECT_FALSE(renderer->GetHasMoved());
}

TEST_F(CanvasRendererTest, UnderAnInactiveCanvasTheBitsWaitAndReactivationRecollects)
{
    SetUpCanvas();
    canvas->GetGameObject().Deactivate(kDeactivatePlain);
    ASSERT_FALSE(canvas->IsActive());
    renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
    // The change is not queued with the inactive canvas but stays recorded in the renderer's own
    // dirty bits, so it is not lost.
    EXPECT_FALSE(Manager().IsPending(*canvas, *renderer));
    EXPECT_NE(renderer->GetDirtyBits() & kDirtyColor, 0);

    canvas->GetGameObject().Activate();
    // Collection gives new slots with every bit.
    Manager().DropPendingSet(*canvas);
    // The pending set was dropped just before, so the canvas has to learn of the renderer again
    // from the collection itself.
    RecollectCanvas(*canvas);
    EXPECT_EQ(renderer->GetDirtyBits(), kDirtyAllOfNewSlot);
    UpdateAll();
    // The colour set while the canvas was inactive arrives in the instruction with the first
    // update after it.
    EXPECT_EQ(canvas->GetRenderData().instructions[0].color, ColorRGBAf(0, 1, 0, 1));
}

TEST_F(CanvasRendererTest, APopInstructionDoublesTheCountsAndFollowsTheDescendants)
{
    canvas = &MakeCanvas("Canvas");
    renderer = &MakeRenderer("Mask", &canvas->GetGameObject(), Rectf(0, 0, 10, 10));
    // The renderer is then drawn twice, once before its descendants and once after them.
    renderer->SetHasPopInstruction(true);
    CanvasRenderer& child = MakeRenderer("Child", &renderer->GetGameObject(), Rectf(0, 0, 5, 5));
    CanvasRenderer& after = MakeRenderer("After", &canvas->GetGameObject(), Rectf(20, 0, 5, 5));
    UpdateAll();
    // The quad's 4 vertices and 6 indices count once for the main instruction and once for the pop
    // instruction.
    EXPECT_EQ(renderer->GetContributedVertices(), 8);
    EXPECT_EQ(renderer->GetContributedIndices(), 12);
    // Expected order: the mask is 0, its child 1, the mask's pop 2, and the sibling behind it 3.
    EXPECT_EQ(renderer->GetMainSlot().instructionIndex, 0);
    EXPECT_EQ(child.GetMainSlot().instructionIndex, 1);
    EXPECT_EQ(renderer->GetPopSlot().instructionIndex, 2);
    EXPECT_EQ(after.GetMainSlot().instructionIndex, 3);
    // 8 for the mask with its pop, 4 for the child and 4 for the sibling.
    EXPECT_EQ(canvas->GetRenderData().vertexTotal, 16);
}

TEST_F(CanvasRendererTest, MaterialListsRefuseBadIndicesAndNegativeCounts)
{
    SetUpCanvas();
    log.Clear();
    // The renderer has one material, so index 1 is just past the end; the pop list has no entry,
    // so there even index 0 is refused.
    EXPECT_FALSE(renderer->SetMaterial(materialB->GetInstanceID(), 1));
    EXPECT_FALSE(renderer->SetPopMaterial(materialB->GetInstanceID(), 0));
    EXPECT_EQ(log.CountContaining("Failed setting material. Index is out of bounds."), 2u);
    EXPECT_EQ(renderer->GetMaterial(0), materialA->GetInstanceID());
    // A negative count ends up as an empty list.
    renderer->SetMaterialCount(-4);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
}

TEST_F(CanvasRendererTest, OnlyChangedTexturesAndClippingRebuild)
{
    SetUpCanvas();
    renderer->SetTextureValues(5, Vector4f(0.5f, 0.5f, 2, 2), false);
    EXPECT_TRUE(ProcessingRebuilds());
    // Only the vector differs from the call before, and that alone does not queue the renderer.
    renderer->SetTextureValues(5, Vector4f(0.25f, 0.25f, 4, 4), false);  // same id and flag
    EXPECT_FALSE(Manager().IsPending(*canvas, *renderer));
    renderer->EnableRectClipping(Vector4f(1, 2, 3, 4));
    EXPECT_TRUE(ProcessingRebuilds());
    renderer->EnableRectClipping(Vector4f(1, 2, 3, 4));
    EXPECT_FALSE(Manager().IsPending(*canvas, *renderer));
    renderer->DisableRectClipping();
    EXPECT_TRUE(ProcessingRebuilds());
    // A culled renderer still causes a rebuild, because its vertices have to leave the batches:
    // its contribution falls from 4 to 0.
    renderer->SetCull(true);
    EXPECT_TRUE(ProcessingRebuilds());
    EXPECT_EQ(renderer->GetContributedVertices(), 0);
}

TEST_F(CanvasRendererTest, AnElementTooLargeForOneDrawIsSkippedWithAWarning)
{
    SetUpCanvas();
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 10, 10));
    // 70000 vertices are more than the 65536 that a 16-bit index can tell apart.
    mesh->m_VertexData.Resize(70000, 0, 0, kDefaultStreamChannels, kDefaultChannelFormats);
    // The resize leaves the submesh record at 4, so it is raised by hand to make one submesh span
    // all the vertices.
    mesh->m_SubMeshes[0].vertexCount = 70000;
    log.Clear();
    renderer->SetMeshData(mesh, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0)), "Huge");
    mesh->Release();
    CanvasRenderer& small = MakeRenderer("Small", &canvas->GetGameObject(), Rectf(20, 0, 10, 10));
    UpdateAll();
    EXPECT_EQ(log.CountContaining("Canvas renderer 'Image' has a submesh of 70000 vertices"), 1u);
    // Skipping the huge element does not stop the rest of the canvas: the one call left is the
    // small quad with its 4 vertices.
    ASSERT_EQ(canvas->GetBatchData().drawCallCount, 1);
    EXPECT_EQ(canvas->GetBatchData().drawCalls[0].range.vertexCount, 4u);
    (void)small;
}
// A panel (a renderer with a child renderer) switched off while the canvas
// collects again for another panel shown the first time, then switched on
// again, in any order of panel and child: the canvas collects both again and
// they get their depths, with the geometry drawn.
TEST_F(CanvasRendererTest, RenderersSwitchedOffAndOnAgainAreCollectedAgainInAnyOrder)
{
    enum Which { kPanel, kChild };
    struct Switch
    {
        Which which;
        bool on;
    };
    struct Case
    {
        const char* name;
        std::vector<Switch> off;
        std::vector<Switch> on;
        // Whether the other panel is shown, and the canvas so collects, between switching off and
        // switching on.
        bool collectedWhileOff;
    };
    const std::vector<Case> cases = {
        {"the panel", {{kPanel, false}}, {{kPanel, true}}, true},
        {"the child alone", {{kChild, false}}, {{kChild, true}}, true},
        {"panel then child off, child then panel on", {{kPanel, false}, {kChild, false}}, {{kChild, true}, {kPanel, true}}, true},
        {"panel then child off, panel then child on", {{kPanel, false}, {kChild, false}}, {{kPanel, true}, {kChild, true}}, true},
        {"child then panel off, panel then child on", {{kChild, false}, {kPanel, false}}, {{kPanel, true}, {kChild, true}}, true},
        {"the panel, with no collection while it is off", {{kPanel, false}}, {{kPanel, true}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a canvas of its own, destroyed at the end of the loop, so no slots carry
        // over to the next.
        Canvas& own = MakeCanvas("Canvas");
        CanvasRenderer& panel = MakeRenderer("Panel", &own.GetGameObject(), Rectf(0, 0, 10, 10));
        CanvasRenderer& child = MakeRenderer("Child", &panel.GetGameObject(), Rectf(0, 0, 5, 5));
        UpdateAll();
        ASSERT_EQ(panel.GetAbsoluteDepth(), 0);
        ASSERT_EQ(child.GetAbsoluteDepth(), 1);
        // Made on, never collected: shown later, it makes the canvas collect.
        CanvasRenderer& other = MakeRenderer("Other", &own.GetGameObject(), Rectf(20, 0, 10, 10));
        other.GetGameObject().SetActive(false);
        UpdateAll();

        auto apply = [&](const std::vector<Switch>& switches) {
            for (const Switch& s : switches)
                (s.which == kPanel ? panel : child).GetGameObject().SetActive(s.on);
        };
        apply(c.off);
        if (c.collectedWhileOff)
        {
            other.GetGameObject().SetActive(true);
            UpdateAll();
            // Holds in each case of this branch: either the child itself is off or the panel above
            // it is.
            ASSERT_EQ(child.GetAbsoluteDepth(), -1) << "the collection passed the child by";
        }
        apply(c.on);
        UpdateAll();
        EXPECT_EQ(panel.GetAbsoluteDepth(), 0);
        EXPECT_EQ(child.GetAbsoluteDepth(), 1);
        // With the other panel shown, three quads are drawn (12 vertices); without it, only panel
        // and child (8).
        const int32_t drawn = c.collectedWhileOff ? 3 : 2;
        EXPECT_EQ(own.GetRenderData().vertexTotal, 4 * drawn);
        int32_t vertices = 0;
        // The sum over the calls is compared, so the check does not depend on how the quads are
        // split into batches.
        for (int32_t d = 0; d < own.GetBatchData().drawCallCount; ++d)
            vertices += static_cast<int32_t>(own.GetBatchData().drawCalls[d].range.vertexCount);
        EXPECT_EQ(vertices, 4 * drawn);
        DestroyNow(own.GetGameObject());
    }
}
} // namespace
