/*
 * Advances the physics scene and carries its results to the transforms and to the code that
 * listens for them. Simulate records the poses that interpolation starts from, runs the kit's step
 * to its end, writes the new poses back by hierarchy depth and then sends the reports. Between
 * steps InterpolatePoses shows blended or predicted poses, and ResetInterpolatedPoses puts the
 * kit's own poses back. WriteBackPoses and InterpolatePoses both run with the collider classes'
 * transform messages switched off. Gravity, bounce threshold and default material are kept as
 * members and pushed to the kit by AwakeAfterLoad, which is also how a newly made scene gets them.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsScene.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// The runtime type indexes whose receipt of "OnTransformChanged" the
// manager switches off while it writes poses: every collider class, and
// the rigid body class, as far as they handle the message at all.
bool ClassHandlesTransformChanges(uint32_t classIndex)
{
    return GetMessageHandler().HandlesMessage(classIndex, TransformMessages::kOnTransformChanged.messageID);
}

void SetClassReceivesTransformChanges(uint32_t classIndex, bool receive)
{
    GetMessageHandler().SetHandlesMessage(classIndex, TransformMessages::kOnTransformChanged.messageID, receive);
}

// Read once in the constructor. InterpolatePoses switches the rigid body class off and on again
// only when this is true, so a class that never handled the message is not switched on by the
// restore.
bool s_RigidbodyHandlesTransformChanges = false;

// Lines of an object, one prefetch per cache line (a prefetch never faults).
void PrefetchLines(const void* object, size_t bytes)
{
    // The object need not start on a line boundary, so steps of 64 can miss its last line. With
    // 100 bytes starting at byte 60 of a line, the loop touches bytes 60 and 124, in the first two
    // lines; the extra prefetch touches byte 159, in the third.
    const auto* first = static_cast<const char*>(object);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(first + offset);
    __builtin_prefetch(first + bytes - 1);
}

// The kit's step has pushed the bodies, their actors, game objects and
// transforms out of the near caches, and a list walk that meets them one
// miss after another costs more than the pose writes themselves. So the
// write-back of one body warms what the bodies after it will need, one link
// of each chain per body: a stage reads only lines that the stage before it
// warmed one body earlier, and only of live list members.
class BodyLookahead
{
public:
    explicit BodyLookahead(const List<Rigidbody>& list) : m_Head(list.head()) {}

    // `next` is the node after the body being written (not the head);
    // `nodeOffset` is where a body keeps its list node.
    void Warm(const ListNode<Rigidbody>& next, size_t nodeOffset) const
    {
        // ahead[0] is the body right after the one being written and ahead[5] the sixth after it.
        // The list is circular, so reaching the head ends the chain and all later entries stay
        // null: with three bodies left, entries 3 to 5 are null. As the walk moves on, a body
        // passes through the stages from 5 down to 0.
        const ListNode<Rigidbody>* ahead[kStages] = {&next};
        for (size_t k = 1; k < kStages; ++k)
            ahead[k] = ahead[k - 1] != nullptr && ahead[k - 1]->m_Next != m_Head ? ahead[k - 1]->m_Next : nullptr;
        // The body's address is computed from the node's instead of read through GetData, because
        // this node's own line has not been loaded yet and reading it here would be the very miss
        // to be avoided.
        if (ahead[5] != nullptr)
            PrefetchLines(reinterpret_cast<const char*>(ahead[5]) - nodeOffset, sizeof(Rigidbody));
        if (ahead[4] != nullptr)
            WarmActorAndGameObject(*ahead[4]->GetData());
        if (ahead[3] != nullptr)
            WarmComponentList(*ahead[3]->GetData());
        if (ahead[2] != nullptr)
            WarmComponents(*ahead[2]->GetData());
        if (ahead[1] != nullptr)
            WarmHierarchy(*ahead[1]->GetData());
        WarmHierarchyEntry(*ahead[0]->GetData());
    }

private:
    static constexpr size_t kStages = 6;

    static const Transform* TransformOf(const Rigidbody& body)
    {
        const GameObject* gameObject = body.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    }
    static void WarmActorAndGameObject(const Rigidbody& body)
    {
        if (const physx::PxRigidDynamic* actor = body.GetActor())
            PrefetchLines(actor, sizeof(physx::PxRigidDynamic));
        if (const GameObject* gameObject = body.GetGameObjectPtr())
            PrefetchLines(gameObject, sizeof(GameObject));
    }
    static void WarmComponentList(const Rigidbody& body)
    {
        const GameObject* gameObject = body.GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->GetComponentCount() > 0)
            PrefetchLines(gameObject->GetComponentContainer().data(), gameObject->GetComponentContainer().size() * sizeof(ComponentPair));
    }
    // The transform whole, and the head of every other component: the
    // change message asks each of them whether it handles it.
    static void WarmComponents(const Rigidbody& body)
    {
        const GameObject* gameObject = body.GetGameObjectPtr();
        if (gameObject == nullptr)
            return;
        // Only the address is used; no component is read here, since its line may still be far
        // away.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            __builtin_prefetch(gameObject->GetComponentAtIndex(i));
        if (const Transform* transform = TransformOf(body))
            PrefetchLines(transform, sizeof(Transform));
    }
    static void WarmHierarchy(const Rigidbody& body)
    {
        if (const Transform* transform = TransformOf(body); transform != nullptr && transform->GetTransformAccess().hierarchy != nullptr)
            PrefetchLines(transform->GetTransformAccess().hierarchy, sizeof(TransformHierarchy));
    }
    // The entry's element of each array a world pose write reads or marks.
    static void WarmHierarchyEntry(const Rigidbody& body)
    {
        const Transform* transform = TransformOf(body);
        if (transform == nullptr || transform->GetTransformAccess().hierarchy == nullptr)
            return;
        const TransformHierarchy& h = *transform->GetTransformAccess().hierarchy;
        const uint32_t i = transform->GetTransformAccess().index;
        // The element addresses below are formed from this index, so it must lie inside the
        // arrays.
        if (i >= h.capacity)
            return;
        PrefetchLines(&h.localTRS[i], sizeof(TransformTRS));
        __builtin_prefetch(&h.parentIndices[i]);
        __builtin_prefetch(&h.subtreeSizes[i]);
        // One element holds the bits of 32 entries: entry 70 has its bit in element 2.
        __builtin_prefetch(&h.changedMessageBits[i >> 5]);
        __builtin_prefetch(&h.transforms[i]);
        __builtin_prefetch(&h.pendingChangeBits[i]);
        __builtin_prefetch(&h.changedSystems[i]);
        __builtin_prefetch(&h.interestedSystems[i]);
        __builtin_prefetch(&h.nextIndices[i]);
    }

    const ListNode<Rigidbody>* m_Head;
};
}

// The query buffers and default settings are set up even without a kit; all that follows the check
// needs one. SetDefaults runs before ApplyDefaultMaterial, which reads the material reference it
// sets.
PhysicsManager::PhysicsManager(MemoryLabel label) : GlobalGameManager(label)
{
    SetDefaults();
    m_QueryTouches.resize_initialized(kQueryTouchCapacity, physx::PxRaycastHit());
    m_QueryResults.reserve(kQueryTouchCapacity);
    if (!IsPhysicsKitLoaded())
        return;
    ApplyDefaultMaterial();
    if (physx::PxScene* scene = GetPhysicsScene())
        scene->setSimulationEventCallback(this);
    dynamic_array<const TypeRecord*> colliders(kMemTempAlloc);
    FindAllDerivedTypes(&NativeType::Collider, colliders, true);
    // Only classes that handle the message now are remembered. SetCollidersReceiveTransformChanges
    // later switches exactly these back on, so it never enables the message for a class that had
    // no handler.
    for (const TypeRecord* type : colliders)
    {
        if (ClassHandlesTransformChanges(type->runtimeTypeIndex))
            m_ColliderClasses.push_back(type->runtimeTypeIndex);
    }
    s_RigidbodyHandlesTransformChanges = ClassHandlesTransformChanges(NativeType::Rigidbody.runtimeTypeIndex);
    // Without the rigid body class there is nothing to interpolate, and InterpolatePoses returns
    // at once.
    m_InterpolationAvailable = !NativeType::Rigidbody.isStripped;
}

PhysicsManager::~PhysicsManager() = default;

// Changes members only. Callers push the values on: Reset applies the default material, while
// gravity and bounce threshold go to the scene in AwakeAfterLoad.
void PhysicsManager::SetDefaults()
{
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    m_BounceThreshold = 2.0f;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_QueriesHitBackfaces = false;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_EnablePCM = true;
    m_LayerCollisionMatrix.clear_dealloc();
    // One row per layer with all 32 bits set, so each layer collides with each other one and with
    // itself.
    m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerCount, 0xFFFFFFFFu);
    m_AutoSimulation = true;
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (!IsPhysicsKitLoaded())
        return;
    // Must come before ApplyDefaultMaterial below: the material reference is cleared here, so the
    // kit's default material goes back to the built-in friction and restitution.
    SetDefaults();
    m_InSimulation = false;
    m_StepStartTime = 0.0;
    m_StepLength = 0.0f;
    m_DefaultMaterialObject = nullptr;
    ApplyDefaultMaterial();
    ClearTriggerPairs();
}

void PhysicsManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    scene->setGravity(ToKit(m_Gravity));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    // A manager that has no instance ID leaves the kit's default material as it is.
    if (GetInstanceID() != kInstanceIDNone)
        ApplyDefaultMaterial();
}

// The lists only link nodes that live inside other objects, so these are unlinked and not freed.
// Each loop takes the front node until its list is empty. The queued collisions are different:
// this manager owns them and deletes them before it clears the queue.
void PhysicsManager::MainThreadCleanup()
{
    while (!m_InterpolationList.empty())
        m_InterpolationList.front()->RemoveFromList();
    for (List<Rigidbody>& list : m_DepthLists)
    {
        while (!list.empty())
            list.front()->RemoveFromList();
    }
    while (!m_PendingColliderMessages.empty())
        m_PendingColliderMessages.front()->RemoveFromList();
    for (Collision* collision : m_ContactQueue)
        KESTU_DELETE(collision, kMemPhysics);
    m_ContactQueue.clear();
    m_TriggerQueue.clear();
    m_JointBreakQueue.clear();
    ClearTriggerPairs();
    // The scene outlives this call, so its pointer to the manager has to go. It is cleared only if
    // it still points here, which leaves a callback set by another object in place.
    if (physx::PxScene* scene = GetPhysicsScene(); scene != nullptr && scene->getSimulationEventCallback() == this)
        scene->setSimulationEventCallback(nullptr);
    Super::MainThreadCleanup();
}

// A set bit means the layers collide, so a clear one means ignore. If row 8 holds 0xFFFFFDFF, bit
// 9 is clear and the call with layers 8 and 9 returns true. Only layerA's row is read: the answer
// is the same both ways round only while the two rows agree.
bool PhysicsManager::GetIgnoreCollision(int32_t layerA, int32_t layerB) const
{
    if (layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1));
        return false;
    }
    // Data may store fewer entries than layers: the missing ones collide.
    if (static_cast<size_t>(layerA) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!IsPhysicsKitLoaded())
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // The reference may resolve to nothing or to an object of another class. Both count as no
    // default material, which makes the static cast below valid.
    const InstanceID id = m_DefaultMaterial.GetInstanceID();
    Object* material = PPtrBase::Dereference(&id);
    m_DefaultMaterialObject = material != nullptr && material->IsDerivedFrom(&NativeType::PhysicMaterial) ? material : nullptr;
    physx::PxPhysics* kit = GetPhysicsKit();
    physx::PxMaterial* kitDefault = nullptr;
    // The kit's first material is taken to be its default one. m_DefaultMaterialObject has been
    // updated by now, even when there is no kit material to write to.
    if (kit == nullptr || kit->getMaterials(&kitDefault, 1, 0) == 0)
        return;
    if (m_DefaultMaterialObject != nullptr)
    {
        ApplyPhysicMaterialToKit(*static_cast<PhysicMaterial*>(m_DefaultMaterialObject), kitDefault);
        return;
    }
    kitDefault->setDynamicFriction(0.6f);
    kitDefault->setStaticFriction(0.6f);
    kitDefault->setRestitution(0.0f);
}

// Works on whole classes, not on single colliders. While it is off, a pose that was just copied
// out of the kit does not come back to the colliders as a transform change. Each call with false
// needs a later one with true, or colliders stop hearing of moves made by other code.
void PhysicsManager::SetCollidersReceiveTransformChanges(bool receive)
{
    for (uint32_t classIndex : m_ColliderClasses)
        SetClassReceivesTransformChanges(classIndex, receive);
    m_CollidersReceiveTransformChanges = receive;
}

// The depth decides the order of the write-back, which goes from list 0 upwards so that a parent
// is placed before its children. Depth 62 still has a list of its own; 63 and more are reported
// and share list 63, where parent and child are no longer kept in order. A negative depth goes to
// list 0.
void PhysicsManager::InsertRigidbodyByDepth(ListNode<Rigidbody>& node, int depth)
{
    if (depth >= kRigidbodyDepthListCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kRigidbodyDepthListCount - 1;
    }
    m_DepthLists[depth < 0 ? 0 : depth].push_back(node);
}

void PhysicsManager::DeliverPendingColliderMessages()
{
    for (ListNode<PendingColliderMessage>* node = m_PendingColliderMessages.front(); node != nullptr && node != m_PendingColliderMessages.head();)
    {
        // Taken before the entry is unlinked below, as the node's own link is no use after that.
        ListNode<PendingColliderMessage>* next = node->m_Next;
        const PendingColliderMessage& entry = *node->GetData();
        core::string text = entry.message;
        text += " ";
        text += GetSceneHierarchyPathText(entry.object);
        if (entry.object != nullptr && entry.object->IsDerivedFrom(&NativeType::MeshCollider))
            text += PendingMeshDetail(*entry.object);
        const InstanceID id = entry.object != nullptr ? entry.object->GetInstanceID() : kInstanceIDNone;
        LogMessageOnce(text.c_str(), entry.warning ? kLogModeWarning : kLogModeError, id);
        // The entry is only taken off the list, not deleted, so it can be queued again.
        node->RemoveFromList();
        node = next;
    }
}

// Runs one step from start to finish on the calling thread and returns when the poses are written
// and the reports sent. The order matters: start poses are recorded before the kit moves anything,
// and reports follow the write-back so that the code they call finds this step's transforms.
void PhysicsManager::Simulate(float step)
{
    // Zero and NaN are refused here too, since neither is greater than zero.
    if (!(step > 0.0f))
    {
        WarningString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run.");
        return;
    }
    // The flag stays set during the write-back and the reports, and both can run other code. A
    // nested call would start a step while this one is still handing out its results.
    if (m_InSimulation)
    {
        WarningString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many side effects therefore "
                      "the simulation was not run.");
        return;
    }
    DeliverPendingColliderMessages();
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    for (ListNode<InterpolationRecord>* node = m_InterpolationList.front(); node != nullptr && node != m_InterpolationList.head(); node = node->m_Next)
    {
        InterpolationRecord& record = *node->GetData();
        // Moves made by other code hold only until the next step. Clearing the mark lets
        // InterpolatePoses place the body again.
        record.movedByUser = false;
        physx::PxRigidDynamic* actor = record.body->GetActor();
        // Interpolation blends from the pose before the step to the one after it, so the old pose
        // must be saved now. Extrapolation starts from the kit's current pose and needs no record.
        if (record.body->GetInterpolation() == Rigidbody::kInterpolate && actor != nullptr)
        {
            const physx::PxTransform pose = actor->getGlobalPose();
            record.previousPosition = FromKit(pose.p);
            record.previousRotation = FromKit(pose.q);
        }
    }
    // With no dynamic bodies the step is skipped altogether: no poses, no reports, and the step's
    // start time and length keep their old values.
    physx::PxSimulationStatistics statistics;
    scene->getSimulationStatistics(statistics);
    if (statistics.nbDynamicBodies == 0)
        return;

    m_InSimulation = true;
    const TimeManager* time = GetTimeManagerPtr();
    // InterpolatePoses measures the time since this moment and divides it by the step length.
    m_StepStartTime = time != nullptr ? time->GetCurTime() : 0.0;
    m_StepLength = step;
    CompletionTask& completion = GetCompletionTask();
    // Prepare gives the task one reference, held by this function, and simulate adds the kit's
    // own. Dropping ours only after simulate keeps the task from running before the step has been
    // set going; from then on it runs when the kit lets go of the last reference.
    completion.Prepare(*scene);
    scene->simulate(step, &completion, nullptr, 0, true);
    completion.removeReference();
    completion.Wait();
    // The step is over once Wait returns, yet its results are not readable until they are fetched.
    // The kit also calls the simulation event callback from here.
    scene->fetchResults(true);

    // The actors already hold these poses. With the messages on, each collider would treat its own
    // result as a move made from outside.
    SetCollidersReceiveTransformChanges(false);
    WriteBackPoses();
    SetCollidersReceiveTransformChanges(true);

    SendPendingReports();
    PurgeRemovedTriggerPairs();
    m_InSimulation = false;
}

// Walks the bodies from the shallowest list to the deepest, as a world pose set on a parent also
// moves its children; a child body written later then gets its own pose back.
void PhysicsManager::WriteBackPoses()
{
    // Most builds have no class that handles the velocity message: then no
    // game object is asked.
    const MessageHandler& handler = GetMessageHandler();
    const int velocityMessage = BuiltinMessages::kOnDidVelocityChange.messageID;
    bool velocityHandled = false;
    for (int32_t classIndex = 0; classIndex < handler.GetClassCount() && !velocityHandled; ++classIndex)
        velocityHandled = handler.HandlesMessage(static_cast<uint32_t>(classIndex), velocityMessage);
    for (List<Rigidbody>& list : m_DepthLists)
    {
        const BodyLookahead lookahead(list);
        for (ListNode<Rigidbody>* node = list.front(); node != nullptr && node != list.head();)
        {
            // Read first because the work on this body can run message handlers, and those may
            // take its node off the list.
            ListNode<Rigidbody>* next = node->m_Next;
            Rigidbody& body = *node->GetData();
            // The node is a member of the body, so its distance from the body's start is the same
            // for each body in the list. The last body has nothing after it to warm.
            if (next != list.head())
                lookahead.Warm(*next, static_cast<size_t>(reinterpret_cast<char*>(node) - reinterpret_cast<char*>(&body)));
            node = next;
            physx::PxRigidDynamic* actor = body.GetActor();
            // A sleeping body has not moved, so its transform is left alone.
            if (actor == nullptr || actor->isSleeping())
                continue;
            // Comes before the pose is read below, so that the pose already includes what the
            // constraints changed. Bodies driven by their transform get this too, though they skip
            // the write.
            if (body.GetConstraints() != 0)
                body.EnforceConstraints();
            if (body.IsTransformDriven())
                continue;
            Transform* transform = body.GetTransformPtr();
            if (transform == nullptr)
                continue;
            const physx::PxTransform pose = actor->getGlobalPose();
            // A body without interpolation gets its final pose here, with the usual notification.
            // For the others this is only the physics pose and InterpolatePoses will write the one
            // to be shown, so they are written silently and just marked as changed.
            if (body.GetInterpolation() == Rigidbody::kInterpolateNone)
            {
                transform->SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
            }
            else
            {
                transform->SetPositionAndRotationWithoutNotification(FromKit(pose.p), FromKit(pose.q));
                transform->MarkChanged(kTransformPositionAndRotation);
            }
            GameObject& gameObject = body.GetGameObject();
            if (velocityHandled && gameObject.WillHandleMessage(BuiltinMessages::kOnDidVelocityChange))
            {
                // The message carries the address of this local, so a handler that wants to keep
                // the velocity has to copy it.
                const Vector3f velocity = FromKit(actor->getLinearVelocity());
                MessageData data(&NativeType::Vector3f, static_cast<const void*>(&velocity));
                gameObject.SendMessageAny(BuiltinMessages::kOnDidVelocityChange, data);
            }
        }
    }
}

void PhysicsManager::FixedSimulate()
{
    // With automatic simulation off, the scene moves only through direct calls to Simulate.
    if (!m_AutoSimulation)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        Simulate(time->GetFixedDeltaTime());
}

// Replaces the blended or predicted pose left by InterpolatePoses with the one the kit holds, so
// that code reading transforms works with the physics state. Written silently, then marked as
// changed, as in WriteBackPoses.
void PhysicsManager::ResetInterpolatedPoses()
{
    for (ListNode<InterpolationRecord>* node = m_InterpolationList.front(); node != nullptr && node != m_InterpolationList.head(); node = node->m_Next)
    {
        Rigidbody& body = *node->GetData()->body;
        physx::PxRigidDynamic* actor = body.GetActor();
        Transform* transform = body.GetTransformPtr();
        if (actor == nullptr || actor->isSleeping() || transform == nullptr)
            continue;
        const physx::PxTransform pose = actor->getGlobalPose();
        transform->SetPositionAndRotationWithoutNotification(FromKit(pose.p), FromKit(pose.q));
        transform->MarkChanged(kTransformPositionAndRotation);
    }
}

// Writes the poses to be shown between steps; the actors themselves are not moved. The early
// return comes before any message is switched off, so each switch-off below is matched by the
// restore at the end.
void PhysicsManager::InterpolatePoses()
{
    if (!m_InterpolationAvailable)
        return;
    SetCollidersReceiveTransformChanges(false);
    if (s_RigidbodyHandlesTransformChanges)
        SetClassReceivesTransformChanges(NativeType::Rigidbody.runtimeTypeIndex, false);

    const TimeManager* time = GetTimeManagerPtr();
    const double elapsed = (time != nullptr ? time->GetCurTime() : 0.0) - m_StepStartTime;
    // With a step of 0.02 s, 0.005 s after its start gives 0.25. Before the first step the length
    // is zero and the fraction is 1, the kit's own pose. NaN is replaced first, because clamping
    // cannot order it.
    float fraction = m_StepLength > 0.0f ? static_cast<float>(elapsed / static_cast<double>(m_StepLength)) : 1.0f;
    fraction = std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f);

    // Shallowest first, so that a parent body is placed before its children.
    struct Entry
    {
        InterpolationRecord* record;
        int depth;
    };
    dynamic_array<Entry> entries(kMemTempAlloc);
    for (ListNode<InterpolationRecord>* node = m_InterpolationList.front(); node != nullptr && node != m_InterpolationList.head(); node = node->m_Next)
    {
        Transform* transform = node->GetData()->body->GetTransformPtr();
        entries.push_back({node->GetData(), transform != nullptr ? transform->GetDepth() : 0});
    }
    // Stable, so bodies of equal depth keep their list order. Sorting a copy leaves the list
    // itself untouched.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });

    for (const Entry& entry : entries)
    {
        InterpolationRecord& record = *entry.record;
        Rigidbody& body = *record.body;
        physx::PxRigidDynamic* actor = body.GetActor();
        Transform* transform = body.GetTransformPtr();
        // A body moved by other code since the last step keeps that pose; blending would pull it
        // back to where physics had it.
        if (record.movedByUser || actor == nullptr || actor->isSleeping() || transform == nullptr)
            continue;
        const physx::PxTransform pose = actor->getGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // With a fraction of 0.25, a body that went from x = 1 to x = 2 is shown at 1.25. The
            // shown pose thus trails the kit's and reaches it when a full step length has passed.
            position = record.previousPosition * (1.0f - fraction) + FromKit(pose.p) * fraction;
            rotation = Slerp(record.previousRotation, FromKit(pose.q), fraction);
        }
        else if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            // Uses the elapsed time itself, not the clamped fraction, so the prediction runs on
            // past one step length if the next step is late. At 4 units per second, 0.005 s adds
            // 0.02 units.
            const float seconds = static_cast<float>(elapsed);
            position = FromKit(pose.p + actor->getLinearVelocity() * seconds);
            const physx::PxVec3 omega = actor->getAngularVelocity();
            const float speed = omega.magnitude();
            physx::PxQuat delta(physx::PxIdentity);
            // Guards the division by the speed. Above the limit, omega divided by its length is
            // the unit axis and speed times seconds the angle: 2 radians per second over 0.01 s
            // turn the body by 0.02 radians.
            if (speed > kExtrapolationAngularEpsilon)
            {
                delta = physx::PxQuat(speed * seconds, omega * (1.0f / speed));
                delta = delta.magnitude() < kExtrapolationAngularEpsilon ? physx::PxQuat(physx::PxIdentity) : delta.getNormalized();
            }
            // The kit gives angular velocity in world space, so the extra turn is multiplied on
            // the left of the pose.
            rotation = FromKit(delta * pose.q);
        }
        else
        {
            continue;
        }
        // Notifies as usual. Only the collider classes and the rigid body class are switched off,
        // so other components still hear of the move.
        transform->SetPositionAndRotation(position, rotation);
    }

    SetCollidersReceiveTransformChanges(true);
    if (s_RigidbodyHandlesTransformChanges)
        SetClassReceivesTransformChanges(NativeType::Rigidbody.runtimeTypeIndex, true);
}

// Replaces the scene so that settings read only at its creation, adaptive force and PCM, take
// effect. It does so only when no static or dynamic rigid actor is left, since those would be lost
// with the old scene. The trigger pairs are dropped in either case.
void PhysicsManager::RecreateSceneIfEmpty()
{
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    ClearTriggerPairs();
    // Blocks until a step still under way has ended, as a scene must not be examined or released
    // in the middle of one.
    scene->fetchResults(true);
    if (scene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC | physx::PxActorTypeSelectionFlag::eRIGID_STATIC) != 0)
        return;
    // From here the order counts: materials and callback are detached from the old scene before it
    // is released, and the new scene must exist before the controller manager is made anew,
    // because that belongs to a scene.
    ReleaseKitMaterialsOfAllPhysicMaterials();
    scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    CreatePhysicsScene(m_EnableAdaptiveForce, m_EnablePCM);
    RecreateControllerManager();
    // Asked for again because the earlier pointer is dead after the release, and creation may have
    // failed.
    if (physx::PxScene* created = GetPhysicsScene())
        created->setSimulationEventCallback(this);
    AwakeAllPhysicMaterials();
    // Gives the new scene the stored gravity and bounce threshold, which it does not have from its
    // creation call.
    AwakeAfterLoad(0);
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetGameManager(kManagerSlotPhysicsManager));
}

// For callers that know the manager exists; others should take the pointer and test it.
PhysicsManager& GetPhysicsManager() { return *GetPhysicsManagerPtr(); }

KESTU_IMPLEMENT_TRANSFER(PhysicsManager)
KESTU_REGISTER_NATIVE_CLASS(PhysicsManager, {.initCallback = &InitializePhysicsModule,
                                             .cleanupCallback = &CleanupPhysicsModule});
