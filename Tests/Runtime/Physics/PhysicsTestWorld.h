#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

class GameObject;
class Mesh;
class Rigidbody;
struct Collision;

// A query layer mask that hits every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Receives "OnDidVelocityChange" and records its game object's name.
class VelocityWatcher : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(VelocityWatcher, Kestu::Component)

public:
    explicit VelocityWatcher(MemoryLabel label) : Component(label) {}
    static std::vector<std::string>& Calls();
};

// Records the trigger and collision messages its game object receives as
// "<receiver>:<message>:<other>", the other being the other collider's game
// object; a collision adds the side that receives it (":A" or ":B").
// Handles every report message but the two stay messages.
class ReportWatcher : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ReportWatcher, Kestu::Component)

public:
    explicit ReportWatcher(MemoryLabel label) : Component(label) {}
    uint32_t GetHandledMessageMask() const override;
    static std::vector<std::string>& Calls();
    // A copy of the last collision record delivered to either watcher.
    static Collision& LastCollision();
};

// The same for "OnTriggerStay" and "OnCollisionStay" only.
class StayWatcher : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(StayWatcher, Kestu::Component)

public:
    explicit StayWatcher(MemoryLabel label) : Component(label) {}
    uint32_t GetHandledMessageMask() const override;
};

// The physics manager in slot 9 and a time manager in slot 7, as the player
// has them, over the one kit scene the module made. Game objects made with
// MakeBody go at the end.
class PhysicsWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a transform, a rigid body and a velocity watcher at
    // the position, under the parent when one is given.
    GameObject* MakeBody(const char* name, const Vector3f& position, GameObject* parent = nullptr);
    GameObject* MakeEmpty(const char* name, GameObject* parent = nullptr);
    static Rigidbody& BodyOf(GameObject& gameObject);
    // Adds the component by class name and answers it.
    template <class T>
    static T& Add(GameObject& gameObject, const char* className)
    {
        AddComponentsByName(gameObject, {className});
        return *gameObject.QueryComponent<T>();
    }
    // A mesh named "Rock" with the positions and one sub-mesh per entry
    // (topology, 16-bit indices); destroyed after the game objects.
    struct SubMeshSpec
    {
        int32_t topology;
        std::vector<uint16_t> indices;
    };
    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<SubMeshSpec>& subMeshes);
    // The corners of the cube from -1 to 1, numbered by the bits of (x, y, z).
    static std::vector<Vector3f> CubeCorners();
    static void SetScale(GameObject& gameObject, const Vector3f& scale);
    static void MoveTo(GameObject& gameObject, const Vector3f& position);
    static Vector3f PositionOf(GameObject& gameObject);

    PhysicsManager* manager = nullptr;
    TimeManager* time = nullptr;
    std::vector<InstanceID> made;
    std::vector<InstanceID> meshes;
};
