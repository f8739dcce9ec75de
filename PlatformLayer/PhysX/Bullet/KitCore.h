#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "PlatformLayer/PhysX/PxPairKinds.h"
#include "PlatformLayer/PhysX/PxPhysics.h"
#include "PlatformLayer/PhysX/PxRigidActor.h"
#include "PlatformLayer/PhysX/PxScene.h"
#include "PlatformLayer/PhysX/PxShape.h"
#include "PlatformLayer/PhysX/PxSimulationEventCallback.h"
#include "PlatformLayer/PhysX/PxTask.h"

// The kit's inner records: what each actor, shape and scene keeps on
// Bullet's side, the pair table and the step. Only the layer's sources see it.
namespace physx::kit
{
// Reports a kit error through the foundation (when there is one).
#define PX_KIT_ERROR(code, ...) ::physx::kit::ReportKitError((code), __FILE__, __LINE__, __VA_ARGS__)
void ReportKitError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));

// Bullet's body of an actor: its frame is the actor's centre-of-mass frame.
struct BodyCore
{
    BodyCore();
    btRigidBody body;
    // Velocity at the start of the step, before forces: a body that meets
    // nothing moves by the mean of it and the end velocity.
    PxVec3 startVelocity = PxVec3(0.0f);
    // Moves in the step being run (awake, kinematic with a target, or placed by hand).
    bool moving = false;
    bool inSolver = false;
    PxU32 island = 0;
    // The pose changed since the query tree last saw it.
    bool queryDirty = false;
};

// Bullet's side of a shape.
struct ShapeCore
{
    std::unique_ptr<btCollisionShape> shape;
    btBroadphaseProxy* proxy = nullptr;
    btTransform world = btTransform::getIdentity();
    // The shape's leaf in the scene's query tree (its bounds now, no margin).
    btDbvtNode* queryLeaf = nullptr;
};

struct TriangleMeshCore;
struct ConvexMeshCore;

// Friend of the kit's public classes: the one place that reaches their
// inner state.
class ActorAccess
{
public:
    static TriangleMeshCore& Mesh(const PxTriangleMesh& mesh) { return *mesh.m_Core; }
    static ConvexMeshCore& Mesh(const PxConvexMesh& mesh) { return *mesh.m_Core; }
    static BodyCore& Body(PxRigidActor& actor) { return *actor.m_Core; }
    static ShapeCore& Core(PxShape& shape) { return *shape.m_Core; }
    static PxShape* const* Shapes(const PxRigidActor& actor) { return actor.m_Shapes; }
    static SceneCore& Scene(PxScene& scene) { return *scene.m_Core; }
    static PxU32 NextShapeId(PxPhysics& physics) { return physics.m_NextShapeId++; }
    static void CountShape(PxPhysics& physics, int delta) { physics.m_ShapeCount = static_cast<PxU32>(static_cast<int>(physics.m_ShapeCount) + delta); }
    // A shape leaves its actor: it no longer counts as existing, though its
    // memory waits for the scene's next report.
    static void MarkRemoved(PxShape& shape)
    {
        if (!shape.m_Removed)
            CountShape(*PxGetPhysics(), -1);
        shape.m_Removed = true;
    }
    static PxMaterial* DefaultMaterial(PxPhysics& physics) { return physics.m_MaterialSlots > 0 ? physics.m_Materials[0] : nullptr; }
    // Builds Bullet's shape for the shape's geometry.
    static void RebuildShape(PxShape& shape);
    static void DestroyShape(PxShape* shape);
    static void DestroyActor(PxRigidActor* actor);
    static void SetScene(PxRigidActor& actor, PxScene* scene, PxU32 index)
    {
        actor.m_Scene = scene;
        actor.m_SceneIndex = index;
    }
    static bool IsReleased(const PxRigidActor& actor) { return actor.m_Released; }
};

PxPairActorKind::Enum ActorKindOf(const PxRigidActor& actor);

// One pair of shapes near each other: its filter outcome and touch state.
struct PairRecord
{
    PxShape* shapes[2];  // lower id first
    PxU64 key;
    PxU32 index;         // in the scene's record list
    PxU32 seenStep;
    PxU32 filterStamps[2];
    PxU32 geometryStamps[2];
    PxPairKind::Enum kind = PxPairKind::eNone;
    PxPairFlags pairFlags = 0;
    bool active = false;
    bool filtered = false;
    bool touching = false;
    bool wasTouching = false;
    bool tested = false;
    // A refilter ended a touch: reported lost with these flags.
    bool lostByRefilter = false;
    PxPairFlags lostFlags = 0;
    PxPairKind::Enum lostKind = PxPairKind::eNone;
    // The pair's own manifold, handed to its algorithm; contacts is the one
    // the algorithm fills (its own, for algorithms that keep one).
    btPersistentManifold* manifold = nullptr;
    btPersistentManifold* contacts = nullptr;
    btCollisionAlgorithm* algorithm = nullptr;
};

class StepTask;

class SceneCore
{
public:
    explicit SceneCore(PxScene& scene);
    ~SceneCore();
    SceneCore(const SceneCore&) = delete;
    SceneCore& operator=(const SceneCore&) = delete;

    // Main thread, between steps.
    void AddActor(PxRigidActor& actor);
    void RemoveActor(PxRigidActor& actor);
    void AddShapeProxy(PxShape& shape);
    void RemoveShapeProxy(PxShape& shape);
    // Freed after the next fetchResults' reports.
    void DeferShapeFree(PxShape* shape) { m_ReleasedShapes.push_back(shape); }
    void DeferActorFree(PxRigidActor* actor) { m_ReleasedActors.push_back(actor); }
    const std::vector<PxRigidActor*>& Actors() const { return m_Actors; }
    // Queries: the tree of shape bounds, brought up to date with the poses
    // that changed since the last query.
    void MarkQueryDirty(PxRigidActor& actor);
    const btDbvt& QueryTree();
    size_t PairCount() const { return m_Records.size(); }
    size_t TouchingPairCount() const;

    // The thread of the step task.
    void Step(PxReal dt);

    // Main thread: after the step, reports to the callback, then frees.
    void BeginStep();
    void DeliverReports(PxSimulationEventCallback* callback);
    void FreeReleased();
    StepTask& Task() { return *m_Task; }

    // Test reports for the next delivery.
    void InjectTrigger(const PxTriggerPair& pair) { m_InjectedTriggers.push_back(pair); }
    void InjectContact(const PxContactPairHeader& header, const PxContactPair& pair);
    void InjectBreak(const PxConstraintInfo& info) { m_InjectedBreaks.push_back(info); }

private:
    struct ContactReport
    {
        PxContactPairHeader header;
        PxContactPair pair;
        size_t firstPoint;
    };

    void PrepareActors(PxReal dt);
    void UpdateShapeBounds(PxRigidActor& actor);
    void FindPairs();
    PairRecord* RecordFor(PxShape* a, PxShape* b);
    void Filter(PairRecord& record);
    void TestPair(PairRecord& record);
    void FreeRecord(PairRecord* record);
    void SortRecords();
    void BuildIslands();
    void Solve(PxReal dt);
    void IntegrateAndSleep(PxReal dt);
    void CollectReports();
    void AddContactReport(PairRecord& record, PxPairFlags events, bool removed);
    void AddTriggerReport(PairRecord& record, PxPairFlag::Enum status, bool removed);
    PxU32 FindIsland(PxU32 index);

    PxScene& m_Scene;
    PxU32 m_StepIndex = 0;
    std::vector<PxRigidActor*> m_Actors;
    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btOverlapFilterCallback> m_BroadphaseFilter;
    std::unique_ptr<StepTask> m_Task;
    btDispatcherInfo m_DispatchInfo;

    // In key order (the shapes' ids), whatever order Bullet's broadphase
    // finds pairs in: contacts are solved and reported in it.
    std::vector<PairRecord*> m_Records;
    bool m_RecordsUnsorted = false;
    std::unordered_map<PxU64, PairRecord*> m_RecordsByKey;
    std::vector<btPersistentManifold*> m_SolverManifolds;
    std::vector<btCollisionObject*> m_SolverBodies;
    std::vector<PxU32> m_IslandParents;
    btManifoldArray m_AlgorithmManifolds;

    std::vector<PxTriggerPair> m_Triggers;
    std::vector<ContactReport> m_Contacts;
    std::vector<PxContactPairPoint> m_Points;
    std::vector<PxConstraintInfo> m_Breaks;
    std::vector<PxTriggerPair> m_InjectedTriggers;
    std::vector<ContactReport> m_InjectedContacts;
    std::vector<PxContactPairPoint> m_InjectedPoints;
    std::vector<PxConstraintInfo> m_InjectedBreaks;

    btDbvt m_QueryTree;
    std::vector<PxRigidActor*> m_QueryDirty;

    std::vector<PxShape*> m_ReleasedShapes;
    std::vector<PxRigidActor*> m_ReleasedActors;
    std::vector<PxShape*> m_ShapesToFree;
    std::vector<PxRigidActor*> m_ActorsToFree;
};

// The step as one task: runs SceneCore::Step, then marks the step done
// before it releases its continuation, so a waiter on the continuation sees it done.
class StepTask : public PxLightCpuTask
{
public:
    explicit StepTask(SceneCore& core) : m_Core(core) {}
    void Start(PxReal dt, PxTaskManager& manager, PxBaseTask* continuation);
    void run() override { m_Core.Step(m_Dt); }
    const char* getName() const override { return "Kit Step"; }
    void release() override;
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    void Wait() const;

private:
    SceneCore& m_Core;
    PxReal m_Dt = 0.0f;
    std::atomic<bool> m_Done{true};
};
}
