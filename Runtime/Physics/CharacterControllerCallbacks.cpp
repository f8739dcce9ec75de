/*
 * Owns the PhysX controller manager of the physics scene and answers the callbacks of a
 * controller's move. Hits arrive through the report object, which queues them for controllers
 * whose game object listens; pairs of controllers go through the filter object, which decides
 * whether they collide at all. Both find the game object through the controller's user data. The
 * manager depends on the scene, so it has to be released before the scene and made again after it.
 */
#include "Runtime/Physics/CharacterControllerCallbacks.h"

#include "PlatformLayer/PhysX/PxRigidActor.h"
#include "PlatformLayer/PhysX/PxShape.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"

MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", 1);

namespace
{
physx::PxControllerManager* s_Manager = nullptr;

// The user data must have been stored as a Kestu::Component pointer, because a cast from void*
// adjusts no address. Null user data gives a null game object.
GameObject* GameObjectOf(const physx::PxController& controller)
{
    const Kestu::Component* component = static_cast<const Kestu::Component*>(controller.getUserData());
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// Reads the first shape of the controller's actor. Without one the words are all zero, which reads
// as layer 0 and no collider.
physx::PxFilterData QueryWordsOf(const physx::PxController& controller)
{
    physx::PxShape* shape = nullptr;
    if (physx::PxRigidDynamic* actor = controller.getActor())
        actor->getShapes(&shape, 1);
    return shape != nullptr ? shape->getQueryFilterData() : physx::PxFilterData();
}
}

// Overwrites the pointer, so an existing manager has to be released first. Without a scene nothing
// changes.
void CreateControllerManager()
{
    if (physx::PxScene* scene = GetPhysicsScene())
        s_Manager = physx::PxCreateControllerManager(*scene);
}

void ReleaseControllerManager()
{
    if (s_Manager != nullptr)
        s_Manager->release();
    s_Manager = nullptr;
}

void RecreateControllerManager()
{
    // A manager that was never made, or is already released, is not brought to life here.
    if (s_Manager == nullptr)
        return;
    ReleaseControllerManager();
    CreateControllerManager();
}

physx::PxControllerManager* GetControllerManager() { return s_Manager; }

void ControllerHitReport::Record(const physx::PxControllerHit& hit, void* other)
{
    // Hits nobody listens for are dropped here, so the list doesn't grow for them.
    const GameObject* gameObject = hit.controller != nullptr ? GameObjectOf(*hit.controller) : nullptr;
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnControllerColliderHit))
        return;
    // PhysX gives controller positions in extended precision; the record keeps floats.
    const Vector3f point(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y), static_cast<float>(hit.worldPos.z));
    m_Records.push_back(ControllerHitRecord{other, point, Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z),
                                            Vector3f(hit.dir.x, hit.dir.y, hit.dir.z), hit.length});
}

void ControllerHitReport::onShapeHit(const physx::PxControllerShapeHit& hit) { Record(hit, hit.shape != nullptr ? hit.shape->userData : nullptr); }

void ControllerHitReport::onControllerHit(const physx::PxControllersHit& hit) { Record(hit, hit.other != nullptr ? hit.other->getUserData() : nullptr); }

bool ControllerFilterCallback::filter(const physx::PxController& a, const physx::PxController& b)
{
    const GameObject* first = GameObjectOf(a);
    const GameObject* second = GameObjectOf(b);
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (first == nullptr || second == nullptr || manager == nullptr)
        return false;
    const uint32_t la = first->GetLayer(), lb = second->GetLayer();
    // Row la of the matrix holds one bit for each other layer: for layers 3 and 5, bit 5 (0x20) of
    // row 3 must be set. The range checks come first, so neither the index nor the shift can
    // overrun.
    if (la >= manager->m_LayerCollisionMatrix.size() || lb >= 32 || (manager->m_LayerCollisionMatrix[la] & (1u << lb)) == 0)
        return false;
    const physx::PxFilterData wordsA = QueryWordsOf(a), wordsB = QueryWordsOf(b);
    if (manager->GetIgnoreCollision(static_cast<int32_t>(wordsA.word0 & 0xFFu), static_cast<int32_t>(wordsB.word0 & 0xFFu)))
        return false;
    const Collider* colliderA = Collider::FromFilterWords(wordsA.word1, wordsA.word3);
    const Collider* colliderB = Collider::FromFilterWords(wordsB.word1, wordsB.word3);
    // A controller without a collider in its words can't be in an ignore list, so the pair
    // collides.
    return colliderA == nullptr || colliderB == nullptr || !Collider::IsCollisionIgnored(*colliderA, *colliderB);
}

// One object, made on the first call, serves all callers, so the records of different controllers
// share one list.
ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport report;
    return report;
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    static ControllerFilterCallback filter;
    return filter;
}
