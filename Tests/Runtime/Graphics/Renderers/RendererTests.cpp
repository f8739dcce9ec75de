/*
 * Exercises one renderer at a time through its setters and checks what reaches the sort key, the
 * batch range, the global renderer scene and the custom property sheet. A renderer that is enabled
 * on an active game object holds a scene handle, and the tests follow that handle to the node to
 * see what the scene was told. The scene keeps state between calls, so the order of visibility,
 * end of frame, lock and unlock calls matters. PlainRenderer supplies a second renderer type for
 * the cases where a mesh renderer alone is not enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

namespace
{
// A renderer of a type no update system follows, free to share a game
// object with a mesh renderer.
class PlainRenderer : public Renderer
{
    KESTU_TEST_OBJECT_CLASS(PlainRenderer, Renderer)

public:
    explicit PlainRenderer(MemoryLabel label) : Renderer(label, 5) {}
};

KESTU_REGISTER_TEST_CLASS(PlainRenderer, kFirstTestClassID + 5101);

using RendererComponent = RendererTest;

PlainRenderer& AddPlainRenderer(GameObject& gameObject)
{
    return *static_cast<PlainRenderer*>(AddComponentUnchecked(gameObject, PlainRenderer::GetTypeRecordStatic()));
}

// The layer and order stay set on the renderer after the call, so a test that asks for several
// keys must keep the returned values rather than read the field later.
uint32_t SortKeyOf(Renderer& renderer, int16_t layer, int16_t order)
{
    renderer.SetSortingLayer(layer);
    renderer.SetSortingOrder(order);
    return renderer.m_RendererSortKey;
}

// The renderer's slot among the scene's dynamic slots, as culling lists it.
IndexList DynamicIndexOf(const BaseRenderer& renderer, int32_t& storage)
{
    // Scene handles count the static nodes first, while the dynamic list starts from zero. With 3
    // static nodes, handle 5 becomes dynamic slot 2. The list points at the caller's storage,
    // which must therefore outlive it.
    storage = renderer.GetSceneHandle() - GetRendererScene().GetStaticCount();
    return IndexList(&storage, 1, 1);
}

TEST_F(RendererComponent, SortKeysOrderLayersFirstThenOrders)
{
    MeshRenderer& renderer = MakeMeshRenderer("Sorted", nullptr);
    // Layer 0 and order 0 give 0x8000 in both halves: each signed 16-bit value is shifted up by
    // 0x8000 so that an unsigned compare sorts negatives below positives. The layer sits in the
    // upper half and so outranks any order.
    EXPECT_EQ(renderer.m_RendererSortKey, 0x80008000u);
    const uint32_t lowLayerHighest = SortKeyOf(renderer, -1, 32767);
    const uint32_t lowLayerLowest = SortKeyOf(renderer, -1, -32768);
    const uint32_t lowest = SortKeyOf(renderer, 0, -32768);
    const uint32_t middle = SortKeyOf(renderer, 0, 0);
    const uint32_t highest = SortKeyOf(renderer, 0, 32767);
    EXPECT_LT(lowLayerLowest, lowLayerHighest);
    // The highest order in layer -1 must still sort below the lowest order in layer 0, whose key
    // is 0x80000000.
    EXPECT_LT(lowLayerHighest, lowest);
    EXPECT_LT(lowest, middle);
    EXPECT_LT(middle, highest);
    EXPECT_EQ(middle, 0x80008000u);
    EXPECT_EQ(lowest, 0x80000000u);
    EXPECT_EQ(highest, 0x8000FFFFu);
}

TEST_F(RendererComponent, StaticBatchedMaterialsMapOntoTheirRangeOfSubMeshes)
{
    PlainRenderer& renderer = AddPlainRenderer(MakeObject("Batched"));
    renderer.SetMaterialCount(4);
    renderer.m_StaticBatchInfo = StaticBatchInfo{4, 2};
    // Material i maps to the first sub-mesh plus i, held at the last one of the range. With first
    // 4 and count 2, materials 0 and 1 give 4 and 5, and materials 2 and 3 stay at 5.
    EXPECT_EQ(renderer.GetSubMeshIndex(0), 4);
    EXPECT_EQ(renderer.GetSubMeshIndex(1), 5);
    EXPECT_EQ(renderer.GetSubMeshIndex(2), 5);
    EXPECT_EQ(renderer.GetSubMeshIndex(3), 5);
    // A count of zero means there is no range to hold the index in, yet the first sub-mesh is
    // still added: materials 0 to 3 give 4 to 7.
    renderer.m_StaticBatchInfo.subMeshCount = 0;
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(renderer.GetSubMeshIndex(i), 4 + i);
}

TEST_F(RendererComponent, FewerMaterialsShrinkTheBatchRangeAndTheSameCountChangesNothing)
{
    Mesh& mesh = NewMesh(3);
    MeshRenderer& renderer = MakeMeshRenderer("Materials", &mesh);
    const TransformAccess transform = TransformOf(renderer).GetTransformAccess();
    renderer.SetMaterialCount(3);
    renderer.m_StaticBatchInfo = StaticBatchInfo{0, 3};
    UpdateAll();
    // Must hold before the count changes, or the later check that the renderer is out of date
    // would prove nothing.
    ASSERT_TRUE(Updates().IsRendererUpToDate(renderer, transform));

    // Setting the count it already has must neither cut the range nor cause another bounds update.
    renderer.SetMaterialCount(3);
    EXPECT_EQ(renderer.m_StaticBatchInfo.subMeshCount, 3);
    EXPECT_TRUE(Updates().IsRendererUpToDate(renderer, transform));

    // Going from 3 materials to 1 cuts the range from 3 sub-meshes to 1. The cached transform info
    // was worked out for the old range, so the renderer must count as out of date even though its
    // transform never moved.
    renderer.SetMaterialCount(1);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.m_StaticBatchInfo.subMeshCount, 1);
    EXPECT_FALSE(Updates().IsRendererUpToDate(renderer, transform));
}

TEST_F(RendererComponent, ARendererIsAMemberExactlyWhileEnabledAndActive)
{
    GameObject& gameObject = MakeObject("Member");
    MeshRenderer& renderer = AddMeshRenderer(gameObject, nullptr);
    EXPECT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(Scene().GetNode(renderer.GetSceneHandle()).renderer, &renderer);

    renderer.SetEnabled(false);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    // Enabling under an inactive object must not add the renderer. Activation then has to pick it
    // up, because no further SetEnabled call follows.
    gameObject.SetActive(false);
    renderer.SetEnabled(true);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    gameObject.SetActive(true);
    ASSERT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(Scene().GetNode(renderer.GetSceneHandle()).renderer, &renderer);
    gameObject.SetActive(false);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
}

TEST_F(RendererComponent, DisablingAVisibleRendererSendsBecameInvisibleOnce)
{
    GameObject& gameObject = MakeObject("Seen");
    AddComponent(gameObject, VisibilityListener::GetTypeRecordStatic());
    MeshRenderer& renderer = AddMeshRenderer(gameObject, nullptr);
    int32_t slot = 0;
    // Reports the renderer as seen by a cull, with an empty list for the static nodes. The first
    // sighting sends the message at once.
    Scene().OnVisible(IndexList(), DynamicIndexOf(renderer, slot));
    EXPECT_TRUE(renderer.IsVisibleInAnyCamera());
    EXPECT_EQ(VisibilityListener::Heard(), (std::vector<std::string>{"Seen:OnBecameVisible"}));
    // Closes the frame in which the renderer was seen, so the disabling below falls in a later
    // frame.
    Scene().EndOfFrame();

    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsVisibleInAnyCamera());
    EXPECT_EQ(VisibilityListener::Heard(), (std::vector<std::string>{"Seen:OnBecameVisible", "Seen:OnBecameInvisible"}));
    // The message already went out on disabling. Two more frame ends, where a renderer no longer
    // seen could be noticed, must not send it again.
    Scene().EndOfFrame();
    Scene().EndOfFrame();
    EXPECT_EQ(VisibilityListener::Heard().size(), 2u);
}

TEST_F(RendererComponent, EnabledWhileTheSceneIsWalkedItGetsItsHandleAfterTheWalk)
{
    MeshRenderer& renderer = MakeMeshRenderer("Late", nullptr);
    renderer.SetEnabled(false);
    const int32_t before = Scene().GetNodeCount();
    // While the scene is locked its node array must not change, so the addition waits in the
    // pending list and the renderer has no handle yet.
    Scene().Lock();
    renderer.SetEnabled(true);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(Scene().GetPendingAdditionCount(), 1u);
    EXPECT_EQ(Scene().GetNodeCount(), before);
    Scene().Unlock();
    Scene().ApplyPendingChanges();
    ASSERT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(Scene().GetNode(renderer.GetSceneHandle()).renderer, &renderer);
    EXPECT_EQ(Scene().GetNodeCount(), before + 1);
}

TEST_F(RendererComponent, DisabledAgainBeforeTheWalkEndsItStaysOut)
{
    MeshRenderer& renderer = MakeMeshRenderer("Undecided", nullptr);
    renderer.SetEnabled(false);
    Scene().Lock();
    // The enabling queues an addition and the disabling has to cancel it. Otherwise applying the
    // pending changes would add a disabled renderer.
    renderer.SetEnabled(true);
    renderer.SetEnabled(false);
    Scene().Unlock();
    Scene().ApplyPendingChanges();
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
}

TEST_F(RendererComponent, TwoRenderersKeepTheirTransformWatchedUntilTheSecondLeaves)
{
    GameObject& gameObject = MakeObject("Pair");
    MeshRenderer& mesh = AddMeshRenderer(gameObject, nullptr);
    PlainRenderer& plain = AddPlainRenderer(gameObject);
    plain.SetEnabled(true);
    const Transform& transform = TransformOf(gameObject);
    // The count is kept per game object, by instance ID, because both renderers depend on the same
    // transform. Watching may stop only when the count falls to 0, or the renderer that stays
    // would miss moves.
    EXPECT_EQ(Renderer::GetSceneRendererCount(gameObject.GetInstanceID()), 2);
    EXPECT_TRUE(Renderer::IsWatchedByClassSystem(transform));

    mesh.SetEnabled(false);
    EXPECT_EQ(Renderer::GetSceneRendererCount(gameObject.GetInstanceID()), 1);
    EXPECT_TRUE(Renderer::IsWatchedByClassSystem(transform));
    plain.SetEnabled(false);
    EXPECT_EQ(Renderer::GetSceneRendererCount(gameObject.GetInstanceID()), 0);
    EXPECT_FALSE(Renderer::IsWatchedByClassSystem(transform));
    mesh.SetEnabled(true);
    EXPECT_TRUE(Renderer::IsWatchedByClassSystem(transform));
}

TEST_F(RendererComponent, LayerAndShadowModeReachTheSceneNode)
{
    GameObject& gameObject = MakeObject("Layered");
    MeshRenderer& renderer = AddMeshRenderer(gameObject, nullptr);
    gameObject.SetLayer(9);
    // No UpdateAll comes between the setter and the check: the node has to be written by the
    // change itself.
    EXPECT_EQ(Scene().GetNode(renderer.GetSceneHandle()).layer, 9u);
    renderer.SetCastShadows(kShadowCastingShadowsOnly);
    EXPECT_EQ(Scene().GetNode(renderer.GetSceneHandle()).GetShadowCastingMode(), kShadowCastingShadowsOnly);
}

TEST_F(RendererComponent, ACustomPropertySheetIsCopiedBeforeAChangeWhenShared)
{
    MeshRenderer& renderer = MakeMeshRenderer("Custom", nullptr);
    ShaderPropertySheet& first = renderer.GetWritableCustomProperties();
    EXPECT_EQ(&renderer.GetWritableCustomProperties(), &first);
    // The extra reference plays a second holder of the sheet. The next request for a writable
    // sheet must then return a copy, so that the holder's values do not change under it.
    first.Retain();
    ShaderPropertySheet& second = renderer.GetWritableCustomProperties();
    EXPECT_NE(&second, &first);
    // After the copy the renderer has let go of the first sheet, leaving only the reference taken
    // here.
    EXPECT_TRUE(first.IsSoleReference());
    first.Release();
    renderer.ReleaseCustomProperties();
    EXPECT_EQ(renderer.GetCustomProperties(), nullptr);
}
} // namespace
