/*
 * Checks the values that the short script overloads fill in for raycasts and particle controls,
 * and the parts of Plane and MeshCollider that answer without the engine. The raycast and particle
 * tests invoke script methods by name and compare the line that the faked engine call recorded.
 * The plane tests call the functions directly and need no fixture, since they compare only
 * numbers.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Plane.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"

using namespace KestuEngine;

namespace
{
class PhysicsScripts : public RecordedCallsTest
{
};

// Each recorded line ends with distance, mask and trigger query. "Raycast inf -5 0" therefore
// means that all three were left out, and "Raycast 5 9 0" that only the query was. As a mask, -5
// has every bit set except the one worth 4. Overloads without a RaycastHit must arrive at
// RaycastTest instead of Raycast.
TEST_F(PhysicsScripts, EveryRaycastOverloadFillsWhatItLeavesOutWithTheDefaults)
{
    VurdelClass* physics = EngineClass("KestuEngine", "Physics");
    Vector3_t origin{0, 1, 0}, direction{0, 0, 1};
    Ray_t ray{origin, direction};
    RaycastHit_t hit{};
    // The given values 5, 9 and 2 all differ from the defaults inf, -5 and 0, so an argument that
    // is dropped or swapped shows in the record.
    float distance = 5.0f;
    int32_t mask = 9, query = 2;
    using Names = std::vector<std::string>;
    const Names vv{"Vector3", "Vector3"};
    const Names r{"Ray"};
    struct Case
    {
        const char* method;
        Names parameters;
        // Holds addresses, one per parameter, so the locals above must outlive the loop.
        std::vector<void*> arguments;
        const char* call;
    } cases[] = {
        {"Raycast", vv, {&origin, &direction}, "RaycastTest inf -5 0"},
        {"Raycast", {"Vector3", "Vector3", "Single"}, {&origin, &direction, &distance}, "RaycastTest 5 -5 0"},
        {"Raycast", {"Vector3", "Vector3", "Single", "Int32"}, {&origin, &direction, &distance, &mask}, "RaycastTest 5 9 0"},
        {"Raycast", {"Vector3", "Vector3", "Single", "Int32", "QueryTriggerInteraction"}, {&origin, &direction, &distance, &mask, &query}, "RaycastTest 5 9 2"},
        {"Raycast", {"Vector3", "Vector3", "RaycastHit"}, {&origin, &direction, &hit}, "Raycast inf -5 0"},
        {"Raycast", {"Vector3", "Vector3", "RaycastHit", "Single"}, {&origin, &direction, &hit, &distance}, "Raycast 5 -5 0"},
        {"Raycast", {"Vector3", "Vector3", "RaycastHit", "Single", "Int32"}, {&origin, &direction, &hit, &distance, &mask}, "Raycast 5 9 0"},
        {"Raycast", r, {&ray}, "RaycastTest inf -5 0"},
        {"Raycast", {"Ray", "Single"}, {&ray, &distance}, "RaycastTest 5 -5 0"},
        {"Raycast", {"Ray", "Single", "Int32"}, {&ray, &distance, &mask}, "RaycastTest 5 9 0"},
        {"Raycast", {"Ray", "RaycastHit"}, {&ray, &hit}, "Raycast inf -5 0"},
        {"Raycast", {"Ray", "RaycastHit", "Single"}, {&ray, &hit, &distance}, "Raycast 5 -5 0"},
        {"Raycast", {"Ray", "RaycastHit", "Single", "Int32"}, {&ray, &hit, &distance, &mask}, "Raycast 5 9 0"},
        {"RaycastAll", r, {&ray}, "RaycastAll inf -5 0"},
        {"RaycastAll", {"Ray", "Single"}, {&ray, &distance}, "RaycastAll 5 -5 0"},
        {"RaycastAll", {"Ray", "Single", "Int32"}, {&ray, &distance, &mask}, "RaycastAll 5 9 0"},
        {"RaycastAll", vv, {&origin, &direction}, "RaycastAll inf -5 0"},
        {"RaycastAll", {"Vector3", "Vector3", "Single"}, {&origin, &direction, &distance}, "RaycastAll 5 -5 0"},
        {"RaycastAll", {"Vector3", "Vector3", "Single", "Int32"}, {&origin, &direction, &distance, &mask}, "RaycastAll 5 9 0"},
    };
    for (const Case& c : cases)
    {
        Recorded().clear();
        // The count alone cannot pick the method: (Vector3, Vector3, Single) and (Ray, RaycastHit,
        // Single) both have three parameters. The class names decide. The methods are static, so
        // self is null.
        InvokeOverload(physics, c.method, c.parameters, nullptr, c.arguments);
        EXPECT_EQ(Recorded(), std::vector<std::string>{c.call}) << c.method << " with " << c.arguments.size() << " arguments";
    }
}

// Play and Pause record the children flag; Stop records the flag and then the behaviour. The short
// Stop must send 1 and 1, while the full one passes on the given false and 0.
TEST_F(PhysicsScripts, TheShortParticleControlsActOnTheChildrenAndStopLetsParticlesLive)
{
    auto* system = static_cast<ParticleSystem_t*>(vurdel::NewObject(vurdel::ClassOf<ParticleSystem_t>()));
    InvokeMethod(vurdel::ClassOf<ParticleSystem_t>(), "Play", 0, system, {});
    InvokeMethod(vurdel::ClassOf<ParticleSystem_t>(), "Pause", 0, system, {});
    InvokeMethod(vurdel::ClassOf<ParticleSystem_t>(), "Stop", 0, system, {});
    bool children = false;
    int32_t clear = 0;
    InvokeMethod(vurdel::ClassOf<ParticleSystem_t>(), "Stop", 2, system, {&children, &clear});
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Play 1", "Pause 1", "Stop 1 1", "Stop 0 0"}));
}

// The distance is counted in lengths of the ray's direction. From y = 5 to the plane at y = 1
// there are 4 units: direction (0, -1, 0) gives 4, and (0, -2, 0) covers them in 2. A plane behind
// the origin gives -4 and no hit. A parallel ray, or one that starts on the plane, gives 0 and no
// hit.
TEST(PlaneScripts, ARayMeetsThePlaneOnlyAheadOfItsOrigin)
{
    Plane_t ground{};
    Plane_ctor(&ground, Vector3_t{0, 2, 0}, Vector3_t{5, 1, -3});  // y = 1, normal unit length
    const struct
    {
        const char* what;
        Ray_t ray;
        bool hit;
        float enter;
    } cases[] = {
        {"falling onto it", {{0, 5, 0}, {0, -1, 0}}, true, 4.0f},
        {"in units of a longer direction", {{0, 5, 0}, {0, -2, 0}}, true, 2.0f},
        {"from below, upward", {{0, -1, 0}, {0, 1, 0}}, true, 2.0f},
        {"pointing away", {{0, 5, 0}, {0, 1, 0}}, false, -4.0f},
        {"parallel", {{0, 5, 0}, {1, 0, 0}}, false, 0.0f},
        {"starting on it", {{3, 1, 3}, {0, -1, 0}}, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        // 99 is not an expected result, so the comparison also proves that enter is written on a
        // miss.
        float enter = 99.0f;
        EXPECT_EQ(Plane_Raycast(&ground, c.ray, &enter), c.hit) << c.what;
        EXPECT_FLOAT_EQ(enter, c.enter) << c.what;
    }
}

TEST(PlaneScripts, AZeroNormalGivesAZeroPlane)
{
    // Starts with nines so that the zeros below can only come from the constructor. A zero vector
    // has no direction to normalise, and the distance must be 0 too, although the point is not the
    // origin.
    Plane_t plane{{9, 9, 9}, 9};
    Plane_ctor(&plane, Vector3_t{0, 0, 0}, Vector3_t{1, 2, 3});
    EXPECT_EQ(plane.m_Normal.x, 0.0f);
    EXPECT_EQ(plane.m_Normal.y, 0.0f);
    EXPECT_EQ(plane.m_Normal.z, 0.0f);
    EXPECT_EQ(plane.m_Distance, 0.0f);
}

// No physics body is registered here: a member that asked the engine would
// fail instead of answering.
TEST_F(PhysicsScripts, AMeshColliderIsBuiltThroughColliderAndItsContactSmoothingIsAlwaysOnWithoutTheEngine)
{
    VurdelClass* meshCollider = EngineClass("KestuEngine", "MeshCollider");
    ASSERT_NE(meshCollider, nullptr);
    EXPECT_EQ(meshCollider->parent, EngineClass("KestuEngine", "Collider"));
    VurdelObject* collider = Keep(vurdel::NewObject(meshCollider));
    InvokeMethod(meshCollider, ".ctor", 0, collider, {});
    bool off = false, on = true;
    // Ends on false after true, so a getter that just returned the last value set would fail. The
    // loop variable is already an address, which is what the invocation takes.
    for (bool* value : {&off, &on, &off})
    {
        InvokeMethod(meshCollider, "set_contactSmoothing", 1, collider, {value});
        EXPECT_TRUE(vurdel::UnboxValue<bool>(InvokeMethod(meshCollider, "get_contactSmoothing", 0, collider, {}), vurdel::Corlib().boolean))
            << "after setting " << *value;
    }
    // None of the faked calls that record was reached either.
    EXPECT_TRUE(Recorded().empty());
}
}
