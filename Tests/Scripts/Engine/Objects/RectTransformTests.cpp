/*
 * Tests the script-side rect transform calls: corners, edge placement, sizes, offsets, rays from
 * screen points, and mirroring or swapping of axes, along with the plane raycast. Each test makes
 * its rect transforms through the fixture's MakeRect, sets values through the script setters and
 * compares what the getters return with numbers worked out by hand. Those numbers rest on the
 * defaults of a new rect transform, which the tests also show: anchors at 0.5 and a size of 100 by
 * 100. Axis 0 is x and axis 1 is y throughout.
 */
#include <iterator>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// The two overloads compare differently. Two-part values must match within a few rounding steps of
// a float, while three-part values, some of which have passed through a transform, may be off by
// 0.0001.
void ExpectVector(Vector2_t actual, Vector2_t expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}
void ExpectVector(Vector3_t actual, Vector3_t expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ScriptRectTransform : public ScriptObjectTest
{
protected:
    // A rect transform on a game object of its own, under parent when given.
    RectTransform_t* MakeRect(const char* name, Transform_t* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
        Keep(*gameObject);
        auto* rect = Wrap<RectTransform_t>(*gameObject->QueryComponent<RectTransform>());
        // The last argument is false, so the child does not keep its world pose when it moves
        // under the parent.
        if (parent != nullptr)
            Transform_SetParentStays(rect, parent, false);
        return rect;
    }

    static VurdelArray* NewCorners(int32_t count) { return vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), count); }
    // Returns a copy of the element, so changing the result does not change the array.
    static Vector3_t Corner(VurdelArray* corners, int32_t i) { return vurdel::ArrayAt<Vector3_t>(corners, i); }
};

TEST_F(ScriptRectTransform, CornersRunClockwiseFromBottomLeft)
{
    RectTransform_t* rect = MakeRect("Panel");
    // With the pivot in the middle, a size of 100 x 50 reaches 50 to each side and 25 up and down.
    // The order is bottom left, top left, top right, bottom right.
    RectTransform_set_sizeDelta(rect, Vector2_t{100.0f, 50.0f});
    RectTransform_set_pivot(rect, Vector2_t{0.5f, 0.5f});

    VurdelArray* corners = NewCorners(4);
    RectTransform_GetLocalCornerPoints(rect, corners);
    const Vector3_t expected[] = {{-50.0f, -25.0f, 0.0f}, {-50.0f, 25.0f, 0.0f}, {50.0f, 25.0f, 0.0f}, {50.0f, -25.0f, 0.0f}};
    for (int32_t i = 0; i < 4; ++i)
        ExpectVector(Corner(corners, i), expected[i]);

    // World corners go through the transform: moved by (5, 6, 7).
    Transform_set_position(rect, Vector3_t{5.0f, 6.0f, 7.0f});
    // One element more than needed: the first four are filled and the fifth keeps its zeros. A
    // longer array is accepted without a log entry.
    VurdelArray* world = NewCorners(5);
    RectTransform_GetWorldCornerPoints(rect, world);
    for (int32_t i = 0; i < 4; ++i)
        ExpectVector(Corner(world, i), Vector3_t{expected[i].x + 5.0f, expected[i].y + 6.0f, 7.0f});
    ExpectVector(Corner(world, 4), Vector3_t{0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScriptRectTransform, AShortOrMissingCornerArrayLogsAndStaysAsItIs)
{
    RectTransform_t* rect = MakeRect("Panel");
    struct Case
    {
        const char* method;
        void (*get)(RectTransform_t*, VurdelArray*);
    };
    for (const Case& c : {Case{"GetLocalCornerPoints", &RectTransform_GetLocalCornerPoints}, Case{"GetWorldCornerPoints", &RectTransform_GetWorldCornerPoints}})
    {
        SCOPED_TRACE(c.method);
        log.Clear();
        // One element short. The nines would show a partial fill, so the check below proves that
        // the length is tested before anything is written.
        VurdelArray* corners = NewCorners(3);
        for (int32_t i = 0; i < 3; ++i)
            vurdel::ArrayAt<Vector3_t>(corners, i) = Vector3_t{9.0f, 9.0f, 9.0f};
        c.get(rect, corners);
        c.get(rect, nullptr);
        for (int32_t i = 0; i < 3; ++i)
            ExpectVector(Corner(corners, i), Vector3_t{9.0f, 9.0f, 9.0f});
        // One error for the short array and one for the null array, each naming the method that
        // was called.
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
        EXPECT_EQ(log.CountContaining(c.method), 2u);
    }
}

TEST_F(ScriptRectTransform, AnEdgeSetsItsAxisAnchorsSizeAndInset)
{
    // Edges 0 and 1 lie on the x axis at anchors 0 and 1, edges 2 and 3 on the y axis at anchors 1
    // and 0. From an edge at anchor 0 the position is inset + size * pivot = 10 + 100 * 0.5 = 60.
    // From one at anchor 1 it is -(inset + size * (1 - pivot)) = -60.
    struct Case
    {
        int32_t edge;
        int32_t axis;
        float anchor;
        float position;  // inset 10, size 100, pivot 0.5
    };
    for (const Case& c : {Case{0, 0, 0.0f, 60.0f}, Case{1, 0, 1.0f, -60.0f}, Case{2, 1, 1.0f, -60.0f}, Case{3, 1, 0.0f, 60.0f}})
    {
        SCOPED_TRACE(c.edge);
        RectTransform_t* rect = MakeRect("Edge");
        RectTransform_set_pivot(rect, Vector2_t{0.5f, 0.5f});
        // Set before the placement so that the other axis has a value of its own to keep, 3 for x
        // or 4 for y.
        RectTransform_set_anchoredPosition(rect, Vector2_t{3.0f, 4.0f});
        RectTransform_SetEdgeInsetAndSize(rect, c.edge, 10.0f, 100.0f);

        Vector2_t anchorMin = RectTransform_get_anchorMin(rect);
        Vector2_t anchorMax = RectTransform_get_anchorMax(rect);
        Vector2_t sizeDelta = RectTransform_get_sizeDelta(rect);
        Vector2_t position = RectTransform_get_anchoredPosition(rect);
        EXPECT_FLOAT_EQ(Vector2_get_Item(&anchorMin, c.axis), c.anchor);
        EXPECT_FLOAT_EQ(Vector2_get_Item(&anchorMax, c.axis), c.anchor);
        EXPECT_FLOAT_EQ(Vector2_get_Item(&sizeDelta, c.axis), 100.0f);
        EXPECT_FLOAT_EQ(Vector2_get_Item(&position, c.axis), c.position);
        // The other axis keeps the defaults and the position set before.
        const int32_t other = 1 - c.axis;
        EXPECT_FLOAT_EQ(Vector2_get_Item(&anchorMin, other), 0.5f);
        EXPECT_FLOAT_EQ(Vector2_get_Item(&sizeDelta, other), 100.0f);
        EXPECT_FLOAT_EQ(Vector2_get_Item(&position, other), other == 0 ? 3.0f : 4.0f);
    }
}

// A placement repeated finds everything held; one value changed in between,
// on either axis of any of the four it writes (or the pivot it reads), is
// found and the placement's values come back, the other axis's as changed.
TEST_F(ScriptRectTransform, ARepeatedEdgePlacementPutsBackWhatChangedInBetween)
{
    using Getter = Vector2_t (*)(RectTransform_t*);
    using Setter = void (*)(RectTransform_t*, Vector2_t);
    // Pairs the getter and setter of one value, so that the same loop can read and disturb any of
    // the four the placement writes.
    struct Field
    {
        const char* name;
        Getter get;
        Setter set;
    };
    const Field fields[] = {{"anchorMin", &RectTransform_get_anchorMin, &RectTransform_set_anchorMin},
                            {"anchorMax", &RectTransform_get_anchorMax, &RectTransform_set_anchorMax},
                            {"sizeDelta", &RectTransform_get_sizeDelta, &RectTransform_set_sizeDelta},
                            {"anchoredPosition", &RectTransform_get_anchoredPosition, &RectTransform_set_anchoredPosition}};
    // Puts the four values into one flat list, x then y for each field. Component c of field f is
    // therefore at index f * 2 + c, which the loop below relies on.
    auto snapshot = [&fields](RectTransform_t* rect) {
        std::vector<float> values;
        for (const Field& field : fields)
        {
            const Vector2_t value = field.get(rect);
            values.push_back(value.x);
            values.push_back(value.y);
        }
        return values;
    };
    // Tries each edge with each field and each component, 4 * 4 * 2 = 32 combinations, with a new
    // rect transform for each so that no change carries over.
    for (const int32_t edge : {0, 1, 2, 3})
        for (size_t f = 0; f < std::size(fields); ++f)
            for (const int32_t component : {0, 1})
            {
                SCOPED_TRACE(std::string(fields[f].name) + " edge " + std::to_string(edge) + " component " + std::to_string(component));
                const int32_t axis = edge == 2 || edge == 3 ? 1 : 0;
                RectTransform_t* rect = MakeRect("Edge");
                RectTransform_set_pivot(rect, Vector2_t{0.25f, 0.75f});
                RectTransform_SetEdgeInsetAndSize(rect, edge, 10.0f, 100.0f);
                std::vector<float> expected = snapshot(rect);
                Vector2_t changed = fields[f].get(rect);
                Vector2_set_Item(&changed, component, Vector2_get_Item(&changed, component) + 7.0f);
                fields[f].set(rect, changed);
                // A change on the other axis is expected to survive, so it goes into the expected
                // list. On the placement's own axis the list stays as it was, because the second
                // placement has to undo the change. For edge 0, a changed x returns to its old
                // value and a changed y stays 7 higher.
                if (component != axis)
                    expected[f * 2 + static_cast<size_t>(component)] = Vector2_get_Item(&changed, component);
                RectTransform_SetEdgeInsetAndSize(rect, edge, 10.0f, 100.0f);
                // An exact comparison of floats: the same placement with the same inputs has to
                // give the same bits, not just close values.
                EXPECT_EQ(snapshot(rect), expected);
            }
    // The pivot moves the position on the axis the placement is along.
    RectTransform_t* rect = MakeRect("Pivot");
    RectTransform_set_pivot(rect, Vector2_t{0.25f, 0.75f});
    RectTransform_SetEdgeInsetAndSize(rect, 0, 10.0f, 100.0f);
    RectTransform_SetEdgeInsetAndSize(rect, 2, 10.0f, 100.0f);
    // Pivot x 0.25 from edge 0 gives 10 + 100 * 0.25 = 35. Pivot y 0.75 from edge 2 gives -(10 +
    // 100 * 0.25) = -35.
    ExpectVector(RectTransform_get_anchoredPosition(rect), Vector2_t{35.0f, -35.0f});
    RectTransform_set_pivot(rect, Vector2_t{0.5f, 0.5f});
    RectTransform_SetEdgeInsetAndSize(rect, 0, 10.0f, 100.0f);
    // The new pivot affects an axis when that axis is placed again. Here x is recomputed to 10 +
    // 50 = 60, while y remains at -35 until the placement from edge 2 below makes it -60.
    ExpectVector(RectTransform_get_anchoredPosition(rect), Vector2_t{60.0f, -35.0f});
    RectTransform_SetEdgeInsetAndSize(rect, 2, 10.0f, 100.0f);
    ExpectVector(RectTransform_get_anchoredPosition(rect), Vector2_t{60.0f, -60.0f});
}

TEST_F(ScriptRectTransform, SizeKeepingAnchorsSubtractsTheParentSpanOnlyUnderARectangle)
{
    RectTransform_t* parent = MakeRect("Parent");
    RectTransform_set_sizeDelta(parent, Vector2_t{400.0f, 300.0f});
    RectTransform_t* child = MakeRect("Child", parent);
    RectTransform_set_anchorMin(child, Vector2_t{0.25f, 0.5f});
    RectTransform_set_anchorMax(child, Vector2_t{0.75f, 0.5f});
    RectTransform_SetSizeKeepingAnchors(child, 0, 200.0f);
    // The anchors span half of the parent's 400, which is 200 already. The size delta holds what
    // is added to that span, so a width of 200 leaves 200 - 200 = 0, and y keeps its default of
    // 100.
    ExpectVector(RectTransform_get_sizeDelta(child), Vector2_t{0.0f, 100.0f});
    EXPECT_FLOAT_EQ(RectTransform_get_rect(child).width, 200.0f);

    Transform_t* plain = Wrap<Transform_t>(*MakeGameObject("Plain").QueryComponent<Transform>());
    // A plain transform as parent has no rectangle, and a root has no parent at all. In both cases
    // there is no span to subtract, so the size delta is the full 200 despite the same anchors.
    for (RectTransform_t* rect : {MakeRect("UnderPlain", plain), MakeRect("Root")})
    {
        RectTransform_set_anchorMin(rect, Vector2_t{0.25f, 0.5f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.75f, 0.5f});
        RectTransform_SetSizeKeepingAnchors(rect, 0, 200.0f);
        EXPECT_FLOAT_EQ(RectTransform_get_sizeDelta(rect).x, 200.0f);
    }

    const CaughtScriptingException caught = CatchScriptingException([child] { RectTransform_SetSizeKeepingAnchors(child, 2, 50.0f); });
    EXPECT_EQ(caught.className, "System.IndexOutOfRangeException");
    // The rejected axis raised before anything was written, so the size is the one from the
    // earlier call.
    ExpectVector(RectTransform_get_sizeDelta(child), Vector2_t{0.0f, 100.0f});
}

TEST_F(ScriptRectTransform, OffsetsMoveOneCornerAndKeepTheOther)
{
    RectTransform_t* rect = MakeRect("Panel");
    RectTransform_set_sizeDelta(rect, Vector2_t{100.0f, 100.0f});
    RectTransform_set_pivot(rect, Vector2_t{0.25f, 0.5f});
    // The corners before: (-25, -50) and (75, 50).
    RectTransform_set_offsetMin(rect, Vector2_t{-45.0f, -50.0f});
    ExpectVector(RectTransform_get_sizeDelta(rect), Vector2_t{120.0f, 100.0f});
    ExpectVector(RectTransform_get_anchoredPosition(rect), Vector2_t{-15.0f, 0.0f});
    Rect_t r = RectTransform_get_rect(rect);
    EXPECT_FLOAT_EQ(r.width, 120.0f);

    RectTransform_set_offsetMax(rect, Vector2_t{95.0f, 60.0f});
    // The upper right corner goes to (95, 60) with the lower left fixed, so the size is 95 + 45 =
    // 140 by 60 + 50 = 110. The position follows the pivot: -45 + 140 * 0.25 = -10 and -50 + 110 *
    // 0.5 = 5.
    ExpectVector(RectTransform_get_sizeDelta(rect), Vector2_t{140.0f, 110.0f});
    ExpectVector(RectTransform_get_anchoredPosition(rect), Vector2_t{-10.0f, 5.0f});
    // The lower-left corner stayed at (-45, -50).
    r = RectTransform_get_rect(rect);
    const Vector2_t position = RectTransform_get_anchoredPosition(rect);
    // The rect is measured from the pivot, so its x is -0.25 * 140 = -35, and adding the position
    // of -10 gives the corner at -45.
    EXPECT_FLOAT_EQ(position.x + r.x, -45.0f);
    EXPECT_FLOAT_EQ(position.y + r.y, -50.0f);
}

TEST_F(ScriptRectTransform, WithoutACameraTheRayStartsInFrontAndLooksAlongZ)
{
    // With no camera the screen point is used as a world position, set back to z = -100 and
    // looking along positive z.
    const Ray_t ray = RectTransformUtility_ScreenPointToRay(nullptr, Vector2_t{10.0f, 20.0f});
    ExpectVector(ray.origin, Vector3_t{10.0f, 20.0f, -100.0f});
    ExpectVector(ray.direction, Vector3_t{0.0f, 0.0f, 1.0f});

    RectTransform_t* rect = MakeRect("Panel");
    Transform_set_position(rect, Vector3_t{5.0f, 5.0f, 0.0f});
    // Filled beforehand so that the checks show the call wrote it. The hit is at world (10, 20),
    // and relative to the rectangle at (5, 5) that is (5, 15).
    Vector2_t local{7.0f, 7.0f};
    EXPECT_TRUE(RectTransformUtility_ScreenPointToLocalPointInRectangle(rect, Vector2_t{10.0f, 20.0f}, nullptr, &local));
    ExpectVector(local, Vector2_t{5.0f, 15.0f});

    // Behind the ray's start the rectangle is out of reach.
    Transform_set_position(rect, Vector3_t{5.0f, 5.0f, -200.0f});
    Vector3_t world{7.0f, 7.0f, 7.0f};
    // The ray starts at z = -100 and runs towards larger z, so it does not meet a plane at z =
    // -200. On a miss the output is set to zero and does not keep its previous value, so a caller
    // has to look at the returned bool.
    EXPECT_FALSE(RectTransformUtility_ScreenPointToWorldPointInRectangle(rect, Vector2_t{10.0f, 20.0f}, nullptr, &world));
    ExpectVector(world, Vector3_t{0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(RectTransformUtility_ScreenPointToLocalPointInRectangle(rect, Vector2_t{10.0f, 20.0f}, nullptr, &local));
    ExpectVector(local, Vector2_t{0.0f, 0.0f});
}

TEST_F(ScriptRectTransform, PlaneRaycastAnswersOnlyAheadOfTheOrigin)
{
    struct Case
    {
        const char* name;
        Vector3_t origin;
        Vector3_t direction;
        bool hit;
        float enter;
    };
    Plane_t plane{};
    // The normal is brought to length 1, giving (0, 0, -1). The distance is minus the dot product
    // of normal and point, -(-1 * 3) = 3.
    Plane_ctor(&plane, Vector3_t{0.0f, 0.0f, -2.0f}, Vector3_t{0.0f, 0.0f, 3.0f});
    ExpectVector(plane.m_Normal, Vector3_t{0.0f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(plane.m_Distance, 3.0f);
    // The enter value counts in lengths of the direction, which is not normalized: from z = 0 to
    // the plane at z = 3 with a step of 2 takes 1.5. A plane behind the origin is a miss but still
    // reports its negative value, here -2. A parallel ray reports 0, and so does a start on the
    // plane, which does not count as a hit.
    for (const Case& c : {Case{"ahead", {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, true, 1.5f},
                          Case{"behind", {1.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, false, -2.0f},
                          Case{"parallel", {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
                          Case{"on the plane", {1.0f, 1.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f}})
    {
        SCOPED_TRACE(c.name);
        float enter = 99.0f;
        EXPECT_EQ(Plane_Raycast(&plane, Ray_t{c.origin, c.direction}, &enter), c.hit);
        EXPECT_FLOAT_EQ(enter, c.enter);
    }
    // A zero normal cannot be brought to length 1 and stays zero, and the distance is then 0 for
    // any point.
    Plane_ctor(&plane, Vector3_t{0.0f, 0.0f, 0.0f}, Vector3_t{1.0f, 2.0f, 3.0f});
    ExpectVector(plane.m_Normal, Vector3_t{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(plane.m_Distance, 0.0f);
}

TEST_F(ScriptRectTransform, RecursiveMirrorKeepsOnlyTheTopsPositioning)
{
    RectTransform_t* top = MakeRect("Top");
    RectTransform_t* child = MakeRect("Child", top);
    // A plain transform among the children is passed over.
    MakeGameObject("PlainChild", static_cast<RectTransform*>(Object_GetNativePtr(top))->GetGameObjectPtr());
    RectTransform_t* grandchild = MakeRect("Grandchild", child);
    // All three start with the same values, so a difference afterwards comes from their place in
    // the hierarchy.
    for (RectTransform_t* rect : {top, child, grandchild})
    {
        RectTransform_set_pivot(rect, Vector2_t{0.25f, 0.75f});
        RectTransform_set_anchorMin(rect, Vector2_t{0.125f, 0.0f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.5f, 1.0f});
        RectTransform_set_anchoredPosition(rect, Vector2_t{10.0f, 5.0f});
    }
    RectTransformUtility_MirrorRectOnAxis(top, 0, true, true);

    // Mirroring x turns the pivot from 0.25 into 1 - 0.25 = 0.75. The top keeps its position and
    // anchors, as the call asked.
    ExpectVector(RectTransform_get_pivot(top), Vector2_t{0.75f, 0.75f});
    ExpectVector(RectTransform_get_anchoredPosition(top), Vector2_t{10.0f, 5.0f});
    ExpectVector(RectTransform_get_anchorMin(top), Vector2_t{0.125f, 0.0f});
    ExpectVector(RectTransform_get_anchorMax(top), Vector2_t{0.5f, 1.0f});
    // Below the top, positioning is mirrored as well: position x changes sign, and the anchors are
    // mirrored and trade places so that the minimum stays below the maximum. The new minimum is 1
    // - 0.5 = 0.5 and the new maximum 1 - 0.125 = 0.875.
    for (RectTransform_t* rect : {child, grandchild})
    {
        ExpectVector(RectTransform_get_pivot(rect), Vector2_t{0.75f, 0.75f});
        ExpectVector(RectTransform_get_anchoredPosition(rect), Vector2_t{-10.0f, 5.0f});
        ExpectVector(RectTransform_get_anchorMin(rect), Vector2_t{0.5f, 0.0f});
        ExpectVector(RectTransform_get_anchorMax(rect), Vector2_t{0.875f, 1.0f});
    }

    // Without recursion the children stay; null does nothing.
    RectTransformUtility_MirrorRectOnAxis(top, 1, false, false);
    // Starts from the result of the first mirroring: x stays at 0.75 and y becomes 1 - 0.75 =
    // 0.25. This time positioning is not kept, so the top's position y changes sign.
    ExpectVector(RectTransform_get_pivot(top), Vector2_t{0.75f, 0.25f});
    ExpectVector(RectTransform_get_anchoredPosition(top), Vector2_t{10.0f, -5.0f});
    ExpectVector(RectTransform_get_pivot(child), Vector2_t{0.75f, 0.75f});
    EXPECT_FALSE(CatchScriptingException([] { RectTransformUtility_MirrorRectOnAxis(nullptr, 0, false, true); }).Raised());
}

TEST_F(ScriptRectTransform, SwapExchangesTheAxesOfEveryValue)
{
    RectTransform_t* top = MakeRect("Top");
    RectTransform_t* child = MakeRect("Child", top);
    for (RectTransform_t* rect : {top, child})
    {
        RectTransform_set_pivot(rect, Vector2_t{0.25f, 0.75f});
        // Unequal sizes, like the unequal pivot, anchor and position values, so that an exchange
        // of x and y is visible in each of them.
        RectTransform_set_sizeDelta(rect, Vector2_t{30.0f, 60.0f});
        RectTransform_set_anchorMin(rect, Vector2_t{0.125f, 0.0f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.5f, 1.0f});
        RectTransform_set_anchoredPosition(rect, Vector2_t{10.0f, 5.0f});
    }
    RectTransformUtility_SwapRectAxes(top, true, true);
    // The top exchanges pivot and size but keeps its position and anchors. The child exchanges its
    // position and anchors too, so keeping them applies to the rect transform passed in and not to
    // those below it.
    ExpectVector(RectTransform_get_pivot(top), Vector2_t{0.75f, 0.25f});
    ExpectVector(RectTransform_get_sizeDelta(top), Vector2_t{60.0f, 30.0f});
    ExpectVector(RectTransform_get_anchoredPosition(top), Vector2_t{10.0f, 5.0f});
    ExpectVector(RectTransform_get_anchorMin(top), Vector2_t{0.125f, 0.0f});
    ExpectVector(RectTransform_get_pivot(child), Vector2_t{0.75f, 0.25f});
    ExpectVector(RectTransform_get_anchoredPosition(child), Vector2_t{5.0f, 10.0f});
    // The whole minimum is exchanged, (0.125, 0) to (0, 0.125), and the maximum likewise. Minimum
    // and maximum do not trade places as they do when mirroring.
    ExpectVector(RectTransform_get_anchorMin(child), Vector2_t{0.0f, 0.125f});
    ExpectVector(RectTransform_get_anchorMax(child), Vector2_t{1.0f, 0.5f});
}
}
