/*
 * Builds per-node light lists from a queue of box nodes and a set of active lights, and compares
 * them with lists worked out by hand or by a direct distance test. A test appends its lights and
 * nodes first, then calls Build, which schedules the jobs and waits for them, and last reads the
 * results back from the queue. The results are an offsets array with one entry per node plus a
 * closing total, and a pair array that the offsets index. An offset word also carries a flag for
 * offscreen lights, so it is masked before it serves as an index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"

namespace
{
class RenderNodeLightLists : public ::testing::Test
{
protected:
    RenderNodeLightLists() : queue(kMemTempJobAlloc) {}
    ~RenderNodeLightLists() override { lights.Clear(); }

    // Waits on the fence before returning, so the offsets and pairs can be read at once. It may
    // run again on the same queue with another path, and the lists then reflect the latest call.
    void Build(int32_t path = 0)
    {
        JobFence fence;
        ScheduleRenderNodeLightLists(path, queue, lights, fence);
        SyncFence(fence);
    }
    // The node's light indices in list order.
    std::vector<uint32_t> ListOf(int32_t node) const
    {
        const dynamic_array<uint32_t>& offsets = queue.GetLightOffsets();
        std::vector<uint32_t> list;
        // Both ends are masked because the end of this range is the next node's offset word, which
        // may carry that node's own offscreen flag. An unmasked flag would turn the bound into a
        // huge index.
        for (uint32_t i = offsets[node] & ~kLightListOffscreenBit; i < (offsets[node + 1] & ~kLightListOffscreenBit); ++i)
            list.push_back(queue.GetLightPairs()[i].lightIndex);
        return list;
    }
    void AddDirectional(int32_t lightmappingFlags, float intensity = 1.0f)
    {
        SharedLightData& data = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, intensity, Vector3f(0.0f, -1.0f, 0.0f));
        data.lightmappingFlags = lightmappingFlags;
        AppendActiveLight(lights, data);
        ++lights.directionalCount;
    }
    void AddPoint(const Vector3f& position, float range, float intensity = 1.0f, int32_t renderMode = kLightRenderModeAuto, bool offscreen = false)
    {
        SharedLightData& data = NewLightRecord(kLightPoint, position, range, intensity);
        data.renderMode = renderMode;
        AppendActiveLight(lights, data, offscreen);
        // Offscreen point lights have a count of their own, so the count raised must match the
        // list the light was appended to. The tests that use offscreen lights append them after
        // the visible ones.
        ++(offscreen ? lights.offscreenPointCount : lights.pointCount);
    }

    RenderNodeQueue queue;
    ActiveLights lights;
};

TEST_F(RenderNodeLightLists, ALightmappedNodeTakesOnlyRealtimeDirectionalLights)
{
    AddDirectional(kLightmappingFlagRealtime);
    AddDirectional(kLightmappingFlagMixed);
    AddDirectional(kLightmappingFlagBaked);
    const int32_t lightmapped = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0, 3);
    const int32_t dynamic = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    Build();
    EXPECT_EQ(ListOf(lightmapped), (std::vector<uint32_t>{0}));
    // Only membership matters here: the three lights are equally strong, so the indices are sorted
    // before the comparison instead of relying on their rank.
    std::vector<uint32_t> all = ListOf(dynamic);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(RenderNodeLightLists, ANodeWithoutLightsHasAnEmptyRangeAndTheOffsetsEndWithTheTotal)
{
    AddPoint(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    AppendBoxNode(queue, Vector3f(0.5f, 0.0f, 0.0f), 0.5f);
    const int32_t far = AppendBoxNode(queue, Vector3f(50.0f, 0.0f, 0.0f), 0.5f);
    AppendBoxNode(queue, Vector3f(0.0f, 1.0f, 0.0f), 0.5f);
    Build();
    const dynamic_array<uint32_t>& offsets = queue.GetLightOffsets();
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_TRUE(ListOf(far).empty());
    // The light of range 2 reaches the first and third node but not the one at x = 50, so the
    // offsets run 0, 1, 1, 2. The empty node shows as two equal neighbours, and the closing entry
    // equals the two pairs stored.
    EXPECT_EQ(offsets[static_cast<size_t>(far)], offsets[static_cast<size_t>(far) + 1]);
    EXPECT_EQ(offsets[3], queue.GetLightPairs().size());
    EXPECT_EQ(queue.GetLightPairs().size(), 2u);
}

TEST_F(RenderNodeLightLists, ListsAreRankedByImportanceAndMarkOffscreenLights)
{
    AddPoint(Vector3f(3.0f, 0.0f, 0.0f), 10.0f);                                  // 0: farther
    AddPoint(Vector3f(1.0f, 0.0f, 0.0f), 10.0f);                                  // 1: nearer
    AddPoint(Vector3f(8.0f, 0.0f, 0.0f), 10.0f, 0.2f, kLightRenderModeImportant); // 2: faint but important
    AddPoint(Vector3f(0.0f, 2.0f, 0.0f), 10.0f, 5.0f, kLightRenderModeNotImportant);
    AddPoint(Vector3f(0.0f, 0.0f, 4.0f), 5.0f, 1.0f, kLightRenderModeAuto, true);   // 4: offscreen
    const int32_t node = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 0.0f), 0.5f);
    const int32_t onscreenOnly = AppendBoxNode(queue, Vector3f(-6.0f, 0.0f, 0.0f), 0.5f);
    Build();
    // By falloff alone light 1 scores 1 / (0.25 * 1 + 1) = 0.8, light 0 about 0.31 and light 4 1 /
    // 17, about 0.06. Light 3 would lead them with 5 / (0.25 * 4 + 1) = 2.5, yet its render mode
    // puts it last, while light 2 comes first for the same kind of reason.
    EXPECT_EQ(ListOf(node), (std::vector<uint32_t>{2, 1, 0, 4, 3}));
    const dynamic_array<RenderNodeLightPair>& pairs = queue.GetLightPairs();
    for (uint32_t i = 1; i < 5; ++i)
        EXPECT_GE(pairs[i - 1].importance, pairs[i].importance);
    // The squared distance from light 2 to the node's centre is 64 and the squared range 100, so
    // the falloff divisor is 17. The added 1000 lifts the important light above the others despite
    // its intensity of 0.2.
    EXPECT_FLOAT_EQ(pairs[0].importance, 0.2f / (25.0f / 100.0f * 64.0f + 1.0f) + 1000.0f);
    EXPECT_NE(queue.GetLightOffsets()[static_cast<size_t>(node)] & kLightListOffscreenBit, 0u);
    // The near face of this node lies at x = -5.5. That is 13.5 from light 2, whose range is 10,
    // and about 6.5 from light 4, whose range is 5.
    EXPECT_EQ(ListOf(onscreenOnly), (std::vector<uint32_t>{1, 0, 3})) << "out of reach of the faint and the offscreen light";
    EXPECT_EQ(queue.GetLightOffsets()[static_cast<size_t>(onscreenOnly)] & kLightListOffscreenBit, 0u);
}

TEST_F(RenderNodeLightLists, SpotLightsReachOnlyWhatIsInTheirCone)
{
    SharedLightData& data = NewLightRecord(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(0.0f, 0.0f, 1.0f));
    data.spotAngle = 30.0f;
    // Runs after the angle is set, so that the derived values are computed from 30 degrees.
    ComputeDerivedLightValues(data, LightGraphicsFlags(), false);
    AppendActiveLight(lights, data);
    lights.spotCount = 1;
    const int32_t ahead = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 5.0f), 0.5f);
    // Even the corner nearest the axis, at x = 3.5 and z = 5.5, lies about 32 degrees off it.
    const int32_t beside = AppendBoxNode(queue, Vector3f(4.0f, 0.0f, 5.0f), 0.5f);
    const int32_t behind = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, -2.0f), 0.5f);
    const int32_t otherLayer = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 5.0f), 0.5f, 3);
    // Clears bit 3, so the node on layer 3 is rejected by its layer alone: it has the same place
    // and size as the node ahead, which is lit.
    lights.lights[0].cullingMask = ~(1u << 3);
    Build();
    EXPECT_EQ(ListOf(ahead).size(), 1u);
    EXPECT_TRUE(ListOf(beside).empty());
    EXPECT_TRUE(ListOf(behind).empty());
    EXPECT_TRUE(ListOf(otherLayer).empty());
}

TEST_F(RenderNodeLightLists, TheDeferredPathsListOnlyTheNodesLeftToTheForwardLoop)
{
    // The capabilities are global, so the old value is put back at the end. The checks in between
    // are EXPECT ones, which carry on after a failure, so the restoring line is still reached.
    const int32_t savedMRTs = GetGraphicsCaps().maxMRTs;
    GetGraphicsCaps().maxMRTs = 8;
    AddPoint(Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    const int32_t plain = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 0.0f), 0.5f);
    const int32_t probed = AppendBoxNode(queue, Vector3f(0.0f, 0.0f, 0.0f), 0.5f);
    // Blended light probes are what keeps this node in the forward loop; in place and size it
    // equals the plain one.
    queue.GetNode(probed).flags = kLightProbeUsageBlendProbes << kRendererLightProbeUsageShift;
    for (int32_t path : {2, 3})
    {
        Build(path);
        EXPECT_TRUE(ListOf(plain).empty()) << path;
        EXPECT_EQ(ListOf(probed).size(), 1u) << path;
    }
    Build(1);
    EXPECT_EQ(ListOf(plain).size(), 1u);
    GetGraphicsCaps().maxMRTs = 4;
    queue.GetNode(plain).lightmapIndex = 0xFFFE;
    Build(3);
    EXPECT_EQ(ListOf(plain).size(), 1u) << "four targets or fewer: a node with any lightmap index but none";
    GetGraphicsCaps().maxMRTs = savedMRTs;
}

// The lists through several workers equal each node's own test of every
// light, each pair ranked by the light's importance at the node.
TEST_F(RenderNodeLightLists, JobsGiveEveryNodeTheLightsItsOwnTestFinds)
{
    // A fixed seed repeats the same sequence of random numbers, so a failing node index can be
    // looked at again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-30.0f, 30.0f);
    const int32_t renderModes[] = {kLightRenderModeAuto, kLightRenderModeImportant, kLightRenderModeNotImportant};
    for (int i = 0; i < 17; ++i)
        AddPoint(Vector3f(place(random), place(random), place(random)), 8.0f + static_cast<float>(i % 5), 0.5f + 0.1f * static_cast<float>(i),
                 renderModes[i % 3], i >= 14);
    for (int n = 0; n < 700; ++n)
        AppendBoxNode(queue, Vector3f(place(random), place(random), place(random)), 1.0f);
    DestroyJobSystem();
    // Three workers replace the current job system so that the lists of 700 nodes can be built in
    // parallel. Build has waited for its fence by the time the workers are destroyed.
    CreateJobSystemWithWorkers(3);
    Build();
    DestroyJobSystem();
    for (int32_t n = 0; n < queue.GetNodeCount(); ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        std::set<uint32_t> expected;
        for (uint32_t l = 0; l < lights.lights.size(); ++l)
        {
            const ActiveLight& light = lights.lights[l];
            // The reference test measures from the light to the nearest point of the box, not to
            // its centre, and a box that just touches the range counts as lit.
            if (SqrDistancePointAABB(light.position, node.worldAABB) <= light.range * light.range)
                expected.insert(l);
        }
        const std::vector<uint32_t> list = ListOf(n);
        EXPECT_EQ(std::set<uint32_t>(list.begin(), list.end()), expected) << n;
        const dynamic_array<uint32_t>& offsets = queue.GetLightOffsets();
        const uint32_t begin = offsets[static_cast<size_t>(n)] & ~kLightListOffscreenBit;
        const uint32_t end = offsets[static_cast<size_t>(n) + 1] & ~kLightListOffscreenBit;
        const Vector3f center = node.worldAABB.GetCenter();
        for (uint32_t i = begin; i < end; ++i)
        {
            const RenderNodeLightPair& pair = queue.GetLightPairs()[i];
            // The importance is compared exactly, so the jobs must evaluate the same function at
            // the centre of the node's bounds, even though reach is decided by the bounds
            // themselves.
            EXPECT_EQ(pair.importance, LightImportance(lights.lights[pair.lightIndex], center.x, center.y, center.z)) << n;
            if (i > begin)
                EXPECT_GE(queue.GetLightPairs()[i - 1].importance, pair.importance);
        }
    }
}
} // namespace

namespace
{
// A point light reaches a node whose bounds come within its range, wherever
// the node's centre lies: a large object beside the light is lit, a small
// one at the same centre is not.
TEST_F(RenderNodeLightLists, APointLightReachesWhatItsRangeTouchesByTheNodesBounds)
{
    AddPoint(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    // With a range of 2, the box at x = 3 with half size 1.5 starts at 1.5 and is lit, while half
    // size 0.5 starts at 2.5 and is not. The corner case comes within 1.5 on both x and y, but 1.5
    // * 1.5 * 2 = 4.5 exceeds the squared range of 4, so testing each axis alone would wrongly
    // accept it.
    struct Case
    {
        const char* name;
        Vector3f centre;
        float halfSize;
        bool lit;
    } cases[] = {
        {"centre beyond the range, bounds within it", Vector3f(3.0f, 0.0f, 0.0f), 1.5f, true},
        {"centre and bounds beyond the range", Vector3f(3.0f, 0.0f, 0.0f), 0.5f, false},
        {"centre within the range", Vector3f(1.5f, 0.0f, 0.0f), 0.1f, true},
        {"corner just beyond the range", Vector3f(2.5f, 2.5f, 0.0f), 1.0f, false},
    };
    std::vector<int32_t> nodes;
    for (const Case& c : cases)
        nodes.push_back(AppendBoxNode(queue, c.centre, c.halfSize));
    Build();
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(ListOf(nodes[i]).size(), cases[i].lit ? 1u : 0u) << cases[i].name;
}
}
