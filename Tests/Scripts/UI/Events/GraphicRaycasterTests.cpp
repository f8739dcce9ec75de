/*
 * Casts screen points through GraphicRaycaster and checks which graphics are hit, in what order
 * and at what distance. Tests build a canvas in overlay, camera or world mode, add a raycaster and
 * graphics, and call UpdateCanvases before casting, because a graphic that was never drawn cannot
 * be hit. Blocking by colliders is tested with boxes in the scene, or with StandInPhysicsQueries
 * where exact distances or the number of queries matter. The fixture at the end covers a camera
 * that draws into only part of the screen.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Scripts/UI/Events/RaycastWorldTest.h"
#include "Tests/Scripts/UI/Events/StandInPhysicsQueries.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;
using KestuEngine::UI::Graphic_t;

namespace
{
class GraphicRaycasting : public RaycastWorldTest
{
protected:
    // A new list is made for each cast, so the returned hits belong to this one alone.
    static std::vector<RaycastResult_t> Cast(GraphicRaycaster_t* raycaster, float x, float y)
    {
        VurdelList* results = NewResults();
        GraphicRaycaster_CastAtPoint(raycaster, Vector2_t{x, y}, results);
        return ResultsOf(results);
    }
    static GameObject_t* ObjectOf(Graphic_t* graphic) { return Component_get_gameObject(graphic); }
    // The way from the managed graphic to the native transform: the stored pointer is cast to
    // Object first and from there down to the component. The graphic's object must have a
    // RectTransform, since the result is dereferenced unchecked.
    static RectTransform& RectOf(Graphic_t* graphic)
    {
        return *static_cast<Kestu::Component*>(static_cast<Object*>(graphic->m_NativePtr))->GetGameObject().QueryComponent<RectTransform>();
    }
    static ::UI::CanvasRenderer& RendererOf(Graphic_t* graphic)
    {
        return *static_cast<::UI::CanvasRenderer*>(static_cast<Object*>(KestuEngine::UI::Graphic_get_cachedCanvasRenderer(graphic)->m_NativePtr));
    }

    // A world-space canvas of 20 x 20 units facing the main camera at the
    // origin from z = 10, with one graphic of 4 x 4 at its centre.
    struct WorldScene
    {
        GraphicRaycaster_t* raycaster;
        Graphic_t* graphic;
    };
    // The canvas gets no camera of its own, so casts fall back on the main camera made here.
    // UpdateCanvases comes last, once size, position and graphic are in place.
    WorldScene MakeWorldScene()
    {
        MakeCamera("main camera", Vector3f(0, 0, 0), Quaternionf::identity, true);
        ::UI::Canvas& canvas = MakeCanvas("world canvas", ::UI::kRenderModeWorld);
        RectTransform& rect = *canvas.GetGameObject().QueryComponent<RectTransform>();
        rect.SetSizeDelta(Vector2f(20, 20));
        rect.SetPosition(Vector3f(0, 0, 10));
        WorldScene scene{AddGraphicRaycaster(canvas), AddGraphic(canvas, 0, 0, 4, 4)};
        UpdateCanvases();
        return scene;
    }
};

TEST_F(GraphicRaycasting, AnOverlayCanvasHitsAtDistanceZeroHighestDepthFirstWithTheCanvasSortingKeys)
{
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    canvas.SetSortingOrder(7);
    GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
    // The screen's centre (400, 300) is the canvas's origin.
    Graphic_t* below = AddGraphic(canvas, 0, 0, 200, 200);
    // Both graphics span 200 to 400 in y. In x the lower one spans 300 to 500 and this one 380 to
    // 580. So (450, 310) hits both, (310, 300) only the lower one, and (400, 500) neither.
    Graphic_t* above = AddGraphic(canvas, 80, 0, 200, 200);
    UpdateCanvases();
    // The expected order rests on this: the graphic added later must have the greater draw depth.
    ASSERT_GT(KestuEngine::UI::Graphic_get_drawDepth(above), KestuEngine::UI::Graphic_get_drawDepth(below));

    const std::vector<RaycastResult_t> both = Cast(raycaster, 450, 310);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].m_GameObject, ObjectOf(above));
    EXPECT_EQ(both[1].m_GameObject, ObjectOf(below));
    for (size_t i = 0; i < both.size(); ++i)
    {
        EXPECT_EQ(both[i].sourceRaycaster, raycaster);
        EXPECT_EQ(both[i].hitDistance, 0.0f);
        // hitOrder counts the hits from 0 in the order they are reported, so the topmost graphic
        // has 0.
        EXPECT_EQ(both[i].hitOrder, static_cast<float>(i));
        EXPECT_EQ(both[i].sortOrder, 7);
        EXPECT_EQ(both[i].screenPoint.x, 450.0f);
        EXPECT_EQ(both[i].screenPoint.y, 310.0f);
        EXPECT_EQ(both[i].worldNormal.y, 0.0f) << "graphic hits carry no world normal";
    }
    EXPECT_EQ(both[0].graphicDepth, KestuEngine::UI::Graphic_get_drawDepth(above));

    const std::vector<RaycastResult_t> one = Cast(raycaster, 310, 300);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].m_GameObject, ObjectOf(below));
    EXPECT_TRUE(Cast(raycaster, 400, 500).empty());

    EXPECT_EQ(RaycasterBase_get_castCamera(raycaster), nullptr);
    EXPECT_EQ(RaycasterBase_get_sortOrderPriority(raycaster), 7);
    EXPECT_EQ(RaycasterBase_get_renderOrderPriority(raycaster), ::UI::GetCanvasManagerPtr()->GetRenderOrder(canvas));
}

TEST_F(GraphicRaycasting, TheCastCameraAndPrioritiesFollowTheCanvasMode)
{
    // Two cameras tell the assigned one from the fallback: a world canvas without its own camera
    // uses the main one, while an overlay uses none.
    Camera& main = MakeCamera("main camera", Vector3f(0, 0, -10), Quaternionf::identity, true);
    Camera& own = MakeCamera("own camera", Vector3f(0, 0, -20));
    struct Case
    {
        const char* name;
        ::UI::CanvasRenderMode mode;
        bool withCamera;
        Camera* expected;
        bool overlayPriorities;
    };
    const Case cases[] = {
        {"overlay", ::UI::kRenderModeScreenOverlay, false, nullptr, true},
        // The canvas reports itself an overlay while it has no camera.
        {"screen camera without a camera", ::UI::kRenderModeScreenCamera, false, nullptr, true},
        {"screen camera", ::UI::kRenderModeScreenCamera, true, &own, false},
        {"world space without a camera", ::UI::kRenderModeWorld, false, &main, false},
        {"world space", ::UI::kRenderModeWorld, true, &own, false},
    };
    for (const Case& c : cases)
    {
        ::UI::Canvas& canvas = MakeCanvas(c.name, c.mode);
        if (c.withCamera)
            canvas.SetCamera(&own);
        GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
        Camera_t* camera = RaycasterBase_get_castCamera(raycaster);
        // Comparing pointers works because one native camera has one managed wrapper.
        EXPECT_EQ(camera, c.expected != nullptr ? WrapNative(*c.expected) : nullptr) << c.name;
        canvas.SetSortingOrder(4);
        const int32_t sortPriority = RaycasterBase_get_sortOrderPriority(raycaster);
        const int32_t renderPriority = RaycasterBase_get_renderOrderPriority(raycaster);
        // INT32_MIN is the lowest possible value, so a canvas that is not an overlay claims no
        // precedence by these two priorities, even with a sorting order of 4.
        EXPECT_EQ(sortPriority, c.overlayPriorities ? 4 : INT32_MIN) << c.name;
        EXPECT_EQ(renderPriority, c.overlayPriorities ? ::UI::GetCanvasManagerPtr()->GetRenderOrder(canvas) : INT32_MIN) << c.name;
    }
}

TEST_F(GraphicRaycasting, ARaycasterWithoutACanvasHitsNothing)
{
    // There is no parent and so no canvas to be found. The cast, the camera and the priority must
    // each cope with that.
    GameObject& bare = MakeUIObject("no canvas", nullptr);
    auto* raycaster = AddScript<GraphicRaycaster_t>(bare, GraphicRaycasterClass());
    EXPECT_TRUE(Cast(raycaster, 400, 300).empty());
    EXPECT_EQ(RaycasterBase_get_castCamera(raycaster), nullptr);
    EXPECT_EQ(RaycasterBase_get_sortOrderPriority(raycaster), INT32_MIN);
}

TEST_F(GraphicRaycasting, AGraphicTurnedAwayIsSkippedOnlyWhileBackFacesAreSkipped)
{
    struct Case
    {
        float yawDegrees;
        bool skipBackFacing;
        bool hit;
    };
    // What counts is the side that is turned to the viewer, not the exact angle. The cosine of 60
    // degrees is 0.5, so that graphic still faces the viewer; at 135 degrees it is about -0.71,
    // and the graphic shows its back.
    const Case cases[] = {
        {0, true, true},
        {180, true, false},
        {180, false, true},
        {135, true, false},
        {60, true, true},
    };
    for (const Case& c : cases)
    {
        ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
        // Canvases of earlier rounds stay in the scene, but the cast asks only this round's
        // raycaster.
        GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
        raycaster->m_SkipBackFacing = c.skipBackFacing;
        Graphic_t* graphic = AddGraphic(canvas, 0, 0, 200, 200);
        // The angle is converted to radians. The turn is about the graphic's own centre, which is
        // where the cast goes, so the point stays covered at each of these angles.
        RectOf(graphic).SetLocalRotation(EulerToQuaternion(Vector3f(0, c.yawDegrees * 3.14159265f / 180.0f, 0), 0));
        UpdateCanvases();
        EXPECT_EQ(Cast(raycaster, 400, 300).size(), c.hit ? 1u : 0u) << "yaw " << c.yawDegrees << " skip " << c.skipBackFacing;
    }
}

TEST_F(GraphicRaycasting, NeverDrawnCulledOrRaycastRefusingGraphicsAreNeverHit)
{
    struct Case
    {
        const char* name;
        bool drawn;
        bool culled;
        bool acceptsRaycasts;
    };
    const Case cases[] = {
        {"drawn", true, false, true},
        {"never drawn", false, false, true},
        {"culled", true, true, true},
        {"refusing raycasts", true, false, false},
    };
    for (const Case& c : cases)
    {
        ::UI::Canvas& canvas = MakeCanvas(c.name, ::UI::kRenderModeScreenOverlay);
        GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
        // Larger than the 800 x 600 screen, so a miss at the centre can only come from the state
        // being tested.
        Graphic_t* graphic = AddGraphic(canvas, 0, 0, 2000, 2000);
        if (c.drawn)
            UpdateCanvases();
        RendererOf(graphic).SetCull(c.culled);
        graphic->m_AcceptsRaycasts = c.acceptsRaycasts;
        // All three conditions must hold. The first row meets them and shows that the setup itself
        // gives a hit.
        const bool expected = c.drawn && !c.culled && c.acceptsRaycasts;
        EXPECT_EQ(Cast(raycaster, 400, 300).size(), expected ? 1u : 0u) << c.name;
    }
}

TEST_F(GraphicRaycasting, TheScreensFarEdgesAreInsideAndAnythingBeyondIsNot)
{
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
    // The graphic reaches far past the screen on all sides, so the screen bounds decide the cases
    // below and not the graphic's own rectangle.
    AddGraphic(canvas, 0, 0, 2000, 2000);
    UpdateCanvases();
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The point is divided by the screen size: 800 / 800 is exactly 1 and still inside, 800.5 /
    // 800 is just above 1 and outside. NaN compares false with everything, so a check that only
    // rejects values below 0 or above 1 would let it through.
    const Case cases[] = {
        {800, 300, true},  // normalised x exactly 1
        {0, 300, true},
        {400, 600, true},
        {400, 0, true},
        {800.5f, 300, false},
        {-0.5f, 300, false},
        {400, 600.5f, false},
        // Far and non-finite points (a damaged replay, a script's NaN) hit nothing.
        {1e30f, 300, false},
        {-1e30f, -1e30f, false},
        {std::numeric_limits<float>::quiet_NaN(), 300, false},
        {400, std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), 300, false},
        {400, -std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cast(raycaster, c.x, c.y).size(), c.hit ? 1u : 0u) << c.x << ", " << c.y;
}

TEST_F(GraphicRaycasting, AWorldCanvasGraphicGetsItsDistanceAlongTheRay)
{
    const WorldScene scene = MakeWorldScene();
    const std::vector<RaycastResult_t> hits = Cast(scene.raycaster, 400, 300);
    ASSERT_EQ(hits.size(), 1u);
    // The ray through the screen's centre runs straight along z from the camera at the origin to
    // the canvas at z = 10.
    EXPECT_NEAR(hits[0].hitDistance, 10.0f, 1e-3f);
    EXPECT_EQ(hits[0].sortOrder, 0);
    EXPECT_TRUE(Cast(scene.raycaster, 10, 10).empty()) << "the ray misses the graphic";
}

TEST_F(GraphicRaycasting, ABlockingColliderHidesGraphicsBehindItOnlyForTheKindsAsked)
{
    const WorldScene scene = MakeWorldScene();
    struct Case
    {
        const char* name;
        float boxZ;
        int32_t kinds;
        int32_t layers;
        bool hit;
    };
    // The canvas is at z = 10, so a box at 5 is in front of it and one at 15 behind. Layers are a
    // bit mask: -1 has all bits set and takes in every layer, while 1 << 4 takes in layer 4 alone.
    const Case cases[] = {
        {"a box in front blocks", 5, kBlock3D, -1, false},
        {"so it does for all kinds", 5, kBlockAll, -1, false},
        {"2D blocking ignores a 3D box", 5, kBlock2D, -1, true},
        {"no blocking", 5, kBlockNothing, -1, true},
        {"a box behind does not block", 15, kBlockAll, -1, true},
        {"a box off the blocking layers does not block", 5, kBlock3D, 1 << 4, true},
    };
    for (const Case& c : cases)
    {
        GameObject& box = MakeBox(c.name, Vector3f(0, 0, c.boxZ));
        scene.raycaster->m_BlockingKinds = c.kinds;
        scene.raycaster->m_BlockingLayers = c.layers;
        EXPECT_EQ(Cast(scene.raycaster, 400, 300).size(), c.hit ? 1u : 0u) << c.name;
        // Without this the box would stay in the scene and could block the casts of the rounds
        // after it.
        box.SetActive(false);
    }
}

TEST_F(GraphicRaycasting, AGraphicAtOrBeyondTheBlockingDistanceIsSkipped)
{
    const WorldScene scene = MakeWorldScene();
    const float distance = Cast(scene.raycaster, 400, 300).at(0).hitDistance;
    StandInPhysicsQueries queries;
    scene.raycaster->m_BlockingKinds = kBlock3D;
    struct Case
    {
        const char* name;
        float blocker;
        bool hit;
    };
    // A graphic is hit only if its distance is strictly less than the blocker's, so equal
    // distances count as blocked.
    const Case cases[] = {
        {"a blocker just nearer", std::nextafter(distance, 0.0f), false},
        {"a blocker exactly at the graphic", distance, false},
        {"a blocker just farther", std::nextafter(distance, 1e9f), true},
    };
    for (const Case& c : cases)
    {
        queries.hits3D = {c.blocker};
        EXPECT_EQ(Cast(scene.raycaster, 400, 300).size(), c.hit ? 1u : 0u) << c.name;
    }
}

TEST_F(GraphicRaycasting, TheTwoDimensionalBlockerWinsOverTheThreeDimensionalOne)
{
    const WorldScene scene = MakeWorldScene();
    StandInPhysicsQueries queries;
    scene.raycaster->m_BlockingKinds = kBlockAll;
    // The graphic is about 10 away. The 3D blocker at 2 would hide it, but the 2D hit at 50
    // replaces that distance, and 10 is less than 50. The nearer of the two is not what counts.
    queries.hits3D = {2.0f};
    queries.hits2D = {50.0f};
    EXPECT_EQ(Cast(scene.raycaster, 400, 300).size(), 1u) << "the farther 2D blocker is the blocking distance";
    queries.hits2D = {};
    EXPECT_TRUE(Cast(scene.raycaster, 400, 300).empty()) << "without a 2D hit the 3D one holds";
    // The raycaster's blocking layers were left as they were, and the query receives them as -1,
    // which means all layers.
    EXPECT_EQ(queries.lastLayers, -1);
    EXPECT_NEAR(queries.lastReach, 1000.0f - 0.3f, 1e-2f) << "the reach runs to the far clip plane";
}

TEST_F(GraphicRaycasting, AnOverlayCanvasNeverBlocks)
{
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
    AddGraphic(canvas, 0, 0, 200, 200);
    UpdateCanvases();
    StandInPhysicsQueries queries;
    // Graphics at or beyond the blocking distance are skipped, so blockers at 0 would hide an
    // overlay graphic at distance 0 if they were taken into account.
    queries.hits3D = {0.0f};
    queries.hits2D = {0.0f};
    raycaster->m_BlockingKinds = kBlockAll;
    const std::vector<RaycastResult_t> hits = Cast(raycaster, 400, 300);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitDistance, 0.0f);
    EXPECT_EQ(queries.calls, 0) << "no query runs for an overlay";
}

TEST_F(GraphicRaycasting, ASteadyCastMakesNoCollectorAllocation)
{
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
    // The graphics move right by 10 each, so the last spans 350 to 550 in x. The point at 420 lies
    // in all six, which gives the count expected below.
    for (int i = 0; i < 6; ++i)
        AddGraphic(canvas, 10.0f * i, 0, 200, 200);
    UpdateCanvases();
    VurdelList* results = NewResults();
    auto castAndClear = [&] {
        GraphicRaycaster_CastAtPoint(raycaster, Vector2_t{420, 300}, results);
        const int32_t count = results->size;
        // Setting the size back keeps the list's storage for the next cast. A new list for each
        // cast would itself be an allocation and spoil the measurement.
        results->size = 0;
        return count;
    };
    // Two casts to warm up: the list and whatever else is kept between casts reach their full size
    // before the counter is read.
    castAndClear();
    castAndClear();
    // The counter covers this thread only, so allocations made by other threads do not disturb the
    // comparison.
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    EXPECT_EQ(castAndClear(), 6);
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
}
}

namespace
{
class CameraCanvasRaycasting : public GraphicRaycasting
{
};

// A camera drawing into the left half of the screen, its canvas 10 units in front of it.
TEST_F(CameraCanvasRaycasting, OnlyPointsInsideTheCamerasViewportHitItsCanvas)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10));
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    ::UI::Canvas& canvas = MakeCanvas("camera canvas", ::UI::kRenderModeScreenCamera);
    canvas.SetCamera(&camera);
    // The plane distance must be set before the manager sizes and places the canvas, since it
    // decides where the canvas goes: 10 units in front of a camera at z = -10, so at z = 0.
    canvas.SetPlaneDistance(10.0f);
    ::UI::GetCanvasManagerPtr()->SizeRootCanvases();
    ::UI::GetCanvasManagerPtr()->PlaceCameraCanvases();
    GraphicRaycaster_t* raycaster = AddGraphicRaycaster(canvas);
    // Much larger than the viewport, so the points on the right half miss because of the viewport
    // and not because the graphic ends there.
    AddGraphic(canvas, 0, 0, 4000, 4000);
    UpdateCanvases();
    ASSERT_EQ(RaycasterBase_get_castCamera(raycaster), WrapNative(camera));
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The viewport covers x from 0 to 400. 200 / 400 is 0.5 and inside; 600 / 400 is 1.5 and
    // outside, though still on the screen.
    const Case cases[] = {{200, 300, true},
                          {10, 590, true},
                          {600, 300, false},
                          {799, 10, false},
                          {1e30f, 300, false},
                          {200, -1e30f, false},
                          {std::numeric_limits<float>::quiet_NaN(), 300, false},
                          {200, std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases)
    {
        const std::vector<RaycastResult_t> hits = Cast(raycaster, c.x, c.y);
        // An assertion that ends the test, because hits[0] is read below and must exist when a hit
        // is expected.
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u) << c.x << ", " << c.y;
        // The plane is 10 units straight ahead, and a slanted ray such as the one through (10,
        // 590) is longer. So 10 is the least distance, and 9.9 leaves room for rounding.
        if (c.hit)
            EXPECT_GT(hits[0].hitDistance, 9.9f) << "measured along the ray to the canvas's plane";
    }
}
}
