#pragma once
#include "PlatformLayer/PhysX/PxFiltering.h"
#include "PlatformLayer/PhysX/PxMath.h"
#include "PlatformLayer/PhysX/PxQueryFiltering.h"
#include "PlatformLayer/PhysX/PxTask.h"

// A scene: the actors simulated together. simulate hands one whole step to
// the CPU dispatcher as one task; fetchResults waits for it, then calls the
// event callback on the calling thread. Between the two, the scene's actors
// and shapes must not be touched. Which pairs of shapes exist at all is the
// kit's pair-kind table (PxPairKinds.inc): static-static never pairs, a pair
// with a trigger reports touches (kinematic ones included), a solid pair is
// solved and reported only with a body that is dynamic and not kinematic.
// The filter shader then decides for each pair that exists.
namespace physx
{
class PxGeometry;
class PxPhysics;
class PxRigidActor;
class PxShape;
class PxSimulationEventCallback;
namespace kit { class SceneCore; class ActorAccess; }

struct PxSceneFlag
{
    enum Enum : PxU32
    {
        eENABLE_ACTIVETRANSFORMS = 1u << 1,
        eENABLE_CCD = 1u << 2,
        eDISABLE_CCD_RESWEEP = 1u << 3,
        eADAPTIVE_FORCE = 1u << 4,
        eENABLE_PCM = 1u << 9,
    };
};
using PxSceneFlags = PxU32;

struct PxTolerancesScale
{
    PxReal length = 1.0f;
    PxReal mass = 1000.0f;
    PxReal speed = 10.0f;
    bool isValid() const { return length > 0.0f && mass > 0.0f && speed > 0.0f; }
};

class PxSceneDesc
{
public:
    explicit PxSceneDesc(const PxTolerancesScale& scale)
        : bounceThresholdVelocity(0.2f * scale.speed), tolerancesScale(scale)
    {
    }
    // A dispatcher is needed; the filter shader may be null (the default shader).
    bool isValid() const { return cpuDispatcher != nullptr && tolerancesScale.isValid() && gravity.isFinite(); }

    PxVec3 gravity = PxVec3(0.0f);
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxSimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    PxU32 filterShaderDataSize = 0;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxSceneFlags flags = 0;
    PxReal bounceThresholdVelocity;
    PxTolerancesScale tolerancesScale;
};

struct PxActorTypeSelectionFlag
{
    enum Enum : PxU32
    {
        eRIGID_STATIC = 1u << 0,
        eRIGID_DYNAMIC = 1u << 1,
    };
};
using PxActorTypeSelectionFlags = PxU32;

// Counts at the time of the call.
struct PxSimulationStatistics
{
    PxU32 nbStaticBodies = 0;
    // Every dynamic actor, kinematic ones included.
    PxU32 nbDynamicBodies = 0;
    PxU32 nbKinematicBodies = 0;
    PxU32 nbActiveDynamicBodies = 0;
    PxU32 nbActiveKinematicBodies = 0;
    PxU32 nbShapes = 0;
    // Pairs of shapes near each other, and those of them that touch.
    PxU32 nbPairs = 0;
    PxU32 nbTouchingPairs = 0;
};

class PxScene : public PxUserAllocated
{
public:
    // Releases the scene's actors too.
    void release();
    PxPhysics& getPhysics() const { return m_Physics; }

    void addActor(PxRigidActor& actor);
    // The actor's touches are reported lost, with its removal flagged, at the next step.
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxActorTypeSelectionFlags types) const;
    PxU32 getActors(PxActorTypeSelectionFlags types, PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    void setGravity(const PxVec3& gravity) { m_Gravity = gravity; }
    PxVec3 getGravity() const { return m_Gravity; }
    // Contacts approaching slower than this do not bounce.
    void setBounceThresholdVelocity(PxReal velocity) { m_BounceThreshold = velocity; }
    PxReal getBounceThresholdVelocity() const { return m_BounceThreshold; }
    PxSceneFlags getFlags() const { return m_Flags; }

    void setSimulationEventCallback(PxSimulationEventCallback* callback, PxU32 client = 0);
    PxSimulationEventCallback* getSimulationEventCallback(PxU32 client = 0) const;
    PxSimulationFilterShader getFilterShader() const { return m_FilterShader; }
    const void* getFilterShaderData() const { return m_FilterShaderData; }
    PxU32 getFilterShaderDataSize() const { return m_FilterShaderDataSize; }
    // Every pair of the actor's shapes is filtered again at the next step.
    void resetFiltering(PxRigidActor& actor);

    // One step of elapsedTime seconds, as one task on the dispatcher. The
    // completion task, when given, gains a reference until the step is done.
    // Scratch memory is not needed. Refused (with an error) while a step runs
    // or for a time that is not positive.
    void simulate(PxReal elapsedTime, PxBaseTask* completionTask = nullptr, void* scratchMemBlock = nullptr, PxU32 scratchMemBlockSize = 0,
                  bool controlSimulation = true);
    // Whether the running step is done (waiting for it when block is set).
    bool checkResults(bool block = false);
    // Ends the step: false when none was started, or when it is not done and
    // block is not set. Then reports through the callback and frees what was
    // released before the step.
    bool fetchResults(bool block = false, PxU32* errorState = nullptr);
    bool isSimulating() const { return m_Simulating; }

    // Scene queries (PxQueryFiltering.h, PxQueryReport.h) see the poses as
    // they are now, set by hand or by the last step; not while a step runs.
    // Both answer whether anything was hit.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall, PxHitFlags hitFlags = PxHitFlag::eDEFAULT,
                 const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr) const;
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall, const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;

    void getSimulationStatistics(PxSimulationStatistics& statistics) const;
    PxTaskManager* getTaskManager() { return &m_TaskManager; }
    PxCpuDispatcher* getCpuDispatcher() const { return m_TaskManager.getCpuDispatcher(); }

private:
    friend class PxPhysics;
    friend class kit::SceneCore;
    friend class kit::ActorAccess;
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    ~PxScene();
    PxScene(const PxScene&) = delete;
    PxScene& operator=(const PxScene&) = delete;

    PxPhysics& m_Physics;
    PxVec3 m_Gravity;
    PxReal m_BounceThreshold;
    PxSceneFlags m_Flags;
    PxSimulationFilterShader m_FilterShader;
    const void* m_FilterShaderData;
    PxU32 m_FilterShaderDataSize;
    PxSimulationEventCallback* m_Callback;
    PxTaskManager m_TaskManager;
    bool m_Simulating = false;
    kit::SceneCore* m_Core = nullptr;
};
}
