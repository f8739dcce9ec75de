/*
 * Checks reflection probes from their registration with the manager to the blend a renderer
 * receives, along with refresh requests, resolution limits, the default reflection and the render
 * key. Probes join the global manager when enabled; Snapshot has it rebuild its culling data and
 * copies the result, and Blend picks up to two probes from that copy for a renderer's bounds.
 * Probe fields are written directly, so a changed field reaches a blend only through a new
 * Snapshot. Since the manager is shared, the fixture destroys its objects after each test, and the
 * counts and indices expected here rely on starting with an empty list.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A renderer for the shared probe fill alone.
class StubRenderer : public BaseRenderer
{
public:
    // The overrides report no materials and do no scene work, so the probe fill has only the
    // renderer's anchor and the arguments to go by.
    StubRenderer() : BaseRenderer(kRendererMesh) {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    void RefreshSceneState() override {}
};

// Probes on game objects of their own, destroyed afterwards.
class ReflectionProbeTest : public ::testing::Test
{
protected:
    // Some tests provoke warnings on purpose; they are still recorded in the log for counting but
    // stay off the console.
    ReflectionProbeTest() { log.SetSuppressConsole(true); }
    // Runs newest first and looks each object up by ID, so one that is already gone is skipped. A
    // probe left alive would stay in the manager's list and shift the indices of the next test.
    ~ReflectionProbeTest() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
    }

    // The probe is already in the manager's list when this returns, with the place given by
    // creation order. Tests may go on changing its fields until they take a Snapshot.
    ReflectionProbe& MakeProbe(const Vector3f& position, const Vector3f& size, int32_t importance = 1, const char* name = "Probe")
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform", "ReflectionProbe"});
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *gameObject->QueryComponent<ReflectionProbe>();
        probe.size = size;
        probe.importance = importance;
        return probe;
    }
    GameObject& MakeObject(const Vector3f& position)
    {
        GameObject* gameObject = CreateGameObject("Anchor", true, 0, {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        return *gameObject;
    }

    // Updates before copying, so that every field written since the last call is taken in. A copy
    // taken earlier keeps its old values, which is why tests call this again after changing a
    // probe.
    static ReflectionProbeCullingData Snapshot()
    {
        ReflectionProbeManager& manager = GetReflectionProbeManager();
        manager.UpdateCullingData();
        ReflectionProbeCullingData snapshot;
        manager.CopyCullingData(snapshot);
        return snapshot;
    }
    // Both blocks are cleared first, so a result equal to the cleared default can be told from one
    // filled with the sky or with probes. An anchor of -1 means that no probe is lent by an
    // anchor.
    static ReflectionProbeBlendBlock Blend(const ReflectionProbeCullingData& snapshot, const AABB& bounds, int32_t usage, int32_t anchor = -1)
    {
        ReflectionProbeBlendBlock defaultBlock;
        ClearBlendInfo(defaultBlock);
        ReflectionProbeBlendBlock out;
        ClearBlendInfo(out);
        ReflectionProbeManager::GetBlendInfo(snapshot, bounds, usage, anchor, defaultBlock, out);
        return out;
    }

    CapturedLog log;

private:
    std::vector<InstanceID> m_Objects;
};

TEST_F(ReflectionProbeTest, EnabledProbesJoinTheListInOrderAndLeaveItWhenDisabled)
{
    ReflectionProbe& a = MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& b = MakeProbe(Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    ASSERT_EQ(manager.GetProbes().size(), 2u);
    EXPECT_EQ(manager.GetProbes()[0], &a);
    EXPECT_EQ(manager.GetProbes()[1], &b);
    a.SetEnabled(false);
    ASSERT_EQ(manager.GetProbes().size(), 1u);
    EXPECT_EQ(manager.GetProbes()[0], &b);
    a.SetEnabled(true);
    // Enabling again appends: the first probe now stands behind the second and does not return to
    // its old place.
    EXPECT_EQ(manager.GetProbes()[1], &a);
}

TEST_F(ReflectionProbeTest, CubeProbesGetCullingEntriesWithTheirBoxesAndCardProbesNone)
{
    // The negative width shows that the sign of the size is dropped when the box is built.
    ReflectionProbe& cube = MakeProbe(Vector3f(1, 2, 3), Vector3f(-4, 2, 6));
    cube.centerOffset = Vector3f(0, 1, 0);
    cube.importance = 7;
    cube.boxProjection = true;
    ReflectionProbe& card = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Set after creation but before the Snapshot, which is when the type decides whether the probe
    // gets an entry.
    card.type = kReflectionProbeTypeCard;
    ReflectionProbe& second = MakeProbe(Vector3f(9, 0, 0), Vector3f(1, 1, 1));

    const ReflectionProbeCullingData snapshot = Snapshot();
    ASSERT_EQ(snapshot.bounds.size(), 2u);
    ASSERT_EQ(snapshot.probes.size(), 2u);
    EXPECT_EQ(cube.cullingIndex, 0);
    // The card probe has no entry yet reads 0, the same as the cube probe, so this index means
    // something only for a probe that has one.
    EXPECT_EQ(card.cullingIndex, 0);
    // Entries are packed: the third probe in the list gets index 1 because the card probe takes up
    // no slot.
    EXPECT_EQ(second.cullingIndex, 1);
    // The centre is the position plus the offset, (1, 2, 3) + (0, 1, 0) = (1, 3, 3), and the
    // extents are half the absolute size, (4, 2, 6) / 2 = (2, 1, 3).
    EXPECT_EQ(snapshot.bounds[0], AABB(Vector3f(1, 3, 3), Vector3f(2, 1, 3)));
    const ReflectionProbeShadingData& data = snapshot.probes[0];
    // No baked texture: the black cube with the no-texture decode values.
    EXPECT_EQ(data.texture, GetBlackCubeTextureID());
    EXPECT_EQ(data.importance, 7);
    EXPECT_EQ(data.boxProjection, 1);
    EXPECT_EQ(data.valid, 1);
    EXPECT_EQ(data.probeInstanceID, cube.GetInstanceID());
    // The offset moves the box only; the matrix keeps the position of the transform.
    EXPECT_EQ(data.localToWorld.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(data.transformRoot, cube.GetGameObject().GetTransformRootValue());
}

TEST_F(ReflectionProbeTest, TheSkyBlockIsInfiniteWithTheDefaultReflectionAndNoBlend)
{
    const ReflectionProbeCullingData snapshot = Snapshot();
    for (const ReflectionProbeBlendEntry& entry : snapshot.sky.entries)
    {
        EXPECT_EQ(entry.boxCenter, Vector3f(0, 0, 0));
        // With infinite extents the sky's box holds any point, so it can stand in wherever no
        // probe does.
        EXPECT_TRUE(std::isinf(entry.boxExtents.x) && std::isinf(entry.boxExtents.y) && std::isinf(entry.boxExtents.z));
        EXPECT_EQ(entry.texture, GetBlackCubeTextureID());
        EXPECT_EQ(entry.boxProjection, 0.0f);
    }
    EXPECT_EQ(snapshot.sky.blend, 0.0f);
    // Without probes every renderer asking for them gets the sky.
    const ReflectionProbeBlendBlock block = Blend(snapshot, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1);
    EXPECT_EQ(block.entries[0].texture, GetBlackCubeTextureID());
    EXPECT_EQ(block.blend, 0.0f);
}

TEST_F(ReflectionProbeTest, UsageOffGivesTheDefaultBlockEvenInsideAProbe)
{
    MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    const ReflectionProbeCullingData snapshot = Snapshot();
    const ReflectionProbeBlendBlock block = Blend(snapshot, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0);
    // Zero comes from the cleared default block. Had the sky been used, the black cube's ID would
    // be here, and had the probe been used, the blend would not be 0.
    EXPECT_EQ(block.entries[0].texture, 0u);
    EXPECT_EQ(block.entries[1].texture, 0u);
    EXPECT_EQ(block.blend, 0.0f);
}

// Weights are the volumes shared with the renderer's box. The outer probe encloses it whole and
// weighs 8, the inner one weighs 6.
TEST_F(ReflectionProbeTest, NestedProbesOfEqualImportanceBlendByTheInnerIntersectionOverTheRendererVolume)
{
    MakeProbe(Vector3f(0, 0, 0), Vector3f(20, 20, 20), 1, "Outer");
    ReflectionProbe& inner = MakeProbe(Vector3f(2, 0, 0), Vector3f(2, 2, 2), 1, "Inner");
    const ReflectionProbeCullingData snapshot = Snapshot();
    // Renderer box 2 x 2 x 2 around (1.5, 0, 0): the inner box [1, 3] overlaps
    // [0.5, 2.5] over 1.5 x 2 x 2 = 6 of the renderer's 8.
    const AABB renderer(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1));
    const ReflectionProbeBlendBlock block = Blend(snapshot, renderer, 1);
    // The outer probe's intersection is the larger weight: it comes first,
    // and the first lies not inside the second while the second lies inside it.
    EXPECT_EQ(block.entries[0].boxExtents, Vector3f(10, 10, 10));
    // The inner probe comes second although it is the smaller and closer one, as the order follows
    // the weight when importance is equal.
    EXPECT_EQ(block.entries[1].boxExtents, Vector3f(1, 1, 1));
    EXPECT_EQ(block.entries[1].probePosition, Vector3f(2, 0, 0));
    // The inner probe covers 0.75 of the renderer, which leaves 0.25 for the outer one in the
    // first place.
    EXPECT_FLOAT_EQ(block.blend, 1.0f - 6.0f / 8.0f);
    (void)inner;

    // The inner probe more important: it wins and the factor is its weight over the volume.
    inner.importance = 2;
    // A new Snapshot is needed for the changed importance. It outranks the weight, so the inner
    // probe with 6 now comes before the outer one with 8, and its share is 0.75.
    const ReflectionProbeBlendBlock ranked = Blend(Snapshot(), renderer, 1);
    EXPECT_EQ(ranked.entries[0].boxExtents, Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(ranked.blend, 6.0f / 8.0f);
}

TEST_F(ReflectionProbeTest, BlendFactorsForOneOrTwoSeparateProbesAndBoxProjectionGrowsTheBox)
{
    ReflectionProbe& left = MakeProbe(Vector3f(-1, 0, 0), Vector3f(2, 2, 2));
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // One candidate: usage 1 gives 1, usage 2 the weight over the volume.
    EXPECT_FLOAT_EQ(Blend(Snapshot(), renderer, 1).blend, 1.0f);
    // The probe's box spans x from -2 to 0 and the renderer's from -1 to 1, so they share 1 x 2 x
    // 2 = 4 of 8. Usage 2 leaves the other half to the sky, where usage 1 gives the probe
    // everything.
    EXPECT_FLOAT_EQ(Blend(Snapshot(), renderer, 2).blend, 4.0f / 8.0f);
    // The second entry without a candidate copies the sky's.
    EXPECT_TRUE(std::isinf(Blend(Snapshot(), renderer, 1).entries[1].boxExtents.x));

    // This box spans x from 0.5 to 2.5 and shares 0.5 x 2 x 2 = 2 with the renderer, half the
    // weight of the left one.
    MakeProbe(Vector3f(1.5f, 0, 0), Vector3f(2, 2, 2));
    // Side by side, neither inside the other: w1 / (w1 + w2) = 4 / (4 + 2).
    EXPECT_FLOAT_EQ(Blend(Snapshot(), renderer, 1).blend, 4.0f / 6.0f);

    left.boxProjection = true;
    // The taller renderer triples both weights at most in volume terms but not in overlap, as the
    // probes end at y = 1; they stay 4 and 2, so the left probe is still first.
    const ReflectionProbeBlendBlock grown = Blend(Snapshot(), AABB(Vector3f(0, 0, 0), Vector3f(1, 3, 1)), 1);
    // The box [-2, 0] x [-1, 1] grows to enclose the renderer's [-1, 1] x [-3, 3].
    EXPECT_EQ(grown.entries[0].boxCenter, Vector3f(-0.5f, 0, 0));
    // In x the union runs from -2 to 1, so the centre moves to -0.5 and the extent to 1.5. In y it
    // takes the renderer's 3, and z was equal already.
    EXPECT_EQ(grown.entries[0].boxExtents, Vector3f(1.5f, 3, 1));
    EXPECT_EQ(grown.entries[0].boxProjection, 1.0f);
}

TEST_F(ReflectionProbeTest, AnAnchorHoldingACubeProbeLendsItsIndexAndSimpleBlending)
{
    // Takes index 0, so that the anchored probe's 1 cannot be mistaken for a default.
    MakeProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& anchored = MakeProbe(Vector3f(100, 0, 0), Vector3f(2, 2, 2), 3);
    // The Snapshot has to come before ResolveAnchor, because the index it returns is a place in
    // the culling data and is given out by the update.
    const ReflectionProbeCullingData snapshot = Snapshot();
    const AABB rendererBounds(Vector3f(0, 0, 0), Vector3f(1, 2, 1));

    AABB bounds;
    int32_t index = 0, importance = 0;
    ReflectionProbeManager::ResolveAnchor(*anchored.GetGameObject().QueryComponent<Transform>(), rendererBounds, bounds, index, importance);
    // An anchor with a probe leaves the renderer's bounds as they are; only one without a probe
    // moves them.
    EXPECT_EQ(bounds, rendererBounds);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(importance, 3);
    // Far from every probe, the anchor's probe is used alone with factor 1.
    const ReflectionProbeBlendBlock block = Blend(snapshot, rendererBounds, 2, index);
    EXPECT_EQ(block.entries[0].probePosition, Vector3f(100, 0, 0));
    // Usage 2 would normally scale by the overlap, which is zero at this distance; a probe lent by
    // the anchor skips that.
    EXPECT_FLOAT_EQ(block.blend, 1.0f);

    GameObject& plain = MakeObject(Vector3f(4, 5, 6));
    ReflectionProbeManager::ResolveAnchor(*plain.QueryComponent<Transform>(), rendererBounds, bounds, index, importance);
    // The centre moves to the anchor while the extents stay the renderer's, and -1 for both index
    // and importance marks that no probe was found.
    EXPECT_EQ(bounds, AABB(Vector3f(4, 5, 6), Vector3f(1, 2, 1)));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);
}

TEST_F(ReflectionProbeTest, TheRendererFillTakesItsAnchorsProbeIndexAndKeepsItsOwnBounds)
{
    MakeProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& anchored = MakeProbe(Vector3f(100, 0, 0), Vector3f(2, 2, 2), 4);
    // Assigns the culling indices that the fill below reads through the anchor.
    GetReflectionProbeManager().UpdateCullingData();
    GameObject& plain = MakeObject(Vector3f(7, 0, 0));

    StubRenderer renderer;
    RendererTransformInfo info;
    info.worldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    LightingSnapshot lighting;
    RenderNode node{};
    renderer.m_ProbeAnchor = anchored.GetGameObject().QueryComponent<Transform>()->GetInstanceID();
    BaseRenderer::FillRenderNodeProbes(renderer, info, lighting, node);
    // The first slot holds the probe's culling index and the second its importance.
    EXPECT_EQ(node.reflectionProbeIndices[0], 1);
    EXPECT_EQ(node.reflectionProbeIndices[1], 4);
    EXPECT_EQ(node.probeSampleBounds, info.worldAABB);

    // An anchor without a probe: no index, the bounds centred on the anchor.
    renderer.m_ProbeAnchor = plain.QueryComponent<Transform>()->GetInstanceID();
    BaseRenderer::FillRenderNodeProbes(renderer, info, lighting, node);
    // The node is used again on purpose: the 1 from the first fill must be overwritten with -1,
    // not left standing.
    EXPECT_EQ(node.reflectionProbeIndices[0], -1);
    EXPECT_EQ(node.probeSampleBounds, AABB(Vector3f(7, 0, 0), Vector3f(1, 1, 1)));
}

TEST_F(ReflectionProbeTest, ARequestWhilePendingReturnsTheSameIdAndForcedQueuesAgain)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    probe.mode = kReflectionProbeModeRealtime;
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    const int32_t id = probe.RequestRefresh(kReflectionProbeIndividualFaces, PPtr<Texture>(), false);
    EXPECT_TRUE(probe.refreshPending);
    EXPECT_EQ(probe.renderState, 1);
    // Six faces one by one, then the two convolutions.
    ASSERT_EQ(manager.GetTimeSlicedRequests().size(), 8u);
    EXPECT_EQ(manager.GetTimeSlicedRequests()[0].faceMask, 1);
    // Each step holds one bit of the face mask, so the sixth face is 1 << 5 = 32.
    EXPECT_EQ(manager.GetTimeSlicedRequests()[5].faceMask, 32);
    EXPECT_EQ(manager.GetTimeSlicedRequests()[7].type, ReflectionProbeManager::kRequestConvolveAndPublish);

    // The different slicing mode is ignored as well: while a refresh is pending the queue keeps
    // its eight steps.
    EXPECT_EQ(probe.RequestRefresh(kReflectionProbeAllFacesAtOnce, PPtr<Texture>(), false), id);
    EXPECT_EQ(manager.GetTimeSlicedRequests().size(), 8u);
    // Forced: the pending steps go and the new ones are queued.
    probe.RequestRefresh(kReflectionProbeAllFacesAtOnce, PPtr<Texture>(), true);
    // All faces at once take one step, and the two convolutions make it 3. Had the old steps
    // stayed there would be 11.
    EXPECT_EQ(manager.GetTimeSlicedRequests().size(), 3u);
    // Repeated forced requests replace each other, so the queue does not grow with the number of
    // calls.
    for (int i = 0; i < 100; ++i)
        probe.RequestRefresh(kReflectionProbeAllFacesAtOnce, PPtr<Texture>(), true);
    EXPECT_EQ(manager.GetTimeSlicedRequests().size(), 3u);

    // Without time slicing: one immediate request, never twice.
    probe.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), true);
    probe.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), true);
    EXPECT_EQ(manager.GetImmediateRequests().size(), 1u);
    // Forcing an immediate request also takes the probe's three sliced steps out of the other
    // queue.
    EXPECT_TRUE(manager.GetTimeSlicedRequests().empty());

    // A disabled probe is refused with the warning and nothing changes.
    probe.SetEnabled(false);
    // Disabling the probe withdraws its waiting request, so the queue is already empty before the
    // refused call.
    EXPECT_TRUE(manager.GetImmediateRequests().empty());
    EXPECT_EQ(probe.RequestRefresh(kReflectionProbeNoTimeSlicing, PPtr<Texture>(), true), probe.renderID);
    EXPECT_TRUE(manager.GetImmediateRequests().empty());
    EXPECT_TRUE(1u <= log.CountContaining("Attempting to update a disabled Reflection Probe. Action will be ignored."));
}

// Refresh mode 1 is picked up by the scheduler and 2 is left alone. The three queued steps
// therefore all belong to the first probe.
TEST_F(ReflectionProbeTest, EveryFrameProbesAreScheduledAndAnUnknownModeHasNoTexture)
{
    ReflectionProbe& everyFrame = MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    everyFrame.mode = kReflectionProbeModeRealtime;
    everyFrame.refreshMode = 1;
    ReflectionProbe& onRequest = MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    onRequest.mode = kReflectionProbeModeRealtime;
    onRequest.refreshMode = 2;
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    manager.ScheduleEveryFrameProbes();
    EXPECT_TRUE(everyFrame.refreshPending);
    EXPECT_FALSE(onRequest.refreshPending);
    EXPECT_EQ(manager.GetTimeSlicedRequests().size(), 3u);

    // A realtime probe with nothing published has no texture.
    EXPECT_EQ(everyFrame.GetTexture(), nullptr);
    // Changed only after the scheduling above, which needed the realtime mode.
    onRequest.mode = 9;
    EXPECT_EQ(onRequest.GetTexture(), nullptr);
    EXPECT_TRUE(1u <= log.CountContaining("Unknown probe mode: 9"));
}
// Both limits are inclusive: 8 is raised to 16 and 4096 lowered to 2048, while 16 and 2048 pass
// unchanged and without a message.
TEST_F(ReflectionProbeTest, ResolutionsOutsideTheRangeAreClampedWithTheWarnings)
{
    EXPECT_EQ(ClampReflectionProbeResolution(8, "Hall"), 16);
    EXPECT_EQ(log.CountContaining("The minimum cubemap resolution is 16. The reflection probe 'Hall' will use this resolution instead when baking the cubemap."), 1u);
    EXPECT_EQ(ClampReflectionProbeResolution(4096, "Hall"), 2048);
    EXPECT_EQ(log.CountContaining("The maximum cubemap resolution is 2048. The reflection probe 'Hall' will use this resolution instead when baking the cubemap."), 1u);
    // Drops the two warnings, so that the final check covers the two values at the limits alone.
    log.Clear();
    EXPECT_EQ(ClampReflectionProbeResolution(16, "Hall"), 16);
    EXPECT_EQ(ClampReflectionProbeResolution(2048, "Hall"), 2048);
    EXPECT_TRUE(log.Entries().empty());
}

// Applied render settings hand their default cubemap (the generated one in
// skybox mode, else the custom one) and intensity to the manager, whose sky
// block follows at once.
TEST_F(ReflectionProbeTest, AppliedRenderSettingsGiveTheManagerItsDefaultReflection)
{
    // These objects are not in the fixture's list, so the test destroys them itself at the end.
    RenderSettings* settings = NewTestObject<RenderSettings>();
    settings->Reset();
    Cubemap* generated = NewTestObject<Cubemap>();
    Cubemap* custom = NewTestObject<Cubemap>();
    settings->m_GeneratedSkyboxReflection = PPtr<Cubemap>(generated);
    settings->m_CustomReflection = PPtr<Cubemap>(custom);
    settings->m_ReflectionIntensity = 0.5f;
    settings->m_DefaultReflectionMode = 0;
    settings->ApplySettings();
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    // The manager keeps the instance ID of the cubemap, whereas the sky block holds its texture
    // ID; the two are compared separately.
    EXPECT_EQ(manager.GetDefaultReflectionTexture(), generated->GetInstanceID());
    EXPECT_FLOAT_EQ(manager.GetDefaultReflectionIntensity(), 0.5f);
    EXPECT_EQ(manager.GetCullingData().sky.entries[0].texture, generated->GetTextureID());
    settings->m_DefaultReflectionMode = 1;
    settings->ApplySettings();
    EXPECT_EQ(manager.GetDefaultReflectionTexture(), custom->GetInstanceID());
    EXPECT_EQ(manager.GetCullingData().sky.entries[1].texture, custom->GetTextureID());
    // The manager outlives this test, so it must let go of the cubemap before that is destroyed,
    // and its intensity goes back to 1 for the tests that follow.
    manager.SetDefaultReflection(kInstanceIDNone, 1.0f);
    for (Object* object : {static_cast<Object*>(settings), static_cast<Object*>(generated), static_cast<Object*>(custom)})
        Object::DestroyObjectImmediately(object);
}

TEST(ReflectionProbeRenderKey, ChainsTheFieldsInOrderAndTellsEveryFieldApart)
{
    // The chain laid out by hand: each field seeds the next with the running hash.
    uint64_t a = 0, b = 0;
    const uint64_t device = 11;
    const int32_t type = 0, resolution = 128, colorSpace = 1;
    const uint8_t hdr = 0, linearLDR = 1;
    // The two halves go in as the seed and come out as the hash, so swapping any two calls would
    // give another key.
    SpookyHash::Hash128(&device, 8, &a, &b);
    SpookyHash::Hash128(&type, 4, &a, &b);
    SpookyHash::Hash128(&resolution, 4, &a, &b);
    // The flag is hashed as a single byte. Widening it to four would feed other input to the hash
    // and change every key.
    SpookyHash::Hash128(&hdr, 1, &a, &b);
    SpookyHash::Hash128(&colorSpace, 4, &a, &b);
    // The last field has no argument of its own in the call below; for these arguments it is
    // expected to be 1.
    SpookyHash::Hash128(&linearLDR, 1, &a, &b);
    const ReflectionProbeRenderKey key = MakeReflectionProbeRenderKey(11, 0, 128, false, 1);
    EXPECT_EQ(key.a, a);
    EXPECT_EQ(key.b, b);
    EXPECT_EQ(MakeReflectionProbeRenderKey(11, 0, 128, false, 1), key);

    // Each key changes one argument of the reference call, so a field left out of the chain would
    // make its key equal to the reference.
    const ReflectionProbeRenderKey others[] = {
        MakeReflectionProbeRenderKey(17, 0, 128, false, 1), MakeReflectionProbeRenderKey(11, 1, 128, false, 1),
        MakeReflectionProbeRenderKey(11, 0, 256, false, 1), MakeReflectionProbeRenderKey(11, 0, 128, true, 1),
        MakeReflectionProbeRenderKey(11, 0, 128, false, 0)};
    for (const ReflectionProbeRenderKey& other : others)
        EXPECT_FALSE(other == key);
}
}  // namespace
