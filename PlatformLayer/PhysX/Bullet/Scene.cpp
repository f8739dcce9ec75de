/*
 * Guards the public side of a scene and hands the work to its SceneCore. A step goes from
 * simulate, which starts the StepTask, to fetchResults, which waits if asked, delivers the reports
 * and frees what was released. m_Simulating is true between the two, and adding or removing actors
 * is refused meanwhile because the step walks the same actor list. The injected test reports
 * travel with the real ones of the next delivery.
 */
#include <algorithm>
#include <thread>

#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/PxPhysics.h"
#include "PlatformLayer/PhysX/PxScene.h"
#include "PlatformLayer/PhysX/PxTestReports.h"

namespace physx
{
PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(physics),
      m_Gravity(desc.gravity),
      m_BounceThreshold(desc.bounceThresholdVelocity),
      m_Flags(desc.flags),
      m_FilterShader(desc.filterShader != nullptr ? desc.filterShader : &PxDefaultSimulationFilterShader),
      m_FilterShaderData(desc.filterShaderData),
      m_FilterShaderDataSize(desc.filterShaderDataSize),
      m_Callback(desc.simulationEventCallback),
      m_TaskManager(desc.cpuDispatcher),
      m_Core(new kit::SceneCore(*this))
{
}

PxScene::~PxScene() { delete m_Core; }

// A running step is finished first, which also delivers its reports to the callback. Deleting the
// scene deletes the core, and that destroys the actors still in it.
void PxScene::release()
{
    if (m_Simulating)
        fetchResults(true);
    m_Physics.forgetScene(*this);
    delete this;
}

void PxScene::addActor(PxRigidActor& actor)
{
    if (m_Simulating)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: not allowed while the scene simulates");
        return;
    }
    if (actor.getScene() != nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: the actor is in a scene already");
        return;
    }
    m_Core->AddActor(actor);
}

void PxScene::removeActor(PxRigidActor& actor, bool wakeOnLostTouch)
{
    if (m_Simulating)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::removeActor: not allowed while the scene simulates");
        return;
    }
    if (actor.getScene() != this)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::removeActor: the actor is not in this scene");
        return;
    }
    (void)wakeOnLostTouch;
    m_Core->RemoveActor(actor);
}

PxU32 PxScene::getNbActors(PxActorTypeSelectionFlags types) const
{
    PxU32 count = 0;
    for (PxRigidActor* actor : m_Core->Actors())
    {
        const PxU32 bit = actor->getType() == PxActorType::eRIGID_STATIC ? PxActorTypeSelectionFlag::eRIGID_STATIC : PxActorTypeSelectionFlag::eRIGID_DYNAMIC;
        if ((types & bit) != 0)
            ++count;
    }
    return count;
}

// startIndex counts actors of the wanted types, not positions in the list. With static S and
// dynamics D1 and D2, asking for dynamics from 1 writes D2.
PxU32 PxScene::getActors(PxActorTypeSelectionFlags types, PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 seen = 0;
    PxU32 written = 0;
    for (PxRigidActor* actor : m_Core->Actors())
    {
        const PxU32 bit = actor->getType() == PxActorType::eRIGID_STATIC ? PxActorTypeSelectionFlag::eRIGID_STATIC : PxActorTypeSelectionFlag::eRIGID_DYNAMIC;
        if ((types & bit) == 0)
            continue;
        // Checked before the write, so a buffer of size zero is not touched.
        if (written == bufferSize)
            break;
        if (seen++ >= startIndex)
            buffer[written++] = actor;
    }
    return written;
}

void PxScene::setSimulationEventCallback(PxSimulationEventCallback* callback, PxU32 client)
{
    if (client == 0)
        m_Callback = callback;
}

PxSimulationEventCallback* PxScene::getSimulationEventCallback(PxU32 client) const { return client == 0 ? m_Callback : nullptr; }

// Marks the shapes and filters nothing itself; FindPairs runs the filter again during a step, when
// it sees that a shape's filter stamp differs from the one in the pair's record.
void PxScene::resetFiltering(PxRigidActor& actor)
{
    PxShape* const* shapes = kit::ActorAccess::Shapes(actor);
    for (PxU32 i = 0; i < actor.getNbShapes(); ++i)
        shapes[i]->markFilterChanged();
}

void PxScene::simulate(PxReal elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    if (m_Simulating)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::simulate: a step is running; fetch its results first");
        return;
    }
    // The negated comparison also turns away NaN.
    if (!(elapsedTime > 0.0f) || !std::isfinite(elapsedTime))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: the elapsed time must be positive");
        return;
    }
    m_Simulating = true;
    // Must come before Start, since the released lists are moved here without a lock and the task
    // may run as soon as it is started.
    m_Core->BeginStep();
    m_Core->Task().Start(elapsedTime, m_TaskManager, completionTask);
}

bool PxScene::checkResults(bool block)
{
    if (!m_Simulating)
        return false;
    if (block)
        m_Core->Task().Wait();
    return m_Core->Task().IsDone();
}

// Returns false when no step was started or, without blocking, when it is still running. Then
// nothing is delivered and the call can be repeated.
bool PxScene::fetchResults(bool block, PxU32* errorState)
{
    if (errorState != nullptr)
        *errorState = 0;
    if (!m_Simulating || !checkResults(block))
        return false;
    // Cleared before the reports go out, so a callback that adds or removes actors is not refused.
    m_Simulating = false;
    m_Core->DeliverReports(m_Callback);
    // Has to follow the delivery, because reports can point at shapes and actors that were
    // released.
    m_Core->FreeReleased();
    return true;
}

void PxScene::getSimulationStatistics(PxSimulationStatistics& statistics) const
{
    statistics = PxSimulationStatistics();
    for (PxRigidActor* actor : m_Core->Actors())
    {
        statistics.nbShapes += actor->getNbShapes();
        switch (kit::ActorKindOf(*actor))
        {
            case PxPairActorKind::eStatic: ++statistics.nbStaticBodies; break;
            case PxPairActorKind::eKinematic:
            {
                // A kinematic actor counts as dynamic and as kinematic. It is active while it has
                // a target to move to.
                ++statistics.nbDynamicBodies;
                ++statistics.nbKinematicBodies;
                PxTransform target;
                if (actor->isRigidDynamic()->getKinematicTarget(target))
                    ++statistics.nbActiveKinematicBodies;
                break;
            }
            case PxPairActorKind::eDynamic:
                ++statistics.nbDynamicBodies;
                if (!actor->isRigidDynamic()->isSleeping())
                    ++statistics.nbActiveDynamicBodies;
                break;
        }
    }
    statistics.nbPairs = static_cast<PxU32>(m_Core->PairCount());
    statistics.nbTouchingPairs = static_cast<PxU32>(m_Core->TouchingPairCount());
}

namespace kit
{
void StepTask::Start(PxReal dt, PxTaskManager& manager, PxBaseTask* continuation)
{
    m_Dt = dt;
    // Reset before removeReference, from which point the task may run and finish; a later reset
    // could wipe out its completion and leave Wait spinning.
    m_Done.store(false, std::memory_order_release);
    setContinuation(manager, continuation);
    removeReference();
}

void StepTask::release()
{
    // Set before the base class releases the continuation, so a completion task that calls
    // fetchResults at once finds the step done. The release order publishes the step's writes to a
    // thread that reads the flag with acquire.
    m_Done.store(true, std::memory_order_release);
    PxLightCpuTask::release();
}

void StepTask::Wait() const
{
    while (!IsDone())
        std::this_thread::yield();
}

void SceneCore::InjectContact(const PxContactPairHeader& header, const PxContactPair& pair)
{
    // Keeps the position of the first point instead of a pointer, because the insert below may
    // move the array. Two pairs with 3 and 2 points start at 0 and 3; DeliverReports turns these
    // into pointers.
    ContactReport report{header, pair, m_InjectedPoints.size()};
    m_InjectedPoints.insert(m_InjectedPoints.end(), pair.contactPoints, pair.contactPoints + pair.contactCount);
    m_InjectedContacts.push_back(report);
}
}

namespace test
{
void injectTriggerReport(PxScene& scene, const PxTriggerPair& pair) { kit::ActorAccess::Scene(scene).InjectTrigger(pair); }
void injectContactReport(PxScene& scene, const PxContactPairHeader& header, const PxContactPair& pair)
{
    kit::ActorAccess::Scene(scene).InjectContact(header, pair);
}
void injectConstraintBreak(PxScene& scene, const PxConstraintInfo& info) { kit::ActorAccess::Scene(scene).InjectBreak(info); }
}
}
