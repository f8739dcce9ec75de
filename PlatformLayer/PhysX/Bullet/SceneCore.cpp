/*
 * Runs a simulation step on Bullet's collision and solver parts, without a Bullet world. Step
 * takes actors through preparation, pair finding, islands, solving, integration and report
 * collection, in an order where each stage reads what earlier ones left. A PairRecord carries a
 * shape pair's filter result, contact manifold and touch state from step to step, and is freed
 * once the broadphase drops the pair or a shape leaves. Reports gather in member arrays until
 * DeliverReports hands them over. Bullet's bodies sit at the centre of mass, while actor poses are
 * kept at the actor's origin.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btTransformUtil.h>

#include "PlatformLayer/PhysX/Bullet/BulletConversions.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/PxKitLimits.h"
#include "PlatformLayer/PhysX/PxMaterial.h"

namespace physx::kit
{
namespace
{
// Holds because AddShapeProxy passes the shape as the proxy's client object.
PxShape* ShapeOf(const btBroadphaseProxy* proxy) { return static_cast<PxShape*>(proxy->m_clientObject); }

// Bullet's broadphase keeps only pairs that can ever matter: shapes of two
// actors that are not both static. What else pairs is the filter's business.
class BroadphaseFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const PxRigidActor* a = ShapeOf(proxy0)->getActor();
        const PxRigidActor* b = ShapeOf(proxy1)->getActor();
        return a != b && a != nullptr && b != nullptr &&
               !(a->getType() == PxActorType::eRIGID_STATIC && b->getType() == PxActorType::eRIGID_STATIC);
    }
};

// The callers' order matters: RecordFor puts the lower id first, so a pair has one key. Ids 3 and
// 7 give 3 * 2^32 + 7, and sorting by key sorts by the lower id, then the higher. Ids have to fit
// in 32 bits.
PxU64 PairKey(const PxShape* a, const PxShape* b) { return (static_cast<PxU64>(a->getId()) << 32) | b->getId(); }

PxFilterObjectAttributes AttributesOf(const PxShape& shape)
{
    const PxRigidActor& actor = *shape.getActor();
    PxFilterObjectAttributes attributes = actor.getType() == PxActorType::eRIGID_STATIC ? PxFilterObjectType::eRIGID_STATIC : PxFilterObjectType::eRIGID_DYNAMIC;
    if (ActorKindOf(actor) == PxPairActorKind::eKinematic)
        attributes |= PxFilterObjectFlag::eKINEMATIC;
    if ((shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0)
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

bool IsTrigger(const PxShape& shape) { return (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0; }
// A shape with neither flag gets no pair kind in Filter, so it is neither solved nor reported.
bool TakesPart(const PxShape& shape) { return (shape.getFlags() & (PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSIMULATION_SHAPE)) != 0; }

const PxMaterial* FirstMaterial(const PxShape& shape)
{
    PxMaterial* material = nullptr;
    shape.getMaterials(&material, 1);
    return material;
}

// An awake body that is dynamic and not kinematic.
bool IsAwakeDynamic(const PxRigidActor& actor)
{
    return ActorKindOf(actor) == PxPairActorKind::eDynamic && !static_cast<const PxRigidDynamic&>(actor).isSleeping();
}

// Unlike IsAwakeDynamic this includes sleeping bodies, which islands need in order to wake them.
PxRigidDynamic* SimulatedBody(PxRigidActor& actor)
{
    return ActorKindOf(actor) == PxPairActorKind::eDynamic ? actor.isRigidDynamic() : nullptr;
}

// A shape that left its actor, or whose actor left the scene.
bool HasLeft(const PxShape& shape, const PxScene& scene)
{
    return shape.isRemoved() || shape.getActor() == nullptr || shape.getActor()->getScene() != &scene;
}

constexpr btScalar kTriggerSliver = 1e-3f;

// An implicit step: dt 0.02 and damping 5 give 1 / 1.1, about 0.909. However large the damping,
// the factor stays above zero, so it cannot turn a velocity round as 1 - dt * damping would.
PxReal DampingFactor(PxReal dt, PxReal damping) { return damping > 0.0f ? 1.0f / (1.0f + dt * damping) : 1.0f; }
}

SceneCore::SceneCore(PxScene& scene)
    : m_Scene(scene),
      m_Configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      m_Dispatcher(std::make_unique<btCollisionDispatcher>(m_Configuration.get())),
      m_Broadphase(std::make_unique<btDbvtBroadphase>()),
      m_Solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_BroadphaseFilter(std::make_unique<BroadphaseFilter>()),
      m_Task(std::make_unique<StepTask>(*this))
{
    // The cache keeps a raw pointer, so the filter has to live as long as the broadphase is in
    // use. With a callback set, Bullet asks it and not the proxies' group and mask.
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_BroadphaseFilter.get());
}

// Records go first, while the dispatcher that owns their algorithms and manifolds and the shapes
// they name still exist.
SceneCore::~SceneCore()
{
    for (PairRecord* record : m_Records)
        FreeRecord(record);
    m_Records.clear();
    // Actors released by the scene go with their shapes; the released ones
    // waiting for a report go now.
    std::vector<PxRigidActor*> actors = m_Actors;
    // Walks a copy, because RemoveActor reorders and shrinks m_Actors.
    for (PxRigidActor* actor : actors)
    {
        RemoveActor(*actor);
        ActorAccess::DestroyActor(actor);
    }
    // Used here to move the released objects over to the lists that FreeReleased empties; no step
    // follows.
    BeginStep();
    FreeReleased();
}

void SceneCore::AddActor(PxRigidActor& actor)
{
    // The size before the push is the actor's index to be. m_SceneIndex must equal the position in
    // m_Actors, as BuildIslands uses it to index the island parents.
    ActorAccess::SetScene(actor, &m_Scene, static_cast<PxU32>(m_Actors.size()));
    m_Actors.push_back(&actor);
    BodyCore& core = ActorAccess::Body(actor);
    core.body.setWorldArrayIndex(static_cast<int>(m_Actors.size() - 1));
    core.moving = true;
    PxShape* const* shapes = ActorAccess::Shapes(actor);
    for (PxU32 i = 0; i < actor.getNbShapes(); ++i)
        AddShapeProxy(*shapes[i]);
    actor.markPoseChanged();
}

void SceneCore::RemoveActor(PxRigidActor& actor)
{
    PxShape* const* shapes = ActorAccess::Shapes(actor);
    for (PxU32 i = 0; i < actor.getNbShapes(); ++i)
        RemoveShapeProxy(*shapes[i]);
    // queryDirty is true exactly while the actor is in m_QueryDirty. Left in the list, the actor
    // would be read by QueryTree after it is gone.
    if (ActorAccess::Body(actor).queryDirty)
    {
        ActorAccess::Body(actor).queryDirty = false;
        m_QueryDirty.erase(std::find(m_QueryDirty.begin(), m_QueryDirty.end(), &actor));
    }
    // The last actor fills the gap: removing B from A, B, C, D leaves A, D, C with D at index 1.
    // Removal is quick but changes the order that getActors shows.
    const PxU32 index = actor.m_SceneIndex;
    m_Actors[index] = m_Actors.back();
    ActorAccess::SetScene(*m_Actors[index], &m_Scene, index);
    ActorAccess::Body(*m_Actors[index]).body.setWorldArrayIndex(static_cast<int>(index));
    m_Actors.pop_back();
    // Must be last. When the actor is itself the last one, the lines above have just given it the
    // scene again.
    ActorAccess::SetScene(actor, nullptr, 0);
}

void SceneCore::AddShapeProxy(PxShape& shape)
{
    ShapeCore& core = ActorAccess::Core(shape);
    const PxRigidActor& actor = *shape.getActor();
    core.world = ToBullet(actor.getGlobalPose() * shape.getLocalPose());
    btVector3 minimum, maximum;
    core.shape->getAabb(core.world, minimum, maximum);
    const btVector3 margin(shape.getContactOffset(), shape.getContactOffset(), shape.getContactOffset());
    // The broadphase box is widened by the contact offset, so a pair is found before the surfaces
    // meet. The query tree gets the bare box, since queries ask for the shape itself.
    core.proxy = m_Broadphase->createProxy(minimum - margin, maximum + margin, core.shape->getShapeType(), &shape, 1, -1, m_Dispatcher.get());
    core.queryLeaf = m_QueryTree.insert(btDbvtVolume::FromMM(minimum, maximum), &shape);
    MarkQueryDirty(*shape.getActor());
}

// Both handles are set to null after use, so a second call does nothing. Destroying the proxy
// drops its pairs; their records are then no longer seen, and CollectReports ends them.
void SceneCore::RemoveShapeProxy(PxShape& shape)
{
    ShapeCore& core = ActorAccess::Core(shape);
    if (core.queryLeaf != nullptr)
        m_QueryTree.remove(core.queryLeaf);
    core.queryLeaf = nullptr;
    if (core.proxy == nullptr)
        return;
    m_Broadphase->destroyProxy(core.proxy, m_Dispatcher.get());
    core.proxy = nullptr;
}

void SceneCore::MarkQueryDirty(PxRigidActor& actor)
{
    BodyCore& core = ActorAccess::Body(actor);
    // Lists an actor once however often it moves, so QueryTree refits it once.
    if (core.queryDirty)
        return;
    core.queryDirty = true;
    m_QueryDirty.push_back(&actor);
}

// Refits the boxes of moved actors when a query needs the tree, not at each move. The returned
// tree is current until an actor moves or changes again.
const btDbvt& SceneCore::QueryTree()
{
    for (PxRigidActor* actor : m_QueryDirty)
    {
        ActorAccess::Body(*actor).queryDirty = false;
        const PxTransform pose = actor->getGlobalPose();
        PxShape* const* shapes = ActorAccess::Shapes(*actor);
        for (PxU32 i = 0; i < actor->getNbShapes(); ++i)
        {
            ShapeCore& core = ActorAccess::Core(*shapes[i]);
            if (core.queryLeaf == nullptr || core.shape == nullptr)
                continue;
            btVector3 minimum, maximum;
            // Works from the actor's present pose, as the stored world transform is that of the
            // last bounds update in the step.
            core.shape->getAabb(ToBullet(pose * shapes[i]->getLocalPose()), minimum, maximum);
            btDbvtVolume volume = btDbvtVolume::FromMM(minimum, maximum);
            m_QueryTree.update(core.queryLeaf, volume);
        }
    }
    m_QueryDirty.clear();
    return m_QueryTree;
}

size_t SceneCore::TouchingPairCount() const
{
    return static_cast<size_t>(std::count_if(m_Records.begin(), m_Records.end(), [](const PairRecord* r) { return r->touching; }));
}

// Called before the step's task starts. An object that enters the released lists after this call
// waits for the next step, so the running one can still name it in a report.
void SceneCore::BeginStep()
{
    // What was released before this step is reported by it and freed after it.
    m_ShapesToFree.insert(m_ShapesToFree.end(), m_ReleasedShapes.begin(), m_ReleasedShapes.end());
    m_ActorsToFree.insert(m_ActorsToFree.end(), m_ReleasedActors.begin(), m_ReleasedActors.end());
    m_ReleasedShapes.clear();
    m_ReleasedActors.clear();
}

// Runs after DeliverReports; until then the reports may hold pointers to these objects.
void SceneCore::FreeReleased()
{
    for (PxShape* shape : m_ShapesToFree)
        ActorAccess::DestroyShape(shape);
    for (PxRigidActor* actor : m_ActorsToFree)
        ActorAccess::DestroyActor(actor);
    m_ShapesToFree.clear();
    m_ActorsToFree.clear();
}

// The order of the stages is fixed. Pairs need the new boxes, islands need the touches and wake
// bodies before solving, integration needs the solved velocities, and reports come last because
// they read the solver's impulses.
void SceneCore::Step(PxReal dt)
{
    // Raised first, so the 0 in a new record's seenStep does not match a running step.
    ++m_StepIndex;
    m_DispatchInfo.m_timeStep = dt;
    m_DispatchInfo.m_stepCount = static_cast<int>(m_StepIndex);
    m_Triggers.clear();
    m_Contacts.clear();
    m_Points.clear();
    m_Breaks.clear();
    PrepareActors(dt);
    FindPairs();
    // Before anything walks the records, so that contacts reach the solver and the reports in key
    // order, whatever order the broadphase found them in.
    SortRecords();
    BuildIslands();
    Solve(dt);
    IntegrateAndSleep(dt);
    CollectReports();
}

// Refreshes the world transform that TestPair collides with and the widened box that FindPairs
// searches by. Each shape must have its proxy by now.
void SceneCore::UpdateShapeBounds(PxRigidActor& actor)
{
    PxShape* const* shapes = ActorAccess::Shapes(actor);
    const PxTransform pose = actor.getGlobalPose();
    for (PxU32 i = 0; i < actor.getNbShapes(); ++i)
    {
        PxShape& shape = *shapes[i];
        ShapeCore& core = ActorAccess::Core(shape);
        core.world = ToBullet(pose * shape.getLocalPose());
        btVector3 minimum, maximum;
        core.shape->getAabb(core.world, minimum, maximum);
        const btVector3 margin(shape.getContactOffset(), shape.getContactOffset(), shape.getContactOffset());
        m_Broadphase->setAabb(core.proxy, minimum - margin, maximum + margin, m_Dispatcher.get());
    }
}

// Brings Bullet's bodies up to date with the actors and sets core.moving, which tells FindPairs
// whose pairs to test again. Statics, kinematics and sleeping bodies each end their turn early;
// awake bodies go on to take up their forces.
void SceneCore::PrepareActors(PxReal dt)
{
    const PxVec3 gravity = m_Scene.getGravity();
    for (PxRigidActor* actor : m_Actors)
    {
        BodyCore& core = ActorAccess::Body(*actor);
        btRigidBody& body = core.body;
        // Solve sets this again for bodies in contact, and IntegrateAndSleep reads it to choose
        // how a body travels.
        core.inSolver = false;
        PxRigidDynamic* dynamic = actor->isRigidDynamic();
        if (dynamic == nullptr)
        {
            // A static actor that was moved counts as moving for one step, enough to test its
            // resting pairs again.
            core.moving = actor->m_PoseChanged;
            if (core.moving)
            {
                body.setWorldTransform(ToBullet(actor->getGlobalPose()));
                UpdateShapeBounds(*actor);
            }
            actor->m_PoseChanged = false;
            continue;
        }
        const bool kinematic = ActorKindOf(*actor) == PxPairActorKind::eKinematic;
        if (dynamic->m_MassChanged)
        {
            if (kinematic)
            {
                body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
                // Follows setMassProps on purpose: a zero mass makes Bullet flag the body as
                // static, and this replaces that flag.
                body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            }
            else
            {
                // Zero mass or inertia components stand for infinite ones.
                body.setMassProps(dynamic->m_Mass, ToBullet(dynamic->m_MassSpaceInertia));
                if (dynamic->m_Mass <= 0.0f)
                    body.setMassProps(0.0f, ToBullet(dynamic->m_MassSpaceInertia));
                // Clears the static flag that a zero mass brings, so a dynamic body with infinite
                // mass is still handled as dynamic.
                body.setCollisionFlags(0);
            }
            body.updateInertiaTensor();
            dynamic->m_MassChanged = false;
        }
        const PxTransform& cmass = dynamic->m_CMassLocalPose;
        if (kinematic)
        {
            const PxTransform from = actor->getGlobalPose() * cmass;
            PxVec3 linear(0.0f), angular(0.0f);
            if (dynamic->m_HasKinematicTarget)
            {
                const PxTransform to = dynamic->m_KinematicTarget * cmass;
                // The velocity that reaches the target in this step: 0.5 units in 0.02 s is 25 per
                // second. Contacts see this velocity, while the pose itself is set from the target
                // afterwards.
                linear = (to.p - from.p) * (1.0f / dt);
                PxQuat delta = to.q * from.q.getConjugate();
                // A quaternion and its negative are the same rotation. Making w positive picks the
                // shorter way, so 350 degrees becomes 10 degrees the other way.
                if (delta.w < 0.0f)
                    delta = -delta;
                const PxReal s = delta.getImaginaryPart().magnitude();
                // Axis times angle over dt. A quarter turn has s = w = 0.707, so the angle is 2 *
                // pi/4, and over 0.02 s that is about 78.5 radians per second. Without rotation s
                // is zero and the division is skipped.
                if (s > 1e-9f)
                    angular = delta.getImaginaryPart() * (2.0f * std::atan2(s, delta.w) / (s * dt));
            }
            dynamic->m_LinearVelocity = linear;
            dynamic->m_AngularVelocity = angular;
            core.moving = dynamic->m_HasKinematicTarget || actor->m_PoseChanged;
            body.setWorldTransform(ToBullet(from));
            body.setLinearVelocity(ToBullet(linear));
            body.setAngularVelocity(ToBullet(angular));
            if (core.moving)
                UpdateShapeBounds(*actor);
            actor->m_PoseChanged = false;
            continue;
        }
        // A sleeping body takes no gravity or damping. Its boxes are renewed if its pose was set
        // from outside, and its pairs are then tested again.
        if (dynamic->isSleeping())
        {
            core.moving = actor->m_PoseChanged;
            if (core.moving)
            {
                body.setWorldTransform(ToBullet(actor->getGlobalPose() * cmass));
                body.updateInertiaTensor();
                UpdateShapeBounds(*actor);
            }
            body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            actor->m_PoseChanged = false;
            continue;
        }
        // Awake: forces become velocities first, then damping and the limit.
        core.moving = true;
        // Kept from before the forces act, for the mean velocity in IntegrateAndSleep.
        core.startVelocity = dynamic->m_LinearVelocity;
        PxVec3 acceleration = dynamic->m_PendingLinearAcceleration;
        if ((actor->getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) == 0 && dynamic->m_Mass > 0.0f)
            acceleration += gravity;
        // A velocity change is added whole, an acceleration is multiplied by dt. Gravity is left
        // out for a zero mass, which stands for an infinite one.
        PxVec3 linear = dynamic->m_LinearVelocity + dynamic->m_PendingLinearVelocityChange + acceleration * dt;
        PxVec3 angular = dynamic->m_AngularVelocity + dynamic->m_PendingAngularVelocityChange + dynamic->m_PendingAngularAcceleration * dt;
        linear *= DampingFactor(dt, dynamic->m_LinearDamping);
        angular *= DampingFactor(dt, dynamic->m_AngularDamping);
        const PxReal speed = angular.magnitude();
        // Shortens the vector to the limit and keeps its axis.
        if (speed > dynamic->m_MaxAngularVelocity && speed > 0.0f)
            angular *= dynamic->m_MaxAngularVelocity / speed;
        dynamic->m_LinearVelocity = linear;
        dynamic->m_AngularVelocity = angular;
        // The pending values are now part of the velocity; kept, they would act again in the next
        // step.
        dynamic->clearForce();
        dynamic->clearTorque();
        body.setWorldTransform(ToBullet(actor->getGlobalPose() * cmass));
        // The world-space inertia depends on the body's orientation, so this has to follow the new
        // transform.
        body.updateInertiaTensor();
        body.setLinearVelocity(ToBullet(linear));
        body.setAngularVelocity(ToBullet(angular));
        UpdateShapeBounds(*actor);
        actor->m_PoseChanged = false;
    }
}

// Finds or makes the record of two shapes, in either order. Records are allocated singly, so the
// pointers in the array, the map and the broadphase pairs stay good while the arrays grow or are
// sorted.
PairRecord* SceneCore::RecordFor(PxShape* a, PxShape* b)
{
    if (a->getId() > b->getId())
        std::swap(a, b);
    const PxU64 key = PairKey(a, b);
    // A record lives until CollectReports ends it. If the broadphase drops a pair and finds it
    // again before then, the old record and its touch state carry on.
    auto found = m_RecordsByKey.find(key);
    if (found != m_RecordsByKey.end())
        return found->second;
    PairRecord* record = new PairRecord();
    record->shapes[0] = a;
    record->shapes[1] = b;
    record->key = key;
    record->index = static_cast<PxU32>(m_Records.size());
    record->seenStep = 0;
    m_Records.push_back(record);
    m_RecordsByKey.emplace(key, record);
    m_RecordsUnsorted = true;
    return record;
}

// Frees what the record holds and its map entry. The pointer in m_Records is left to the caller,
// who may be walking that array.
void SceneCore::FreeRecord(PairRecord* record)
{
    if (record->algorithm != nullptr)
    {
        // The dispatcher hands out raw memory for algorithms, so the destructor is called by hand
        // before the memory goes back. The manifold is released later, as the algorithm was
        // created with it.
        record->algorithm->~btCollisionAlgorithm();
        m_Dispatcher->freeCollisionAlgorithm(record->algorithm);
    }
    if (record->manifold != nullptr)
        m_Dispatcher->releaseManifold(record->manifold);
    m_RecordsByKey.erase(record->key);
    delete record;
}

void SceneCore::SortRecords()
{
    // New records are the one thing that breaks the order; removal in CollectReports keeps it.
    if (!m_RecordsUnsorted)
        return;
    std::sort(m_Records.begin(), m_Records.end(), [](const PairRecord* a, const PairRecord* b) { return a->key < b->key; });
    for (size_t i = 0; i < m_Records.size(); ++i)
        m_Records[i]->index = static_cast<PxU32>(i);
    m_RecordsUnsorted = false;
}

// Decides what a pair is: nothing, a trigger or a contact. The kind follows from the actors and
// the trigger flags, then the scene's shader may refuse the pair and sets its pair flags. Runs for
// a new pair and again when a shape's filter stamp changes.
void SceneCore::Filter(PairRecord& record)
{
    PxShape& a = *record.shapes[0];
    PxShape& b = *record.shapes[1];
    const PxPairKind::Enum oldKind = record.active ? record.kind : PxPairKind::eNone;
    const PxPairFlags oldFlags = record.pairFlags;
    PxPairKind::Enum kind = PxPairKind::eNone;
    PxPairFlags flags = 0;
    if (TakesPart(a) && TakesPart(b))
        kind = PxGetPairKind(ActorKindOf(*a.getActor()), ActorKindOf(*b.getActor()), IsTrigger(a) || IsTrigger(b));
    if (kind != PxPairKind::eNone)
    {
        // The flags go in as zero, so a shader that sets none leaves a pair that is tested but
        // neither solved nor reported.
        const PxFilterFlags result = m_Scene.getFilterShader()(AttributesOf(a), a.getSimulationFilterData(), AttributesOf(b), b.getSimulationFilterData(),
                                                               flags, m_Scene.getFilterShaderData(), m_Scene.getFilterShaderDataSize());
        // Kill and suppress have the same effect: the pair rests until one of its shapes is
        // filtered again.
        if ((result & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) != 0)
            kind = PxPairKind::eNone;
    }
    // The old kind and flags are saved before they are overwritten below, because the lost touch
    // must be reported as what it was. A pair that keeps its kind keeps its touch and just takes
    // the new flags.
    if (record.touching && (kind != oldKind))
    {
        record.lostByRefilter = true;
        record.lostFlags = oldFlags;
        record.lostKind = oldKind;
        record.touching = false;
        if (record.contacts != nullptr)
            record.contacts->clearManifold();
    }
    record.kind = kind;
    record.active = kind != PxPairKind::eNone;
    record.pairFlags = kind != PxPairKind::eNone ? flags : 0;
    record.filtered = true;
    record.filterStamps[0] = a.m_FilterStamp;
    record.filterStamps[1] = b.m_FilterStamp;
}

// Runs Bullet's narrow phase on one pair and sets record.touching. Manifold and algorithm are kept
// between steps, so Bullet can carry contact points and their impulses over as a starting guess.
void SceneCore::TestPair(PairRecord& record)
{
    PxShape& a = *record.shapes[0];
    PxShape& b = *record.shapes[1];
    BodyCore& bodyA = ActorAccess::Body(*a.getActor());
    BodyCore& bodyB = ActorAccess::Body(*b.getActor());
    ShapeCore& coreA = ActorAccess::Core(a);
    ShapeCore& coreB = ActorAccess::Core(b);
    const btCollisionObjectWrapper wrapA(nullptr, coreA.shape.get(), &bodyA.body, coreA.world, -1, -1);
    const btCollisionObjectWrapper wrapB(nullptr, coreB.shape.get(), &bodyB.body, coreB.world, -1, -1);
    const bool trigger = record.kind == PxPairKind::eTrigger;
    if (record.manifold == nullptr)
    {
        // Bullet's solver skips points further apart than this threshold; the large value lets
        // through the points that the contact offsets admit.
        record.manifold = m_Dispatcher->getNewManifold(&bodyA.body, &bodyB.body);
        record.manifold->setContactProcessingThreshold(BT_LARGE_FLOAT);
    }
    // The algorithm was chosen for the old geometry, so a changed stamp means a new one. The
    // points go too, since they lie on surfaces that no longer exist.
    if (record.algorithm != nullptr && (record.geometryStamps[0] != a.m_GeometryStamp || record.geometryStamps[1] != b.m_GeometryStamp))
    {
        record.algorithm->~btCollisionAlgorithm();
        m_Dispatcher->freeCollisionAlgorithm(record.algorithm);
        record.algorithm = nullptr;
        record.contacts = nullptr;
        record.manifold->clearManifold();
    }
    if (record.algorithm == nullptr)
    {
        record.algorithm = m_Dispatcher->findAlgorithm(&wrapA, &wrapB, record.manifold, BT_CONTACT_POINT_ALGORITHMS);
        record.geometryStamps[0] = a.m_GeometryStamp;
        record.geometryStamps[1] = b.m_GeometryStamp;
    }
    if (record.algorithm == nullptr)
    {
        // Bullet has no algorithm for these two shapes, so the pair cannot touch.
        record.contacts = nullptr;
        record.touching = false;
        return;
    }
    // Some algorithms keep a manifold of their own (made with the algorithm
    // or at its first test); contacts are read from that one then.
    auto findContacts = [&] {
        m_AlgorithmManifolds.resizeNoInitialize(0);
        record.algorithm->getAllContactManifolds(m_AlgorithmManifolds);
        record.contacts = m_AlgorithmManifolds.size() > 0 ? m_AlgorithmManifolds[0] : record.manifold;
    };
    findContacts();
    // Contacts are kept while within both contact offsets. A trigger's
    // overlap counts only where the shapes truly meet; its points are found
    // anew each step, within a sliver that keeps Bullet's refresh from
    // dropping them for rounding.
    record.contacts->setContactBreakingThreshold(trigger ? kTriggerSliver : a.getContactOffset() + b.getContactOffset());
    record.contacts->setContactProcessingThreshold(BT_LARGE_FLOAT);
    if (trigger)
        record.contacts->clearManifold();
    btManifoldResult result(&wrapA, &wrapB);
    result.setPersistentManifold(record.contacts);
    record.algorithm->processCollision(&wrapA, &wrapB, m_DispatchInfo, &result);
    // The algorithm may have made its own manifold during this first test, so the search is
    // repeated; otherwise the points it found would be missed.
    if (record.contacts == record.manifold)
    {
        findContacts();
        result.setPersistentManifold(record.contacts);
    }
    result.refreshContactPoints();
    if (trigger)
    {
        record.touching = false;
        // One point at or below zero distance is enough. Points within the sliver but still apart
        // do not count as overlap.
        for (int i = 0; i < record.contacts->getNumContacts(); ++i)
            record.touching = record.touching || record.contacts->getContactPoint(i).getDistance() <= 0.0f;
        return;
    }
    record.touching = record.contacts->getNumContacts() > 0;
    if (!record.touching)
        return;
    const PxMaterial* materialA = FirstMaterial(a);
    const PxMaterial* materialB = FirstMaterial(b);
    // Bullet takes one friction value per point, and the dynamic one is used; the static one is
    // not read here. The values are written at each test, so a changed material takes effect when
    // the pair is next tested.
    const PxReal friction = PxCombineMaterialValues(materialA->getDynamicFriction(), materialA->getFrictionCombineMode(),
                                                    materialB->getDynamicFriction(), materialB->getFrictionCombineMode());
    const PxReal restitution = PxCombineMaterialValues(materialA->getRestitution(), materialA->getRestitutionCombineMode(),
                                                       materialB->getRestitution(), materialB->getRestitutionCombineMode());
    for (int i = 0; i < record.contacts->getNumContacts(); ++i)
    {
        btManifoldPoint& point = record.contacts->getContactPoint(i);
        point.m_combinedFriction = friction;
        point.m_combinedRestitution = restitution;
        point.m_combinedRollingFriction = 0.0f;
        point.m_combinedSpinningFriction = 0.0f;
    }
}

// Walks the broadphase's pairs, filters the new and changed ones and tests those that can have
// changed. Records not reached here keep an old seenStep, which is how later stages tell that the
// shapes have parted.
void SceneCore::FindPairs()
{
    m_Broadphase->calculateOverlappingPairs(m_Dispatcher.get());
    btBroadphasePairArray& pairs = m_Broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        btBroadphasePair& pair = pairs[i];
        // The record is remembered in the broadphase pair, which saves the map lookup in later
        // steps.
        PairRecord* record = static_cast<PairRecord*>(pair.m_internalInfo1);
        if (record == nullptr)
        {
            record = RecordFor(ShapeOf(pair.m_pProxy0), ShapeOf(pair.m_pProxy1));
            pair.m_internalInfo1 = record;
        }
        record->seenStep = m_StepIndex;
        // Copied before filtering and testing change it; CollectReports compares the two to find
        // the event.
        record->wasTouching = record->touching;
        record->tested = false;
        const PxShape& a = *record->shapes[0];
        const PxShape& b = *record->shapes[1];
        const bool refilter = !record->filtered || record->filterStamps[0] != a.m_FilterStamp || record->filterStamps[1] != b.m_FilterStamp;
        if (refilter)
            Filter(*record);
        if (!record->active)
            continue;
        // A pair whose actors both rest keeps its touch as it was.
        if (refilter || ActorAccess::Body(*a.getActor()).moving || ActorAccess::Body(*b.getActor()).moving)
        {
            TestPair(*record);
            record->tested = true;
        }
    }
}

// Returns the root of a union-find tree and shortens the path on the way. In the chain 5 to 3 to
// 1, actor 5 is linked straight to 1, so later searches are shorter.
PxU32 SceneCore::FindIsland(PxU32 index)
{
    while (m_IslandParents[index] != index)
    {
        m_IslandParents[index] = m_IslandParents[m_IslandParents[index]];
        index = m_IslandParents[index];
    }
    return index;
}

void SceneCore::BuildIslands()
{
    // Bodies joined by touching solved contacts form islands, which wake and
    // sleep as one. Static and kinematic actors join nothing.
    const PxU32 count = static_cast<PxU32>(m_Actors.size());
    m_IslandParents.resize(count);
    for (PxU32 i = 0; i < count; ++i)
        m_IslandParents[i] = i;
    for (PairRecord* record : m_Records)
    {
        if (record->seenStep != m_StepIndex || !record->touching || record->kind != PxPairKind::eContact)
            continue;
        PxRigidActor& a = *record->shapes[0]->getActor();
        PxRigidActor& b = *record->shapes[1]->getActor();
        // A floor would otherwise join everything that stands on it into one island, and one
        // restless body would keep the rest awake.
        if (SimulatedBody(a) == nullptr || SimulatedBody(b) == nullptr)
            continue;
        const PxU32 rootA = FindIsland(a.m_SceneIndex);
        const PxU32 rootB = FindIsland(b.m_SceneIndex);
        // The lower index becomes the root, so the result does not depend on which shape of the
        // pair comes first.
        if (rootA != rootB)
            m_IslandParents[std::max(rootA, rootB)] = std::min(rootA, rootB);
    }
    // An island with one awake body is awake.
    std::vector<bool> awake(count, false);
    for (PxU32 i = 0; i < count; ++i)
    {
        if (IsAwakeDynamic(*m_Actors[i]))
            awake[FindIsland(i)] = true;
    }
    for (PxU32 i = 0; i < count; ++i)
    {
        PxRigidDynamic* body = SimulatedBody(*m_Actors[i]);
        const PxU32 root = FindIsland(i);
        // Stored for IntegrateAndSleep, which decides by island who may sleep.
        ActorAccess::Body(*m_Actors[i]).island = root;
        if (body != nullptr && body->isSleeping() && awake[root])
        {
            body->wakeUp();
            // PrepareActors passed over this body while it slept, so its start velocity dates from
            // an earlier step. It is zeroed so that the mean in IntegrateAndSleep starts from
            // rest.
            ActorAccess::Body(*m_Actors[i]).startVelocity = PxVec3(0.0f);
        }
    }
}

// Hands the contacts of the whole scene to Bullet's solver in one group. The solved velocities
// stay in the Bullet bodies until IntegrateAndSleep reads them.
void SceneCore::Solve(PxReal dt)
{
    m_SolverManifolds.clear();
    m_SolverBodies.clear();
    PxU32 iterations = 1;
    for (PairRecord* record : m_Records)
    {
        if (record->seenStep != m_StepIndex || !record->touching || record->kind != PxPairKind::eContact ||
            (record->pairFlags & PxPairFlag::eSOLVE_CONTACT) == 0)
            continue;
        PxRigidActor& a = *record->shapes[0]->getActor();
        PxRigidActor& b = *record->shapes[1]->getActor();
        // Contacts with no awake dynamic body are left out. Between two dynamic bodies both are
        // awake or both asleep by now, as BuildIslands woke islands whole.
        if (!IsAwakeDynamic(a) && !IsAwakeDynamic(b))
            continue;
        m_SolverManifolds.push_back(record->contacts);
        for (PxRigidActor* actor : {&a, &b})
        {
            if (PxRigidDynamic* body = SimulatedBody(*actor))
            {
                BodyCore& core = ActorAccess::Body(*actor);
                // A body with several contacts must be listed once. Static and kinematic bodies
                // are not listed and enter through their manifolds.
                if (!core.inSolver)
                {
                    core.inSolver = true;
                    m_SolverBodies.push_back(&core.body);
                    // The solver has one count for the group, so the highest request wins: bodies
                    // asking for 4 and 8 are both solved with 8.
                    iterations = std::max(iterations, body->m_PositionIterations);
                }
            }
        }
    }
    if (m_SolverManifolds.empty())
        return;
    btContactSolverInfo info;
    info.m_timeStep = dt;
    info.m_numIterations = static_cast<int>(iterations);
    info.m_restitutionVelocityThreshold = m_Scene.getBounceThresholdVelocity();
    m_Solver->solveGroup(m_SolverBodies.data(), static_cast<int>(m_SolverBodies.size()), m_SolverManifolds.data(),
                         static_cast<int>(m_SolverManifolds.size()), nullptr, 0, info, nullptr, m_Dispatcher.get());
}

// Moves awake bodies by their solved velocities, writes the poses back to the actors and decides
// who sleeps. Sleep is settled after the loop, since it needs the wake counters of the whole
// island.
void SceneCore::IntegrateAndSleep(PxReal dt)
{
    const PxU32 count = static_cast<PxU32>(m_Actors.size());
    for (PxRigidActor* actor : m_Actors)
    {
        PxRigidDynamic* dynamic = actor->isRigidDynamic();
        if (dynamic == nullptr)
            continue;
        BodyCore& core = ActorAccess::Body(*actor);
        const PxTransform& cmass = dynamic->m_CMassLocalPose;
        if (ActorKindOf(*actor) == PxPairActorKind::eKinematic)
        {
            if (dynamic->m_HasKinematicTarget)
            {
                // The pose is set to the target itself, not integrated, so no rounding builds up.
                // The target is used up by this step.
                actor->m_GlobalPose = dynamic->m_KinematicTarget;
                dynamic->m_HasKinematicTarget = false;
                MarkQueryDirty(*actor);
            }
            continue;
        }
        if (dynamic->isSleeping())
            continue;
        btRigidBody& body = core.body;
        const PxVec3 linear = FromBullet(body.getLinearVelocity());
        const PxVec3 angular = FromBullet(body.getAngularVelocity());
        // A body that met nothing moves by the mean of its start and end
        // velocities, which is exact under constant forces; one in contact
        // moves by its solved velocity.
        const PxVec3 travel = core.inSolver ? linear : (core.startVelocity + linear) * 0.5f;
        btTransform next;
        btTransformUtil::integrateTransform(body.getWorldTransform(), ToBullet(travel), ToBullet(angular), dt, next);
        body.setWorldTransform(next);
        dynamic->m_LinearVelocity = linear;
        dynamic->m_AngularVelocity = angular;
        const PxTransform centre = FromBullet(next);
        // Undoes the pose * cmass of PrepareActors. With the centre of mass 1 above the origin and
        // the body at height 5, the actor is at 4.
        actor->m_GlobalPose = centre * cmass.getInverse();
        // Keeps rounding from adding up in the rotation over many steps.
        actor->m_GlobalPose.q = actor->m_GlobalPose.q.getNormalized();
        MarkQueryDirty(*actor);
        // Mass-normalised kinetic energy against the body's threshold.
        const PxVec3 localAngular = centre.q.rotateInv(angular);
        const PxReal invMass = dynamic->getInvMass();
        const PxVec3& inertia = dynamic->m_MassSpaceInertia;
        // Per unit mass, so heavy and light bodies share one scale: a speed of 0.1 without spin
        // gives 0.5 * 0.01 = 0.005.
        const PxReal energy = 0.5f * (linear.magnitudeSquared() + localAngular.dot(localAngular.multiply(inertia)) * invMass);
        if (energy < dynamic->m_SleepThreshold)
            dynamic->m_WakeCounter = std::max(0.0f, dynamic->m_WakeCounter - dt);
        else
            dynamic->m_WakeCounter = kWakeCounterResetValue;
    }
    // An island sleeps when every body of it is ready to.
    std::vector<bool> restless(count, false);
    for (PxU32 i = 0; i < count; ++i)
    {
        PxRigidDynamic* body = SimulatedBody(*m_Actors[i]);
        // A body that could sleep is held awake by a neighbour still counting down; otherwise a
        // stack could fall asleep in parts.
        if (body != nullptr && !body->isSleeping() && body->getWakeCounter() > 0.0f)
            restless[ActorAccess::Body(*m_Actors[i]).island] = true;
    }
    for (PxU32 i = 0; i < count; ++i)
    {
        PxRigidDynamic* body = SimulatedBody(*m_Actors[i]);
        if (body != nullptr && !body->isSleeping() && !restless[ActorAccess::Body(*m_Actors[i]).island])
            body->putToSleep();
    }
}

// Adds one pair to m_Contacts and its points to m_Points. Pass removed as true when a shape or its
// actor may be gone: the flags then say which side left, and the points are skipped, since reading
// them needs both actors' bodies.
void SceneCore::AddContactReport(PairRecord& record, PxPairFlags events, bool removed)
{
    ContactReport report{};
    PxShape* a = record.shapes[0];
    PxShape* b = record.shapes[1];
    report.pair.shapes[0] = a;
    report.pair.shapes[1] = b;
    report.pair.events = events;
    if (removed)
    {
        report.pair.flags |= HasLeft(*a, m_Scene) ? PxContactPairFlag::eREMOVED_SHAPE_0 : 0;
        report.pair.flags |= HasLeft(*b, m_Scene) ? PxContactPairFlag::eREMOVED_SHAPE_1 : 0;
    }
    // A removed shape's actor is the one it was on when it was removed.
    report.header.actors[0] = a->getActor();
    report.header.actors[1] = b->getActor();
    if (a->getActor() == nullptr || a->getActor()->getScene() != &m_Scene)
        report.header.flags |= PxContactPairHeaderFlag::eREMOVED_ACTOR_0;
    if (b->getActor() == nullptr || b->getActor()->getScene() != &m_Scene)
        report.header.flags |= PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
    // An index, because m_Points may move as later pairs add theirs; DeliverReports makes it a
    // pointer.
    report.firstPoint = m_Points.size();
    if (!removed && record.contacts != nullptr && (record.pairFlags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0)
    {
        const btPersistentManifold& manifold = *record.contacts;
        // Bullet may hold the two bodies in the opposite order to the record. Its normal points
        // from its second body to its first, so a swapped manifold has the normal turned, and
        // reports show it from shape 1 towards shape 0.
        const bool swapped = manifold.getBody0() != &ActorAccess::Body(*a->getActor()).body;
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            PxContactPairPoint out{};
            const PxVec3 normal = FromBullet(point.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
            out.normal = normal;
            // Halfway between the two surface points, which differ by the separation.
            out.position = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            out.separation = point.getDistance();
            out.impulse = normal * point.getAppliedImpulse();
            out.internalFaceIndex0 = 0xFFFFFFFFu;
            out.internalFaceIndex1 = 0xFFFFFFFFu;
            m_Points.push_back(out);
        }
        report.pair.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    }
    // The points just added, or zero when none were asked for.
    report.pair.contactCount = static_cast<PxU16>(m_Points.size() - report.firstPoint);
    m_Contacts.push_back(report);
}

// Status is a single event; CollectReports gives no persisting event to triggers, so found or lost
// remain.
void SceneCore::AddTriggerReport(PairRecord& record, PxPairFlag::Enum status, bool removed)
{
    // The trigger shape comes first; with two triggers, the lower id.
    const bool firstIsTrigger = IsTrigger(*record.shapes[0]);
    PxShape* trigger = firstIsTrigger ? record.shapes[0] : record.shapes[1];
    PxShape* other = firstIsTrigger ? record.shapes[1] : record.shapes[0];
    PxTriggerPair pair;
    pair.triggerShape = trigger;
    pair.triggerActor = trigger->getActor();
    pair.otherShape = other;
    pair.otherActor = other->getActor();
    pair.status = status;
    if (removed)
    {
        pair.flags |= HasLeft(*trigger, m_Scene) ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER : 0;
        pair.flags |= HasLeft(*other, m_Scene) ? PxTriggerPairFlag::eREMOVED_SHAPE_OTHER : 0;
    }
    m_Triggers.push_back(pair);
}

// Compares each record's touch with that of the step before, reports the change if the pair's
// flags ask for it, and ends records whose shapes have parted or left.
void SceneCore::CollectReports()
{
    // In record order; stale records (their shapes apart, removed or gone
    // from the scene) end here, their touches lost.
    bool freed = false;
    for (PairRecord*& slot : m_Records)
    {
        PairRecord& record = *slot;
        const bool stale = record.seenStep != m_StepIndex;
        const bool removed = HasLeft(*record.shapes[0], m_Scene) || HasLeft(*record.shapes[1], m_Scene);
        // Uses the saved flags and kind, as the record already holds those of the new filtering.
        if (record.lostByRefilter)
        {
            record.lostByRefilter = false;
            if ((record.lostFlags & PxPairFlag::eNOTIFY_TOUCH_LOST) != 0)
            {
                if (record.lostKind == PxPairKind::eTrigger)
                    AddTriggerReport(record, PxPairFlag::eNOTIFY_TOUCH_LOST, false);
                else
                    AddContactReport(record, PxPairFlag::eNOTIFY_TOUCH_LOST, false);
            }
        }
        if (stale || removed)
        {
            // A pair whose boxes came apart was not tested in this step, so its touch still stands
            // and is reported as lost here.
            if (record.active && record.touching && (record.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST) != 0)
            {
                if (record.kind == PxPairKind::eTrigger)
                    AddTriggerReport(record, PxPairFlag::eNOTIFY_TOUCH_LOST, removed);
                else
                    AddContactReport(record, PxPairFlag::eNOTIFY_TOUCH_LOST, removed);
            }
            FreeRecord(slot);
            // The slot is emptied, not erased, so the loop goes on undisturbed. The record
            // reference is dead from here, hence the continue.
            slot = nullptr;
            freed = true;
            continue;
        }
        // A resting pair was not tested and has no event, so a persisting touch is reported in
        // steps that test the pair.
        if (!record.active || !record.tested)
            continue;
        const PxPairFlags flags = record.pairFlags;
        PxPairFlags events = 0;
        if (record.touching && !record.wasTouching)
            events |= PxPairFlag::eNOTIFY_TOUCH_FOUND;
        else if (record.touching && record.wasTouching && record.kind == PxPairKind::eContact)
            events |= PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
        else if (!record.touching && record.wasTouching)
            events |= PxPairFlag::eNOTIFY_TOUCH_LOST;
        // At most one event was set above, so after masking it is that one or nothing. This is
        // what makes the cast to a single flag below valid.
        events &= flags;
        if (events == 0)
            continue;
        if (record.kind == PxPairKind::eTrigger)
            AddTriggerReport(record, static_cast<PxPairFlag::Enum>(events), false);
        else
            AddContactReport(record, events, false);
    }
    if (freed)
    {
        // Closing the gaps keeps the remaining records in key order, so no new sort is needed, but
        // their stored indices must follow.
        m_Records.erase(std::remove(m_Records.begin(), m_Records.end(), nullptr), m_Records.end());
        for (size_t i = 0; i < m_Records.size(); ++i)
            m_Records[i]->index = static_cast<PxU32>(i);
    }
}

// Hands the step's reports and the injected ones to the callback, then lets them go. The order is
// breaks, triggers, contacts. Without a callback they are dropped, not saved for a later one.
void SceneCore::DeliverReports(PxSimulationEventCallback* callback)
{
    // Point lists were filled after their pairs; the pointers are set now.
    for (ContactReport& report : m_Contacts)
        report.pair.contactPoints = m_Points.data() + report.firstPoint;
    for (ContactReport& report : m_InjectedContacts)
        report.pair.contactPoints = m_InjectedPoints.data() + report.firstPoint;
    m_Breaks.insert(m_Breaks.end(), m_InjectedBreaks.begin(), m_InjectedBreaks.end());
    m_Triggers.insert(m_Triggers.end(), m_InjectedTriggers.begin(), m_InjectedTriggers.end());
    std::vector<ContactReport> contacts;
    // Everything moves into local lists before the first call, so a callback that injects reports
    // or starts a new step does not change the lists being walked. Swapping a vector leaves its
    // elements where they are, so the contactPoints set above stay valid.
    contacts.swap(m_Contacts);
    contacts.insert(contacts.end(), m_InjectedContacts.begin(), m_InjectedContacts.end());
    std::vector<PxContactPairPoint> points;
    points.swap(m_Points);
    std::vector<PxContactPairPoint> injectedPoints;
    injectedPoints.swap(m_InjectedPoints);
    std::vector<PxTriggerPair> triggers;
    triggers.swap(m_Triggers);
    std::vector<PxConstraintInfo> breaks;
    breaks.swap(m_Breaks);
    m_InjectedBreaks.clear();
    m_InjectedTriggers.clear();
    m_InjectedContacts.clear();
    if (callback == nullptr)
        return;
    if (!breaks.empty())
        callback->onConstraintBreak(breaks.data(), static_cast<PxU32>(breaks.size()));
    if (!triggers.empty())
        callback->onTrigger(triggers.data(), static_cast<PxU32>(triggers.size()));
    // One call per shape pair, even when two pairs belong to the same actors. The pointers passed
    // last until this function returns, when the local lists are destroyed.
    for (const ContactReport& report : contacts)
        callback->onContact(report.header, &report.pair, 1);
}
}
