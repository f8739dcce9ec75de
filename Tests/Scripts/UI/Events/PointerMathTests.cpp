/*
 * Checks four helpers of the event code: turning a direction vector into a move, deciding when a
 * press becomes a drag, picking the first raycast hit that counts, and finding where two objects'
 * parent chains meet. The first two work on plain numbers, so they run as tables without a
 * fixture. The other two depend on objects being alive or parented, so they build real ones in the
 * world of UIEventsTest and pass their managed forms to the helper.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/PointerMath.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
TEST(ClassifyMove, TheDeadZoneAndTheLargerAxisDecide)
{
    struct Case
    {
        float x, y;
        NavigationMove expected;
    };
    // The squared length is held against the dead zone squared, 0.6 * 0.6 = 0.36. Past it, the
    // larger axis picks the pair of directions and its sign picks one of them, so (-0.6, -0.6) is
    // a tie that goes to y and down.
    const Case cases[] = {
        {0.5f, 0.3f, kNoMove},    // 0.34 < 0.36
        {0.6f, 0.6f, kMoveUp},    // a tie goes to y
        {-0.7f, 0.2f, kMoveLeft},
        {0.0f, -1.0f, kMoveDown},
        {0.9f, -0.1f, kMoveRight},
        {0.6f, 0.0f, kMoveRight}, // exactly on the dead zone's edge moves
        {-0.6f, -0.6f, kMoveDown},
        {0.0f, 0.0f, kNoMove},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyMove(c.x, c.y), c.expected) << c.x << ", " << c.y;
    // With 0.5 the limit is 0.25, which 0.34 passes, and x is the larger axis.
    EXPECT_EQ(ClassifyMove(0.5f, 0.3f, 0.5f), kMoveRight) << "a smaller dead zone lets the move through";
}

TEST(PastDragThreshold, FivePixelsBeginADragAndFourDoNot)
{
    struct Case
    {
        Vector2_t point;
        bool apply;
        bool expected;
    };
    const Vector2_t press{100.0f, 50.0f};
    // The limit itself counts as a drag: 5 pixels along x give 25 against 25. The 53.9 row gives 9
    // + 15.21 = 24.21 and stays a press.
    const Case cases[] = {
        {{104.0f, 50.0f}, true, false},
        {{105.0f, 50.0f}, true, true},
        {{103.0f, 54.0f}, true, true},   // 3-4-5: exactly 25 squared
        {{103.0f, 53.9f}, true, false},
        {{100.0f, 50.0f}, false, true},  // a cleared threshold drags at once
    };
    for (const Case& c : cases)
        EXPECT_EQ(PastDragThreshold(press, c.point, 5.0f, c.apply), c.expected) << c.point.x << ", " << c.point.y << " apply " << c.apply;
}

class FirstHitResults : public UIEventsTest
{
};

TEST_F(FirstHitResults, TheFirstResultWithALiveObjectCountsAndNoneGivesTheEmptyResult)
{
    RaycasterBase_t* raycaster = AddRaycaster("caster");
    RaycasterBase_t* doomed = AddRaycaster("doomed");
    RaycasterBase_t* kept = AddRaycaster("kept");
    VurdelList* results = vurdel::NewList(RaycastResultClass());
    EXPECT_EQ(FirstHitResult(results).m_GameObject, nullptr);

    RaycastResult_t none{};
    // This entry has a raycaster but no object, so a raycaster alone must not make a result count.
    none.sourceRaycaster = raycaster;
    RaycastResult_t gone = none;
    gone.m_GameObject = Component_get_gameObject(doomed);
    RaycastResult_t hit = none;
    hit.m_GameObject = Component_get_gameObject(kept);
    hit.hitDistance = 3.0f;
    for (const RaycastResult_t* result : {&none, &gone, &hit})
        vurdel::ListAdd(results, result);
    // Destroyed only after the list is filled, so the second entry still holds a pointer that is
    // not null. Skipping it takes a test for a live object, not just a null test.
    Object_DestroyImmediate1(Component_get_gameObject(doomed));

    const RaycastResult_t first = FirstHitResult(results);
    EXPECT_EQ(first.m_GameObject, hit.m_GameObject);
    // The other two entries have distance 0, so 3 shows that the whole result came back and not
    // just its object.
    EXPECT_EQ(first.hitDistance, 3.0f);
}

class CommonAncestors : public UIEventsTest
{
};

TEST_F(CommonAncestors, TwoObjectsMeetAtTheLowestSharedTransform)
{
    GameObject& root = MakeGameObject("root");
    GameObject& left = MakeGameObject("left", &root);
    GameObject& leftChild = MakeGameObject("left child", &left);
    GameObject& right = MakeGameObject("right", &root);
    GameObject& elsewhere = MakeGameObject("elsewhere");
    struct Case
    {
        GameObject* a;
        GameObject* b;
        GameObject* expected;
    };
    // Both orders of child and parent are listed, since the answer must not depend on which
    // argument lies deeper. Separate roots and a null argument both give null.
    const Case cases[] = {
        {&leftChild, &right, &root},   // siblings' subtrees meet at their parent
        {&leftChild, &left, &left},    // an object is its own ancestor
        {&left, &leftChild, &left},
        {&right, &right, &right},
        {&leftChild, &elsewhere, nullptr},
        {&left, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        GameObject_t* a = c.a != nullptr ? Managed(*c.a) : nullptr;
        GameObject_t* b = c.b != nullptr ? Managed(*c.b) : nullptr;
        EXPECT_EQ(CommonAncestor(a, b), c.expected != nullptr ? Managed(*c.expected) : nullptr)
            << (c.a != nullptr ? c.a->GetName() : "none") << " and " << (c.b != nullptr ? c.b->GetName() : "none");
    }
}
}
