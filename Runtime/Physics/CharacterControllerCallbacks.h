#pragma once
#include "PlatformLayer/PhysX/PxCharacter.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

class MessageIdentifier;

// The kit's character-controller manager of the physics scene and the two
// callbacks a character controller's move reports through. No component
// here makes controllers: this is the contract such a component relies on.
// Main thread.

extern MessageIdentifier kOnControllerColliderHit;

// Made on the scene by the module's start-up, released before the scene at
// shut-down, made anew with the scene.
void CreateControllerManager();
void ReleaseControllerManager();
void RecreateControllerManager();
physx::PxControllerManager* GetControllerManager();

// One hit of a controller's move, for "OnControllerColliderHit".
struct ControllerHitRecord
{
    // The hit shape's collider, or the other controller's component.
    void* other;
    Vector3f point;
    Vector3f normal;
    Vector3f direction;
    float length;
};

// Keeps the hits of controllers whose game object handles
// "OnControllerColliderHit"; the controller component reads and empties them.
class ControllerHitReport : public physx::PxUserControllerHitReport
{
public:
    ControllerHitReport() = default;
    ~ControllerHitReport() override = default;
    void onShapeHit(const physx::PxControllerShapeHit& hit) override;
    void onControllerHit(const physx::PxControllersHit& hit) override;
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}
    dynamic_array<ControllerHitRecord>& GetRecords() { return m_Records; }

private:
    void Record(const physx::PxControllerHit& hit, void* other);
    dynamic_array<ControllerHitRecord> m_Records{kMemPhysics};
};

// Two controllers collide when the layer matrix lets their layers and
// their colliders do not ignore each other.
class ControllerFilterCallback : public physx::PxControllerFilterCallback
{
public:
    bool filter(const physx::PxController& a, const physx::PxController& b) override;
};

ControllerHitReport& GetControllerHitReport();
ControllerFilterCallback& GetControllerFilterCallback();
