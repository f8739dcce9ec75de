#pragma once
#include "PlatformLayer/PhysX/PxMath.h"

// Character controllers: the manager bound to a scene, the controller
// interface and the two callbacks a controller's move reports through. This
// kit moves no controllers itself: a controller is whatever implements the
// interface, and the manager only ties them to their scene.
namespace physx
{
class PxRigidDynamic;
class PxRigidActor;
class PxScene;
class PxShape;

// Positions of controllers are kept in double precision.
struct PxExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

class PxController
{
public:
    virtual ~PxController() = default;
    virtual void* getUserData() const = 0;
    // The kinematic body that carries the controller's shape.
    virtual PxRigidDynamic* getActor() const = 0;
};

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal = PxVec3(0.0f);
    PxVec3 dir = PxVec3(0.0f);
    PxReal length = 0.0f;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0xFFFFFFFFu;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
public:
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;

protected:
    virtual ~PxUserControllerHitReport() = default;
};

class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() = default;
    // Whether the two controllers collide.
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

class PxControllerManager : public PxUserAllocated
{
public:
    void release() { delete this; }
    PxScene& getScene() const { return m_Scene; }
    PxU32 getNbControllers() const { return 0; }

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene) : m_Scene(scene) {}
    ~PxControllerManager() = default;
    PxScene& m_Scene;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);
}
