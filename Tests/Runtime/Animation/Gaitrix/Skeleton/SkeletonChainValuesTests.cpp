/*
 * Checks the transfer of node transforms between a skeleton pose and flat value arrays along a
 * parent chain, and which nodes it touches. Every test starts from a fixture that gives pose,
 * values and defaults distinct number ranges, so a result tells by itself where it came from.
 * Three indices per entry name its position, rotation and scale slots, and a node map chooses
 * whose indices and default a chain node uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonChainValues.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
using namespace gaitrix;
using gaitrix::testing::ExpectNear;

// Used for rotations as well, so these values are markers and not unit quaternions.
float4 F(float v) { return float4{v, v, v, 0}; }

// A chain of four nodes (0 the root), each node's slots its own index except
// node 2, which has no rotation slot; value slot i holds i + 10 and the
// default pose entry i holds -i.
struct ChainValues
{
    ChainValues() : skeleton(gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1, 2})), positions(4), rotations(4), scales(4)
    {
        defaults = CreateSkeletonPose(skeleton, allocator);
        pose = CreateSkeletonPose(skeleton, allocator);
        for (int32_t i = 0; i < 4; ++i)
        {
            positions[i] = rotations[i] = scales[i] = F(float(i + 10));
            defaults->m_X[i] = xform{F(-float(i)), F(-float(i)), F(-float(i))};
            pose->m_X[i] = xform{F(float(i + 100)), F(float(i + 100)), F(float(i + 100))};
        }
        values.m_PositionCount = values.m_QuaternionCount = values.m_ScaleCount = 4;
        // The value array points into the vectors, which must keep their size while the fixture
        // lives.
        values.m_PositionValues = positions.data();
        values.m_QuaternionValues = rotations.data();
        values.m_ScaleValues = scales.data();
    }
    ~ChainValues()
    {
        DestroySkeletonPose(pose, allocator);
        DestroySkeletonPose(defaults, allocator);
        gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }

    // Declared first because the skeleton's initializer allocates from it; it also outlives the
    // destructor body, which returns the blocks.
    CountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* defaults = nullptr;
    SkeletonPose* pose = nullptr;
    std::vector<float4> positions, rotations, scales;
    ValueArray values{};
    int32_t triples[12] = {0, 0, 0, 1, 1, 1, 2, -1, 2, 3, 3, 3};
    int32_t identityMap[4] = {0, 1, 2, 3};
};

TEST(SkeletonChainValues, ChainsEndBeforeTheStopOrAtTheRoot)
{
    struct Case
    {
        int32_t node, stop;
        std::vector<int32_t> transferred;
    };
    // The walk goes from node towards the root and leaves out the stop: 3 to 1 gives 3 and 2.
    // Equal node and stop, or node -1, give nothing. Stop 3 is not above node 1, so that walk runs
    // on to the root.
    const Case cases[] = {{3, 1, {2, 3}}, {3, -1, {0, 1, 2, 3}}, {0, -1, {0}}, {2, 2, {}}, {-1, 0, {}}, {1, 3, {0, 1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.node << " to " << c.stop);
        ChainValues chain;
        WriteSkeletonChainToValues(chain.skeleton, chain.pose, chain.triples, chain.identityMap, &chain.values, c.node, c.stop);
        for (int32_t i = 0; i < 4; ++i)
        {
            const bool written = std::find(c.transferred.begin(), c.transferred.end(), i) != c.transferred.end();
            ExpectNear(chain.positions[i], F(float(written ? i + 100 : i + 10)));
        }
    }
}

TEST(SkeletonChainValues, AMissingSlotKeepsItsValueOnWriteAndTakesTheDefaultOnFill)
{
    ChainValues chain;
    WriteSkeletonChainToValues(chain.skeleton, chain.pose, chain.triples, chain.identityMap, &chain.values, 3, -1);
    ExpectNear(chain.rotations[2], F(12.0f)); // node 2 has no rotation slot: slot 2 keeps its value
    ExpectNear(chain.scales[2], F(102.0f));

    ChainValues fill;
    FillSkeletonChainFromValues(fill.skeleton, fill.defaults, &fill.values, fill.triples, fill.identityMap, fill.pose, 3, 0);
    ExpectNear(fill.pose->m_X[2].t, F(12.0f));
    // Without a slot the fill takes default entry 2, which is -2, whereas the position came from
    // value slot 2 as 12.
    ExpectNear(fill.pose->m_X[2].q, F(-2.0f));
    ExpectNear(fill.pose->m_X[3].q, F(13.0f));
    ExpectNear(fill.pose->m_X[0].t, F(100.0f)); // the stop stays
}

TEST(SkeletonChainValues, TheNodeMapPicksTheTripleAndTheDefaultOfEachChainNode)
{
    ChainValues chain;
    const int32_t map[4] = {0, 2, 3, 1}; // chain node 1 served by entry 2, which lacks a rotation
    FillSkeletonChainFromValues(chain.skeleton, chain.defaults, &chain.values, chain.triples, map, chain.pose, 1, -1);
    ExpectNear(chain.pose->m_X[1].t, F(12.0f));
    // The default is that of entry 2, not of chain node 1, which would give -1.
    ExpectNear(chain.pose->m_X[1].q, F(-2.0f));
    WriteSkeletonChainToValues(chain.skeleton, chain.pose, chain.triples, map, &chain.values, 3, 2);
    ExpectNear(chain.positions[1], F(103.0f)); // node 3 through entry 1

    ChainValues whole;
    // Marks a rotation that must not be written: slot 2 still reads 12 at the end, since the
    // whole-pose write skips missing slots too.
    whole.pose->m_X[2].q = F(7.0f);
    WriteSkeletonPoseToValues(whole.skeleton, whole.pose, whole.triples, &whole.values);
    for (int32_t i = 0; i < 4; ++i)
        ExpectNear(whole.positions[i], F(float(i + 100)));
    ExpectNear(whole.rotations[2], F(12.0f));
}
} // namespace
