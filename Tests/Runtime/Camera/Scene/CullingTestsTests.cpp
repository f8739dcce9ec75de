/*
 * Checks the culling of scene nodes in two ways: the whole job chain over a large random scene
 * against a plain loop, and the single filters on one node whose settings change step by step. The
 * random scene comes from a fixed seed, so a failure repeats. The cameras sit at the origin
 * without a view matrix, so the planes taken from the projection apply to world positions
 * directly. The last tests cover the helpers for spheres, united bounds, projection planes and the
 * occlusion table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Random.h"
#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"

namespace
{
float RandomRange(Rand& random, float low, float high)
{
    // Dropping 8 bits leaves 24, which a float holds exactly; divided by 2 to the power of 24 they
    // give a fraction from 0 to just below 1.
    return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f;
}

// A camera at the origin looking down -z.
SceneCullingParameters MakeCameraParameters()
{
    SceneCullingParameters parameters;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 500.0f);
    ExtractProjectionPlanes(projection, parameters.cullingPlanes);
    parameters.cullingPlaneCount = kMaxCullingPlanes;
    parameters.cullingMatrix = projection;
    return parameters;
}

// Random nodes and boxes in and around the camera's view.
struct RandomScene
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<uint8_t> lodMasks;  // per LOD group, the camera's active levels
    // The nodes point at this member, so a copied or moved scene would still refer to the renderer
    // of the old one.
    TestRenderer renderer;

    explicit RandomScene(int count, uint32_t seed)
    {
        Rand random(seed);
        lodMasks.resize(64);
        // Masks run from 0 to 7, three levels; a mask of 0 hides every node of its group.
        for (uint8_t& mask : lodMasks)
            mask = static_cast<uint8_t>(random.Get() & 7);
        for (int i = 0; i < count; ++i)
        {
            SceneNode node;
            // About one node in fifty has no renderer. This and the rare values below make sure
            // that each rejecting condition is met somewhere in the scene.
            node.renderer = (random.Get() % 50) == 0 ? nullptr : &renderer;
            node.layer = random.Get() % 32;
            node.sceneMask = (random.Get() % 8) == 0 ? 1 : kDefaultSceneCullingMask;
            node.lodMask = static_cast<uint8_t>(random.Get() & 7);
            // About a third of the nodes draw a group from 0 to 63, matching the 64 masks; group 0
            // means no group.
            node.SetLODGroup((random.Get() % 3) == 0 ? random.Get() % 64 : 0);
            node.SetShadowCastingMode(static_cast<ShadowCastingMode>(random.Get() % 4));
            if ((random.Get() % 40) == 0)
                node.cullingFlags |= kSceneNodeExcludedBit;
            nodes.push_back(node);
            // The centres reach beyond the view on each side, behind the camera and past the far
            // plane at 500.
            const Vector3f center(RandomRange(random, -400, 400), RandomRange(random, -200, 200), RandomRange(random, -600, 100));
            const Vector3f extent(RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5));
            bounds.push_back(AABB(center, extent));
        }
    }
};

// Every condition spelt out once more, one node at a time.
std::vector<int32_t> BruteForceVisible(const RandomScene& scene, const SceneCullingParameters& parameters)
{
    std::vector<int32_t> visible;
    for (size_t i = 0; i < scene.nodes.size(); ++i)
    {
        const SceneNode& node = scene.nodes[i];
        const AABB& box = scene.bounds[i];
        if ((parameters.cullingMask & (1u << node.layer)) == 0 || (node.sceneMask & parameters.sceneMask) == 0 || node.renderer == nullptr)
            continue;
        // The packed flags are read by raw bit positions, not through the node's accessors, so an
        // error in the packing shows up as a difference. Bit 29 excludes the node, and the value 3
        // in the top two bits is the shadows-only mode.
        if ((node.cullingFlags & (1u << 29)) != 0 || (node.cullingFlags >> 30) == 3)
            continue;
        // The low 28 bits are the LOD group. Group 0 skips the mask test.
        const uint32_t group = node.cullingFlags & 0x0FFFFFFF;
        if (group != 0 && (scene.lodMasks[group] & node.lodMask) == 0)
            continue;
        const float distance = parameters.layerCullDistances[node.layer];
        // Only the spherical mode is spelt out, so a case with the planar mode would need its rule
        // added here. A distance of 0 sets no limit, and squares are compared to avoid a root.
        if (parameters.layerCullMode == kLayerCullSpherical && distance != 0.0f && SqrMagnitude(box.m_Center - parameters.position) > distance * distance)
            continue;
        if (!IntersectAABBPlanes(box, parameters.cullingPlanes, parameters.cullingPlaneCount))
            continue;
        visible.push_back(static_cast<int32_t>(i));
    }
    return visible;
}

std::vector<int32_t> CullWithJobs(const RandomScene& scene, SceneCullingParameters& parameters)
{
    // This set lives on the stack while parameters belongs to the caller, which is why the pointer
    // and the count are reset before returning.
    LODDataSet lod{scene.lodMasks.data(), static_cast<uint32_t>(scene.lodMasks.size())};
    parameters.lodDataSets = &lod;
    parameters.lodDataSetCount = 1;
    // The source goes into slot 1, so the result is read from visible[1].
    parameters.renderers[1] = CullingSource{scene.nodes.data(), scene.bounds.data(), static_cast<int32_t>(scene.nodes.size())};
    CullingOutput output;
    AllocateCullingOutput(output, parameters);
    JobFence fence;
    ScheduleRendererCullingJobs(fence, JobFence(), parameters, output);
    // The jobs write into output and read lod, so nothing may be read or freed before the fence is
    // synced.
    SyncFence(fence);
    // Copied out, because FreeCullingOutput releases the index arrays.
    std::vector<int32_t> result(output.visible[1].indices, output.visible[1].indices + output.visible[1].size);
    FreeCullingOutput(output);
    parameters.lodDataSets = nullptr;
    parameters.lodDataSetCount = 0;
    return result;
}

TEST(SceneCullingJobs, TenThousandRandomBoxesGiveTheBruteForceListOnOneAndEightWorkers)
{
    const RandomScene scene(10000, 4242);
    struct Case
    {
        const char* name;
        uint32_t cullingMask;
        int32_t layerCullMode;
        float layerDistance;  // for every odd layer
    };
    const Case cases[] = {
        {"all layers", 0xFFFFFFFFu, 0, 0.0f},
        {"even layers", 0x55555555u, 0, 0.0f},
        {"spherical distances", 0xFFFFFFFFu, kLayerCullSpherical, 150.0f},
    };
    for (const Case& c : cases)
    {
        SceneCullingParameters parameters = MakeCameraParameters();
        parameters.cullingMask = c.cullingMask;
        parameters.layerCullMode = c.layerCullMode;
        // Only odd layers get the distance; even layers keep their default, so one scene mixes
        // both kinds.
        for (int layer = 1; layer < kNumLayers; layer += 2)
            parameters.layerCullDistances[layer] = c.layerDistance;
        const std::vector<int32_t> expected = BruteForceVisible(scene, parameters);
        // These limits keep the comparison meaningful: a case that rejected nearly everything, or
        // kept half the nodes or more, would prove little.
        ASSERT_GT(expected.size(), 100u) << c.name;
        ASSERT_LT(expected.size(), 5000u) << c.name;
        for (int workers : {1, 8})
        {
            ScopedJobSystem jobs(workers);
            // The vectors are compared element by element, so the jobs must also deliver the
            // indices in ascending node order, however the work was split.
            EXPECT_EQ(CullWithJobs(scene, parameters), expected) << c.name << " on " << workers << " workers";
        }
    }
}

TEST(SceneCullingJobs, EmptySourcesScheduleNothing)
{
    ScopedJobSystem jobs(2);
    SceneCullingParameters parameters = MakeCameraParameters();
    CullingOutput output;
    AllocateCullingOutput(output, parameters);
    JobFence fence;
    ScheduleRendererCullingJobs(fence, JobFence(), parameters, output);
    // An empty fence shows that no job was scheduled at all, not merely that none found anything.
    EXPECT_TRUE(fence.IsEmpty());
    FreeCullingOutput(output);
}

TEST(SceneCullingJobs, AListWithoutRoomForItsSourceIsNotCulled)
{
    ScopedJobSystem jobs(2);
    const RandomScene scene(100, 1);
    SceneCullingParameters parameters = MakeCameraParameters();
    parameters.renderers[1] = CullingSource{scene.nodes.data(), scene.bounds.data(), 100};
    int32_t storage[10];
    // There is room for 10 indices but the source has 100 nodes. The list is refused as a whole
    // and stays empty; it is not filled up to its capacity.
    IndexList list(storage, 0, 10);
    JobFence fence;
    ScheduleSourceCullingJobs(fence, JobFence(), parameters, 1, list);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(list.size, 0);
}

// One node in front of the camera, and what each change does to it.
class NodeTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parameters = MakeCameraParameters();
        node.renderer = &renderer;
        node.layer = 3;
        // Group 5 has no active level and group 6 only the level of bit 1. The set has 8 entries,
        // so groups from 8 upwards are outside it.
        lodMasks[5] = 0;
        lodMasks[6] = 2;
        lod = LODDataSet{lodMasks, 8};
        parameters.lodDataSets = &lod;
        parameters.lodDataSetCount = 1;
    }
    bool Visible()
    {
        // Runs the three culling steps in order on a list with room for one index. The first step
        // appends the node, the later ones shrink the list, and each runs only if the node is
        // still in it.
        int32_t storage[1];
        IndexList list(storage, 0, 1);
        CullNodesByLayerAndLOD(parameters, &node, 0, 1, list);
        if (list.size == 1)
            FilterVisibleNodes(parameters, &node, &bounds, list);
        if (list.size == 1)
            FilterNodesByFrustum(parameters, &bounds, list);
        return list.size == 1;
    }

    TestRenderer renderer;
    SceneNode node;
    // A box two units wide, 50 in front of the camera and well inside the view, so the node is
    // visible until a test changes something.
    AABB bounds{Vector3f(0.0f, 0.0f, -50.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    uint8_t lodMasks[8] = {};
    LODDataSet lod;
    SceneCullingParameters parameters;
};

TEST_F(NodeTests, LevelOfDetailMasks)
{
    EXPECT_TRUE(Visible());
    node.lodMask = 1;
    node.SetLODGroup(5);
    EXPECT_FALSE(Visible()) << "the group's active mask is 0";
    node.SetLODGroup(6);
    // The node's mask 1 and the active mask 2 have no bit in common; with 2 & 2 below, the node
    // passes.
    EXPECT_FALSE(Visible()) << "the active mask shares no level";
    node.lodMask = 2;
    EXPECT_TRUE(Visible());
    node.SetLODGroup(0);
    node.lodMask = 0;
    EXPECT_TRUE(Visible()) << "group 0 ignores masks";
    node.SetLODGroup(9);
    node.lodMask = 0xFF;
    EXPECT_FALSE(Visible()) << "a group the LOD data does not hold";
    node.SetLODGroup(6);
    // The camera holds one data set, so index 1 is past the end and must hide the node without
    // reading there.
    node.lodDataIndex = 1;
    EXPECT_FALSE(Visible()) << "a data set the camera does not hold";
}

TEST_F(NodeTests, LayersScenesAndExclusion)
{
    parameters.cullingMask = ~(1u << 3);
    EXPECT_FALSE(Visible());
    parameters.cullingMask = ~0u;
    node.sceneMask = 1;
    EXPECT_FALSE(Visible());
    // Each setting is put back before the next is tried, so that every failure has a single cause.
    node.sceneMask = kDefaultSceneCullingMask;
    node.cullingFlags |= kSceneNodeExcludedBit;
    EXPECT_FALSE(Visible());
    node.cullingFlags &= ~kSceneNodeExcludedBit;
    // Shifting a 32-bit mask by 40 would be undefined, so such a layer has to be rejected before
    // the mask test.
    node.layer = 40;
    EXPECT_FALSE(Visible()) << "a layer outside 0-31";
    node.layer = 3;
    node.renderer = nullptr;
    EXPECT_FALSE(Visible());
    node.renderer = &renderer;
    bounds.m_Center = Vector3f(0.0f, 0.0f, 50.0f);
    EXPECT_FALSE(Visible()) << "behind the camera";
}

TEST_F(NodeTests, ShadowsOnlyIsNeverVisibleButCasts)
{
    node.SetShadowCastingMode(kShadowCastingShadowsOnly);
    EXPECT_FALSE(Visible());
    CameraShadowCullInfo info;
    ShadowCullParameters shadows;
    shadows.cameraInfo = &info;
    EXPECT_TRUE(IsShadowCaster(shadows, node, bounds));
    int32_t storage[1] = {0};
    // The list already holds index 0, as if an earlier step had accepted the node.
    IndexList list(storage, 1, 1);
    FilterVisibleShadowCasterNodes(parameters, &node, &bounds, list);
    EXPECT_EQ(list.size, 1) << "caster lists keep shadows-only nodes";
}

TEST_F(NodeTests, LayerCullDistances)
{
    struct Case
    {
        int32_t mode;
        float distance;
        float z;
        bool visible;
    };
    // The spherical mode measures to the centre, the planar mode tests the whole box. At z -100.5
    // the box spans -101.5 to -99.5 and so still reaches the limit at -100, although its centre is
    // past it.
    const Case cases[] = {
        {kLayerCullSpherical, 0.0f, -450.0f, true},   // 0 keeps any distance
        {kLayerCullSpherical, 100.0f, -50.0f, true},
        {kLayerCullSpherical, 100.0f, -150.0f, false},
        {kLayerCullSpherical, 50.0f, -50.0f, true},   // centre exactly at the distance
        // Planar: the far plane's normal (+z, facing the camera) with the entry as distance.
        {kLayerCullPlanar, 100.0f, -50.0f, true},
        {kLayerCullPlanar, 100.0f, -150.0f, false},
        {kLayerCullPlanar, 100.0f, -100.5f, true},    // the box still reaches the plane
        {0, 1.0f, -450.0f, true},                     // no layer culling
    };
    for (const Case& c : cases)
    {
        parameters.layerCullMode = c.mode;
        parameters.layerCullDistances[3] = c.distance;
        bounds.m_Center = Vector3f(0.0f, 0.0f, c.z);
        EXPECT_EQ(PassesLayerCullDistance(node, bounds, parameters), c.visible) << c.mode << " " << c.distance << " " << c.z;
        // The boxes all lie inside the frustum, whose far plane is at 500, so the full chain must
        // agree with the distance test alone.
        EXPECT_EQ(Visible(), c.visible) << c.mode << " " << c.distance << " " << c.z;
    }
}

TEST_F(NodeTests, ShadowCasters)
{
    CameraShadowCullInfo info;
    info.shadowFarPlane = Plane(Vector3f(0.0f, 0.0f, 1.0f), 80.0f);  // keeps z >= -80
    info.farPlaneBaseDistance = 80.0f;
    ShadowCullParameters shadows;
    shadows.cameraInfo = &info;
    node.SetShadowCastingMode(kShadowCastingOn);
    EXPECT_TRUE(IsShadowCaster(shadows, node, bounds));
    node.SetShadowCastingMode(kShadowCastingOff);
    EXPECT_FALSE(IsShadowCaster(shadows, node, bounds));
    node.SetShadowCastingMode(kShadowCastingTwoSided);
    // Clears the bit of layer 3, the node's layer. The mode is two-sided, which casts, so only the
    // mask can reject the node.
    shadows.lightCullingMask = ~(1u << 3);
    EXPECT_FALSE(IsShadowCaster(shadows, node, bounds)) << "the light's mask";
    shadows.lightCullingMask = ~0u;
    renderer.m_LightmapIndex = 2;
    shadows.excludeLightmapped = 1;
    EXPECT_FALSE(IsShadowCaster(shadows, node, bounds)) << "lightmapped";
    // excludeLightmapped is still set here, so it is the index alone that lets the node through.
    renderer.m_LightmapIndex = kLightmapIndexRealtimeOnly;
    EXPECT_TRUE(IsShadowCaster(shadows, node, bounds)) << "realtime only is no baked lightmap";
    // Layer distances: planar from the far plane's base distance.
    info.layerCullDistances[3] = -40.0f;  // keeps z >= -40
    // The entry is added to the base distance: 80 - 40 = 40. The box spans z -51 to -49 and lies
    // wholly beyond -40.
    EXPECT_FALSE(IsShadowCaster(shadows, node, bounds));
    // 80 - 20 = 60 keeps z from -60 upwards, and the box moves to -10, well within that.
    info.layerCullDistances[3] = -20.0f;
    bounds.m_Center.z = -10.0f;
    EXPECT_TRUE(IsShadowCaster(shadows, node, bounds));
    info.layerCullSpherical = true;
    // The entry is now a radius around the camera. The centre is 10 away, so 5 rejects it, and 10
    // keeps it because the limit itself still counts.
    info.layerCullDistances[3] = 5.0f;
    EXPECT_FALSE(IsShadowCaster(shadows, node, bounds));
    info.layerCullDistances[3] = 10.0f;
    EXPECT_TRUE(IsShadowCaster(shadows, node, bounds));
}

TEST(CullingTests, SpheresAgainstPlanesSetOrClearTheBit)
{
    SceneCullingParameters parameters = MakeCameraParameters();
    const float spheres[] = {
        0, 0, -50, 1,     // inside
        0, 0, 50, 1,      // behind
        0, 0, 0.5f, 0.3f, // touches the near plane from behind: no distance below -radius
    };
    uint8_t states[3] = {0x00, 0x81, 0x81};
    CullSpheresByPlanes(parameters, spheres, 0, 3, states, 0x80, false);
    EXPECT_EQ(states[0], 0x80);
    EXPECT_EQ(states[1], 0x81) << "kept without the clear flag";
    EXPECT_EQ(states[2], 0x81);
    // With the clear flag, the sphere behind the camera loses the 0x80 bit and keeps the others:
    // 0x81 becomes 0x01.
    CullSpheresByPlanes(parameters, spheres, 1, 2, states, 0x80, true);
    EXPECT_EQ(states[1], 0x01);
}

TEST(CullingTests, UnionOfListedBounds)
{
    const AABB bounds[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 5, 0), Vector3f(1, 2, 3))};
    // Box 1 at x 10 is not listed, so the x range must stay at -1 to 1. Box 2 spans y 3 to 7 and z
    // -3 to 3, which sets the upper y and both z limits.
    int32_t picked[] = {0, 2};
    const MinMaxAABB box = UnionNodeBounds(bounds, IndexList(picked, 2, 2));
    EXPECT_EQ(box.m_Min, Vector3f(-1, -1, -3));
    EXPECT_EQ(box.m_Max, Vector3f(1, 7, 3));
    // An empty list gives an inverted box, with the minimum at plus infinity and the maximum at
    // minus infinity, so that growing it by a first box yields just that box.
    const MinMaxAABB empty = UnionNodeBounds(bounds, IndexList());
    EXPECT_EQ(empty.m_Min.x, kFloatInfinity);
    EXPECT_EQ(empty.m_Max.x, -kFloatInfinity);
}

TEST(CullingTests, ProjectionPlanesFaceInward)
{
    Matrix4x4f ortho;
    // The volume is x -2 to 2, y -1 to 1 and z -1 to -10, since the view runs down negative z.
    ortho.SetOrtho(-2, 2, -1, 1, 1, 10);
    Plane planes[kMaxCullingPlanes];
    ExtractProjectionPlanes(ortho, planes);
    // A point is inside where normal · point + distance is not negative. The near plane gives -z -
    // 1 >= 0, thus z <= -1, and the far plane z + 10 >= 0.
    const float expected[kMaxCullingPlanes] = {2, 2, 1, 1, -1, 10};  // distances of unit normals
    const Vector3f normals[kMaxCullingPlanes] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < kMaxCullingPlanes; ++i)
    {
        EXPECT_NEAR(planes[i].distance, expected[i], 1e-5f) << i;
        EXPECT_NEAR(planes[i].normal.x, normals[i].x, 1e-6f) << i;
        EXPECT_NEAR(planes[i].normal.y, normals[i].y, 1e-6f) << i;
        EXPECT_NEAR(planes[i].normal.z, normals[i].z, 1e-6f) << i;
    }
}

TEST(CullingTests, OcclusionSceneTable)
{
    const OcclusionScene table[] = {
        {0, 10, {0, 0}, {1, 2, 3, 4}},
        {10, 5, {0, 0}, {5, 6, 7, 8}},
        {15, -3, {0, 0}, {9, 9, 9, 9}},
    };
    const uint32_t second[4] = {5, 6, 7, 8};
    // Differs from the first entry in the last word only, so a lookup that compared fewer than
    // four words would wrongly find it.
    const uint32_t none[4] = {1, 2, 3, 5};
    EXPECT_EQ(FindOcclusionScene(table, 3, second), &table[1]);
    EXPECT_EQ(FindOcclusionScene(table, 3, none), nullptr);
    EXPECT_EQ(FindOcclusionScene(table, 0, second), nullptr);
    // 10 + 5 = 15: the entry with the negative count adds nothing.
    EXPECT_EQ(CountOcclusionNodes(table, 3), 15);
}
}
