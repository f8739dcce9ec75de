#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/CameraQueries.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Tests/Scripts/UI/Events/RaycastWorldTest.h"
#include "Tests/Scripts/UI/Events/StandInPhysicsQueries.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
class PhysicsRaycasting : public RaycastWorldTest
{
protected:
    // Takes the cast function as an argument so that both physics raycasters share one path. The
    // default list is made anew on each call, so casts without a list do not see each other's
    // hits. A list passed in is added to, and the returned vector then holds its earlier results
    // too.
    template <typename Raycaster, typename Cast>
    static std::vector<RaycastResult_t> CastWith(Cast cast, Raycaster* raycaster, float x, float y, VurdelList* results = NewResults())
    {
        cast(raycaster, Vector2_t{x, y}, results);
        return ResultsOf(results);
    }
    // The default point (400, 300) is the middle of the 800 by 600 screen, which a camera looking
    // straight at the origin maps to the origin.
    static std::vector<RaycastResult_t> Cast3D(PhysicsRaycaster_t* raycaster, float x = 400, float y = 300, VurdelList* results = NewResults())
    {
        return CastWith(&PhysicsRaycaster_CastAtPoint, raycaster, x, y, results);
    }
    static std::vector<RaycastResult_t> Cast2D(Physics2DRaycaster_t* raycaster, float x = 400, float y = 300)
    {
        return CastWith(&Physics2DRaycaster_CastAtPoint, raycaster, x, y);
    }
    PhysicsRaycaster_t* AddPhysicsRaycaster(GameObject& gameObject) { return AddScript<PhysicsRaycaster_t>(gameObject, PhysicsRaycasterClass()); }
};

TEST_F(PhysicsRaycasting, WithoutACameraOfItsOwnTheMainCameraCastsAndWithoutEitherNothingIsHit)
{
    Camera& main = MakeCamera("main camera", Vector3f(0, 0, -10), Quaternionf::identity, true);
    GameObject& box = MakeBox("box", Vector3f(0, 0, 0));
    // This object has no camera of its own, so the raycaster has to fall back to the main camera.
    PhysicsRaycaster_t* raycaster = AddPhysicsRaycaster(MakeGameObject("raycaster"));

    EXPECT_EQ(RaycasterBase_get_castCamera(raycaster), WrapNative(main));
    const std::vector<RaycastResult_t> hits = Cast3D(raycaster);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].m_GameObject, Managed(box));
    EXPECT_EQ(hits[0].sourceRaycaster, raycaster);
    // The near face is at z = -0.5 and the camera at z = -10, 9.5 apart. The tolerance leaves room
    // for a ray that starts at the near plane and so measures a little less.
    EXPECT_NEAR(hits[0].hitDistance, 9.5f, 0.35f) << "from the camera's near plane or position to the box's face";
    EXPECT_NEAR(hits[0].worldPosition.z, -0.5f, 1e-4f);
    EXPECT_NEAR(hits[0].worldNormal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hits[0].screenPoint.x, 400.0f);
    EXPECT_EQ(hits[0].graphicDepth, 0);
    EXPECT_EQ(PhysicsRaycaster_get_cameraDepth(raycaster), 0);
    // A depth from damaged data converts saturating, NaN as 0.
    struct DepthCase
    {
        float depth;
        int32_t converted;
    };
    // The fraction is cut towards zero, so -3.75 gives -3 and not -4. A plain cast to int32_t
    // would be undefined for the other three values, so the conversion has to clamp or replace
    // them itself.
    const DepthCase depths[] = {{-3.75f, -3}, {1e30f, INT32_MAX}, {-std::numeric_limits<float>::infinity(), INT32_MIN},
                                {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const DepthCase& c : depths)
    {
        main.SetDepth(c.depth);
        EXPECT_EQ(PhysicsRaycaster_get_cameraDepth(raycaster), c.converted) << c.depth;
    }
    main.SetDepth(0.0f);

    // Without its tag the camera no longer counts as the main one. The raycaster is then left with
    // no camera and must answer with the fixed no-camera values for depth and layers.
    main.GetGameObject().SetTag(0);
    EXPECT_EQ(RaycasterBase_get_castCamera(raycaster), nullptr);
    EXPECT_TRUE(Cast3D(raycaster).empty());
    EXPECT_EQ(PhysicsRaycaster_get_cameraDepth(raycaster), kNoCameraDepth);
    EXPECT_EQ(PhysicsRaycaster_get_effectiveLayers(raycaster), kNoLayerMask);
}

TEST_F(PhysicsRaycasting, OnlyCollidersOnLayersTheCameraSeesAndTheRaycasterListensToAreHitNearestFirst)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10));
    camera.SetCullingMask(0b001111);
    PhysicsRaycaster_t* raycaster = AddPhysicsRaycaster(camera.GetGameObject());
    raycaster->m_EventLayers = 0b111100;
    // The two masks are combined with AND: the camera sees layers 0 to 3 and the raycaster listens
    // to 2 to 5, which leaves layers 2 and 3.
    EXPECT_EQ(PhysicsRaycaster_get_effectiveLayers(raycaster), 0b001100);
    // Farther boxes on lower layers, so that the hits' order is the distance's, not the layers'.
    std::vector<GameObject*> boxes;
    // Layer 0 stands at z = 12 and each further layer 2 nearer, so layer 3 is at z = 6 and layer 2
    // at z = 8. Of the two that can be hit, box 3 must come first.
    for (int layer = 0; layer < 6; ++layer)
        boxes.push_back(&MakeBox("box", Vector3f(0, 0, 12.0f - 2.0f * static_cast<float>(layer)), layer));

    VurdelList* results = NewResults();
    // A zeroed result already in the list shows that a cast appends: it stays at index 0, and the
    // new hits take indices 1 and 2.
    RaycastResult_t earlier{};
    vurdel::ListAdd(results, &earlier);
    const std::vector<RaycastResult_t> hits = Cast3D(raycaster, 400, 300, results);
    ASSERT_EQ(hits.size(), 3u) << "the earlier result and two hits";
    EXPECT_EQ(hits[1].m_GameObject, Managed(*boxes[3]));
    EXPECT_EQ(hits[2].m_GameObject, Managed(*boxes[2]));
    EXPECT_LT(hits[1].hitDistance, hits[2].hitDistance);
    EXPECT_EQ(hits[1].hitOrder, 1.0f) << "numbered from the list's count";
    EXPECT_EQ(hits[2].hitOrder, 2.0f);
}

TEST_F(PhysicsRaycasting, APointerOutsideTheCamerasPixelRectangleHitsNothing)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10));
    GameObject& wall = MakeBox("wall", Vector3f(0, 0, 5));
    // Made large enough to fill the view, so that a miss comes from the pixel rectangle and not
    // from a ray that passes beside the wall.
    static_cast<Transform*>(wall.GetTransformComponent())->SetLocalScale(Vector3f(1000, 1000, 1));
    PhysicsRaycaster_t* raycaster = AddPhysicsRaycaster(camera.GetGameObject());
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The low edges belong to the rectangle and the high ones do not: 0 and 799.5 hit, while x =
    // 800 and y = 600 miss.
    const Case cases[] = {
        {400, 300, true}, {0, 0, true}, {799.5f, 599.5f, true}, {800, 300, false}, {400, 600, false}, {-0.5f, 300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cast3D(raycaster, c.x, c.y).size(), c.hit ? 1u : 0u) << c.x << ", " << c.y;
}

TEST_F(PhysicsRaycasting, TheReachRunsAlongTheRayToTheFarClipPlane)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, 0));
    camera.SetNear(1.0f);
    camera.SetFar(101.0f);
    PhysicsRaycaster_t* raycaster = AddPhysicsRaycaster(camera.GetGameObject());
    Ray_t ray{};
    float reach = 0.0f;
    PhysicsRaycaster_ComputeRayAndReach(raycaster, Vector2_t{400, 300}, &ray, &reach);
    // The middle ray runs straight ahead, so its reach is the gap between the planes, 101 - 1 =
    // 100.
    EXPECT_NEAR(reach, 100.0f, 1e-3f);
    PhysicsRaycaster_ComputeRayAndReach(raycaster, Vector2_t{0, 0}, &ray, &reach);
    // The gap of 100 is measured along the view axis. A slanted unit direction has a z below 1, so
    // the ray needs more length to cover the same depth; a z of 0.8 would give 125.
    EXPECT_NEAR(reach, 100.0f / ray.direction.z, 1e-3f) << "slanted rays reach farther";
    EXPECT_GT(reach, 100.0f);
}

TEST_F(PhysicsRaycasting, ARayAlongTheImagePlaneReachesWithoutEnd)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, 0));
    camera.SetNear(1.0f);
    camera.SetFar(101.0f);
    Camera_t* managed = static_cast<Camera_t*>(WrapNative(camera));
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float directionZ;
        float reach;
    };
    // The expected reach is 100 divided by the size of the direction's z: 0.5 gives 200, and -0.25
    // gives 400 because the sign is dropped. Zero of either sign must give infinity. With 1e-45
    // the quotient is beyond the range of a float, so infinity is expected there as well.
    const Case cases[] = {{0.0f, infinity}, {-0.0f, infinity}, {1e-45f, infinity}, {0.5f, 200.0f}, {-0.25f, 400.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(CameraQueries_ReachAlong(managed, Ray_t{{0, 0, 0}, {1, 0, c.directionZ}}), c.reach) << c.directionZ;
}

TEST_F(PhysicsRaycasting, TheTwoDimensionalRaycasterHitsNothingWhileItsQueryIsUnbound)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10));
    // The box stands right on the ray, so the empty result is not for want of something in the
    // way.
    MakeBox("box", Vector3f(0, 0, 0));
    auto* raycaster = AddScript<Physics2DRaycaster_t>(camera.GetGameObject(), Physics2DRaycasterClass());
    EXPECT_TRUE(Cast2D(raycaster).empty()) << "3D colliders are not its business and the 2D query is absent";
}

TEST_F(PhysicsRaycasting, TwoDimensionalHitsComeInTheQuerysOrderMeasuredInThePlane)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10));
    camera.SetCullingMask(0b0110);
    auto* raycaster = AddScript<Physics2DRaycaster_t>(camera.GetGameObject(), Physics2DRaycasterClass());
    GameObject& target = MakeBox("collider", Vector3f(0, 0, 0));
    StandInPhysicsQueries queries;
    // A Transform serves as the collider here; what the test needs from it is that the hit leads
    // back to the target's game object.
    queries.collider = WrapNative(*target.QueryComponentByType(&NativeType::Transform));
    // The distances are out of order on purpose. The 2D hits must keep the query's order, and
    // hitDistance must not be taken from these numbers: it is worked out from the camera to the
    // hit point, about 11.18 for the first and 11.49 for the second.
    queries.hits2D = {7.0f, 3.0f};
    queries.point2DX = 3.0f;
    queries.point2DY = 4.0f;
    const std::vector<RaycastResult_t> hits = Cast2D(raycaster, 20, 30);
    ASSERT_EQ(hits.size(), 2u);
    // The raycaster's own layers are left at their default, so the query is given the camera's
    // mask unchanged.
    EXPECT_EQ(queries.lastLayers, 0b0110);
    EXPECT_EQ(hits[0].m_GameObject, Managed(target));
    // (3, 4, 0) from (0, 0, -10); the second hit is one further along x.
    EXPECT_FLOAT_EQ(hits[0].hitDistance, std::sqrt(9.0f + 16.0f + 100.0f));
    EXPECT_FLOAT_EQ(hits[1].hitDistance, std::sqrt(16.0f + 16.0f + 100.0f));
    EXPECT_EQ(hits[0].worldPosition.z, 0.0f);
    EXPECT_EQ(hits[0].worldNormal.y, 1.0f);
    EXPECT_EQ(hits[1].hitOrder, 1.0f);
    EXPECT_EQ(hits[1].screenPoint.y, 30.0f);
    EXPECT_EQ(hits[0].sortLayerId, 0) << "a collider without a renderer";
    EXPECT_EQ(hits[0].sortOrder, 0);

    AddComponent(target, MeshRenderer::GetTypeRecordStatic());
    target.QueryComponent<MeshRenderer>()->SetSortingOrder(-7);
    // The same raycaster finds the renderer added since its last cast, so the sorting values are
    // read anew with each cast.
    const std::vector<RaycastResult_t> sorted = Cast2D(raycaster, 20, 30);
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[1].sortOrder, -7) << "the renderer's sorting order";
    EXPECT_EQ(sorted[1].sortLayerId, 0);
}

TEST_F(PhysicsRaycasting, ThreeDimensionalHitsAreSortedNearestFirst)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10));
    PhysicsRaycaster_t* raycaster = AddPhysicsRaycaster(camera.GetGameObject());
    GameObject& target = MakeBox("collider", Vector3f(0, 0, 0));
    StandInPhysicsQueries queries;
    queries.collider = WrapNative(*target.QueryComponentByType(&NativeType::Transform));
    // 2.0 and 2.5 are less than one apart, so a comparison that cut the difference down to a whole
    // number would take them for equal and could leave them in the wrong order.
    queries.hits3D = {9.0f, 2.0f, 5.0f, 2.5f};
    std::vector<float> distances;
    for (const RaycastResult_t& hit : Cast3D(raycaster))
        distances.push_back(hit.hitDistance);
    EXPECT_EQ(distances, (std::vector<float>{2.0f, 2.5f, 5.0f, 9.0f}));
}
}

namespace
{
class RaycastEntryPoints : public RaycastWorldTest
{
};

// Through the base's slot, each kind casts at the record's screen point.
TEST_F(RaycastEntryPoints, EveryRaycasterCastsAtTheRecordsScreenPointThroughTheBaseSlot)
{
    Camera& camera = MakeCamera("camera", Vector3f(0, 0, -10), Quaternionf::identity, true);
    GameObject& box = MakeBox("box", Vector3f(0, 0, 0));
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    KestuEngine::UI::Graphic_t* graphic = AddGraphic(canvas, 0, 0, 100, 100);
    UpdateCanvases();
    struct Case
    {
        const char* name;
        RaycasterBase_t* raycaster;
        // Null means that the cast must hit nothing, as with the 2D raycaster, whose query is
        // unbound here.
        GameObject_t* expected;
    };
    const Case cases[] = {
        {"graphic", AddGraphicRaycaster(canvas), Component_get_gameObject(graphic)},
        {"physics", AddScript<PhysicsRaycaster_t>(camera.GetGameObject(), PhysicsRaycasterClass()), UIEventsTest::Managed(box)},
        {"physics 2D", AddScript<Physics2DRaycaster_t>(camera.GetGameObject(), Physics2DRaycasterClass()), nullptr},
    };
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);
    for (const Case& c : cases)
    {
        VurdelList* results = NewResults();
        // Set again for each case, because the record is shared and the end of the loop moves it
        // to the corner.
        record->m_ScreenPoint = Vector2_t{400, 300};
        RaycasterBase_CastInto(c.raycaster, record, results);
        const std::vector<RaycastResult_t> hits = ResultsOf(results);
        ASSERT_EQ(hits.size(), c.expected != nullptr ? 1u : 0u) << c.name;
        if (c.expected != nullptr)
            EXPECT_EQ(hits[0].m_GameObject, c.expected) << c.name;
        record->m_ScreenPoint = Vector2_t{5, 5};
        // Casts into the list that still holds the first results, so an unchanged count means that
        // this cast added nothing.
        RaycasterBase_CastInto(c.raycaster, record, results);
        EXPECT_EQ(ResultsOf(results).size(), hits.size()) << c.name << ": nothing at the corner";
    }
}
}

namespace
{
class RaycasterKindsRegistry : public RaycastWorldTest
{
protected:
    // Counts every occurrence instead of stopping at the first, so a raycaster registered twice
    // shows up as 2.
    static int Entries(RaycasterBase_t* raycaster)
    {
        VurdelList* list = RaycasterRegistry_get_registeredRaycasters();
        int entries = 0;
        for (int32_t i = 0; i < list->size; ++i)
            entries += *static_cast<RaycasterBase_t**>(vurdel::ListElementAddress(list, i)) == raycaster ? 1 : 0;
        return entries;
    }
};

TEST_F(RaycasterKindsRegistry, EveryKindIsRegisteredOnceWhileEnabled)
{
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    GameObject& holder = MakeGameObject("holder");
    RaycasterBase_t* raycasters[] = {
        AddGraphicRaycaster(canvas),
        AddScript<PhysicsRaycaster_t>(holder, PhysicsRaycasterClass()),
        AddScript<Physics2DRaycaster_t>(holder, Physics2DRaycasterClass()),
    };
    for (RaycasterBase_t* raycaster : raycasters)
    {
        auto& behaviour = *static_cast<Behaviour*>(static_cast<Object*>(raycaster->m_NativePtr));
        // Adding the component has already registered it, before any call to SetEnabled.
        EXPECT_EQ(Entries(raycaster), 1);
        behaviour.SetEnabled(true);
        EXPECT_EQ(Entries(raycaster), 1) << "enabling again adds nothing";
        behaviour.SetEnabled(false);
        EXPECT_EQ(Entries(raycaster), 0);
        behaviour.SetEnabled(true);
        EXPECT_EQ(Entries(raycaster), 1);
    }
}
}
