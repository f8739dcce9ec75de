/*
 * Casts rays and overlap shapes into a scene of known boxes and checks which shapes the query
 * considers, which hits it keeps and how it hands them over. The two filter classes record the
 * shapes or actors they are asked about, so a test can tell a shape that was never considered from
 * one that was considered and dropped. A pre-filter judges candidates by bounds before the exact
 * test, and a post-filter judges exact hits after it. Each is consulted only when the query's
 * flags ask for it.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/PlatformLayer/PhysX/KitTestWorld.h"

// Scene raycasts and overlaps: candidates, the filter protocol, block and
// touch keeping, and poses seen between steps.
namespace
{
using namespace physx;
using kittest::KitWorld;

// Records every shape it is asked about and answers a fixed hit type.
class CountingFilter : public PxQueryFilterCallback
{
public:
    explicit CountingFilter(PxQueryHitType::Enum answer) : m_Answer(answer) {}
    // Called before the exact intersection test, so a shape recorded here need not be hit.
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* shape, const PxRigidActor*, PxHitFlags&) override
    {
        preFiltered.push_back(shape);
        return m_Answer;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
    {
        postFiltered.push_back(hit.shape);
        return postAnswer;
    }
    std::vector<const PxShape*> preFiltered, postFiltered;
    // Separate from the pre-filter's answer and open to change, so a test can let a shape through
    // as a block and still drop its hit afterwards.
    PxQueryHitType::Enum postAnswer = PxQueryHitType::eTOUCH;

private:
    PxQueryHitType::Enum m_Answer;
};

// Keeps every batch of touches handed over.
class CollectingCallback : public PxRaycastCallback
{
public:
    // The count given to the base must match the length of m_Buffer, as the query fills the array
    // up to that count before handing over a batch.
    CollectingCallback() : PxRaycastCallback(m_Buffer, 128) {}
    bool processTouches(const PxRaycastHit* buffer, PxU32 count) override
    {
        batches.push_back(count);
        // The hits are copied out because the query uses the same buffer again for the next batch.
        hits.insert(hits.end(), buffer, buffer + count);
        // True asks the query to go on; false would end it after this batch.
        return true;
    }
    std::vector<PxU32> batches;
    std::vector<PxRaycastHit> hits;

private:
    PxRaycastHit m_Buffer[128];
};

class SceneQueries : public KitWorld
{
protected:
    // Places unit boxes along +x with centres at 2, 4, 6 and so on, so box i spans 2i + 1.5 to 2i
    // + 2.5. Positions start again at x = 2 on every call, so a second call in one test would put
    // boxes on top of the first ones.
    void AddRow(int count)
    {
        for (int i = 0; i < count; ++i)
            row.push_back(AddStaticBox(PxVec3(2.0f * static_cast<PxReal>(i) + 2.0f, 0, 0), PxVec3(0.5f)));
    }
    std::vector<PxRigidStatic*> row;
};

TEST_F(SceneQueries, ClosestHitIsTheNearestBlock)
{
    AddRow(5);
    PxRaycastBuffer buffer;
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, buffer));
    ASSERT_TRUE(buffer.hasBlock);
    EXPECT_EQ(buffer.block.actor, row[0]);
    // The first box has its centre at 2 and a half extent of 0.5, so its near face is at 1.5.
    EXPECT_NEAR(buffer.block.distance, 1.5f, 1e-5f);
    // Pointing away: nothing.
    PxRaycastBuffer none;
    EXPECT_FALSE(scene->raycast(PxVec3(0, 0, 0), PxVec3(-1, 0, 0), 100.0f, none));
    EXPECT_FALSE(none.hasBlock);
}

// With every shape answered as a touch nothing cuts the ray short, and all 300 boxes are hit, the
// last with its centre at x = 600. A buffer of 128 hands them over as 128 + 128 + 44, the last
// batch being a part-filled one.
TEST_F(SceneQueries, TouchesComeInBatchesOfTheBuffer)
{
    AddRow(300);
    CountingFilter touch(PxQueryHitType::eTOUCH);
    CollectingCallback all;
    const PxQueryFilterData data(PxFilterData(), PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER);
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 1000.0f, all, PxHitFlag::eDEFAULT, data, &touch));
    EXPECT_EQ(all.hits.size(), 300u);
    EXPECT_EQ(all.batches, (std::vector<PxU32>{128, 128, 44}));
    // A buffer that does not go on keeps the first full batch only.
    PxRaycastHit storage[128];
    PxRaycastBuffer first(storage, 128);
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 1000.0f, first, PxHitFlag::eDEFAULT, data, &touch));
    EXPECT_EQ(first.getNbTouches(), 128u);
}

TEST_F(SceneQueries, PreFilterSeesEveryShapeWhoseBoundsMeetTheRay)
{
    // The ray passes the sphere's box corner but misses the sphere.
    PxRigidStatic* sphere = physics->createRigidStatic(PxTransform(PxVec3(5, 0.9f, 0.9f)));
    PxShape* sphereShape = sphere->createShape(PxSphereGeometry(1.0f), *material);
    scene->addActor(*sphere);
    AddRow(1);
    CountingFilter filter(PxQueryHitType::eBLOCK);
    filter.postAnswer = PxQueryHitType::eBLOCK;
    PxRaycastBuffer buffer;
    const PxQueryFilterData data(PxFilterData(), PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER);
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, buffer, PxHitFlag::eDEFAULT, data, &filter));
    // The box blocks at 1.5, well in front of the sphere's bounds, which begin at x = 4, and still
    // the filter must be asked about both.
    EXPECT_EQ(filter.preFiltered.size(), 2u);
    EXPECT_NE(std::find(filter.preFiltered.begin(), filter.preFiltered.end(), sphereShape), filter.preFiltered.end());
    // Only the box was hit exactly.
    ASSERT_EQ(filter.postFiltered.size(), 1u);
    EXPECT_EQ(filter.postFiltered[0], FirstShape(*row[0]));
}

TEST_F(SceneQueries, PostFilterNoneDropsAHit)
{
    AddRow(2);
    CountingFilter filter(PxQueryHitType::eBLOCK);
    filter.postAnswer = PxQueryHitType::eNONE;
    PxRaycastBuffer buffer;
    const PxQueryFilterData data(PxFilterData(), PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER);
    EXPECT_FALSE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, buffer, PxHitFlag::eDEFAULT, data, &filter));
    // The second box must be offered too: a hit that was dropped may not shorten the ray for what
    // lies behind it.
    EXPECT_EQ(filter.postFiltered.size(), 2u);
}

TEST_F(SceneQueries, ActorKindsAndQueryFlagSelectShapes)
{
    AddRow(1);
    // The body is kinematic and still has to count as dynamic for the query flags. It stands on
    // the -x side and the static box on the +x side, so the direction of the ray picks the kind it
    // can meet.
    PxRigidDynamic* body = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxVec3(-3, 0, 0), true);
    struct Case
    {
        PxQueryFlags flags;
        PxVec3 direction;
        bool hits;
    };
    const Case cases[] = {
        {PxQueryFlag::eSTATIC, PxVec3(1, 0, 0), true},   {PxQueryFlag::eDYNAMIC, PxVec3(1, 0, 0), false},
        {PxQueryFlag::eDYNAMIC, PxVec3(-1, 0, 0), true}, {PxQueryFlag::eSTATIC, PxVec3(-1, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        PxRaycastBuffer buffer;
        EXPECT_EQ(scene->raycast(PxVec3(0, 0, 0), c.direction, 100.0f, buffer, PxHitFlag::eDEFAULT, PxQueryFilterData(c.flags)), c.hits);
    }
    // A shape without the scene-query flag is never seen.
    FirstShape(*body)->setFlag(PxShapeFlag::eSCENE_QUERY_SHAPE, false);
    PxRaycastBuffer buffer;
    EXPECT_FALSE(scene->raycast(PxVec3(0, 0, 0), PxVec3(-1, 0, 0), 100.0f, buffer));
}

// Without a pre-filter the filter words decide. The shape carries 4 in its second word: a query
// with 4 there shares a bit and hits, one with 1 in the first word shares none and misses, and one
// that gives no filter data is not restricted.
TEST_F(SceneQueries, FilterWordsWithoutPreFilter)
{
    AddRow(1);
    FirstShape(*row[0])->setQueryFilterData(PxFilterData(0, 4, 0, 0));
    PxRaycastBuffer buffer;
    EXPECT_TRUE(scene->raycast(PxVec3(0.0f), PxVec3(1, 0, 0), 10.0f, buffer, PxHitFlag::eDEFAULT, PxQueryFilterData(PxFilterData(0, 4, 0, 0), PxQueryFlag::eSTATIC)));
    EXPECT_FALSE(scene->raycast(PxVec3(0.0f), PxVec3(1, 0, 0), 10.0f, buffer, PxHitFlag::eDEFAULT, PxQueryFilterData(PxFilterData(1, 0, 0, 0), PxQueryFlag::eSTATIC)));
    EXPECT_TRUE(scene->raycast(PxVec3(0.0f), PxVec3(1, 0, 0), 10.0f, buffer, PxHitFlag::eDEFAULT, PxQueryFilterData(PxQueryFlag::eSTATIC)));
}

TEST_F(SceneQueries, AnyHitStopsAtTheFirstBlock)
{
    AddRow(10);
    CountingFilter filter(PxQueryHitType::eBLOCK);
    PxRaycastBuffer buffer;
    const PxQueryFilterData data(PxFilterData(), PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER | PxQueryFlag::eANY_HIT);
    // No hit details are asked for, as an any-hit query only answers whether something blocks. The
    // block it returns is the first one found, not necessarily the nearest.
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, buffer, 0, data, &filter));
    EXPECT_TRUE(buffer.hasBlock);
    // One question for ten boxes on the ray shows that the search ended at the first block.
    EXPECT_EQ(filter.preFiltered.size(), 1u);
}

TEST_F(SceneQueries, PosesAreSeenBetweenSteps)
{
    AddRow(1);
    PxRaycastBuffer buffer;
    // Moved with no step in between, the box must be gone from the old ray and found on the new
    // one, so queries may not rely on bounds from the last step. Its lower face is at 10 - 0.5 =
    // 9.5.
    row[0]->setGlobalPose(PxTransform(PxVec3(0, 10, 0)));
    EXPECT_FALSE(scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, buffer));
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 1, 0), 100.0f, buffer));
    EXPECT_NEAR(buffer.block.distance, 9.5f, 1e-5f);
    // A falling body is found where the step left it.
    PxRigidDynamic* body = AddBody(PxSphereGeometry(0.5f), PxVec3(-5, 0, 0));
    Step(0.02f, 10);
    const PxReal centre = body->getGlobalPose().p.y;
    // Makes sure the body really fell; had it stayed at the start, the check below would prove
    // nothing about the step.
    ASSERT_LT(centre, -0.01f);
    ASSERT_TRUE(scene->raycast(PxVec3(-5, -10, 0), PxVec3(0, 1, 0), 100.0f, buffer, PxHitFlag::eDEFAULT, PxQueryFilterData(PxQueryFlag::eDYNAMIC)));
    // The ray comes from below, so it meets the sphere at its lowest point, one radius under the
    // centre.
    EXPECT_NEAR(buffer.block.position.y, centre - 0.5f, 1e-4f);
}

// Receives every overlapping shape through the post-filter and keeps none.
class OverlapRecorder : public PxQueryFilterCallback
{
public:
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor*, PxHitFlags&) override { return PxQueryHitType::eTOUCH; }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
    {
        seen.push_back(hit.actor);
        // Dropping each hit keeps the one-entry buffer from filling up and ending the search, so
        // every overlap reaches this method.
        return PxQueryHitType::eNONE;
    }
    std::vector<const PxRigidActor*> seen;
};

TEST_F(SceneQueries, OverlapFindsTouchingShapes)
{
    AddRow(4); // boxes at x = 2, 4, 6, 8
    OverlapRecorder recorder;
    PxOverlapBufferN<1> buffer;
    const PxQueryFilterData data(PxFilterData(), PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePOSTFILTER);
    // The query box spans x = 1.4 to 4.6. It meets the boxes at 1.5 to 2.5 and 3.5 to 4.5 and
    // stops short of the next, which starts at 5.5. The call returns false although two shapes
    // overlap, because the filter kept neither.
    EXPECT_FALSE(scene->overlap(PxBoxGeometry(1.6f, 1, 1), PxTransform(PxVec3(3, 0, 0)), buffer, data, &recorder));
    std::vector<const PxRigidActor*> expected{row[0], row[1]};
    // The order in which overlaps are found is not fixed, so both lists are sorted by address
    // before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(recorder.seen.begin(), recorder.seen.end());
    EXPECT_EQ(recorder.seen, expected);
    // Without the filter the first overlap is kept as a block.
    PxOverlapBufferN<1> kept;
    // The sphere's centre is 0.5 above the top face of the box at x = 8, within its radius of 0.6,
    // and 1.5 away from the next box along x, so one shape alone can be the answer.
    ASSERT_TRUE(scene->overlap(PxSphereGeometry(0.6f), PxTransform(PxVec3(8, 1, 0)), kept));
    EXPECT_EQ(kept.block.actor, row[3]);
}
}
