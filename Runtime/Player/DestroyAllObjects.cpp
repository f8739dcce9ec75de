#include <unordered_set>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Hide-flag bit 2 (flag-word bit 15): kept across scene loads, and left for
// the second sweep at shut-down.
constexpr int kHideFlagKeptAcrossLoads = 1 << (15 - kObjectHideFlagsShift);

bool IsKeptAcrossLoads(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagKeptAcrossLoads) != 0;
}

// Each pass works on a fresh list: destroying a root destroys its children.
// The first pass spares what is kept across loads and takes roots without a
// transform too; the second takes every remaining root that has one.
void DestroyRootGameObjects(bool firstPass)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(GameObject::GetTypeRecordStatic(), ids);
    for (InstanceID id : ids)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(id));
        if (gameObject == nullptr || gameObject->IsPersistent())
            continue;
        if (firstPass && IsKeptAcrossLoads(*gameObject))
            continue;
        const Transform* transform = gameObject->QueryComponent<Transform>();
        const bool take = transform == nullptr ? firstPass : transform->GetParent() == nullptr;
        if (take)
            DestroyObjectChecked(gameObject);
    }
}

// As a deletion batch takes a game object: its components are cleaned up
// first and it last, all still in memory, and only then is any freed. A
// component's cleanup may read its game object and that object's other
// components.
void DestroyGameObjectWithComponents(GameObject& gameObject)
{
    dynamic_array<Object*> dying(kMemTempAlloc);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Kestu::Component* component = gameObject.GetComponentAtIndex(i))
            dying.push_back(component);
    }
    dying.push_back(&gameObject);
    for (Object* object : dying)
        Object::PrepareForDeletionLockHeld(object);
    for (Object* object : dying)
        Object::DeleteUnregistered(object);
}

// The caller holds the instance-ID map lock. What survived the root sweeps
// (game objects the persistent manager holds, those without a transform)
// goes here; a component goes with its game object, never before it.
void DestroyRemainingObjects(bool spareManagers, bool spareKeptAcrossLoads)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::Object, ids);
    // Damaged data can leave a component pointing at a game object that did
    // not list it and went in the root sweeps: only a live one stands in
    // for its component.
    dynamic_array<Object*> liveGameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetTypeRecordStatic(), liveGameObjects);
    std::unordered_set<const Object*> live(liveGameObjects.begin(), liveGameObjects.end());
    for (InstanceID id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        if (object->IsDerivedFrom(&NativeType::Component))
        {
            GameObject* owner = static_cast<Kestu::Component*>(object)->GetGameObjectPtr();
            if (owner != nullptr && live.count(owner) != 0)
                object = owner;
        }
        if (spareManagers && object->IsDerivedFrom(&NativeType::GameManager))
            continue;
        if (spareKeptAcrossLoads && IsKeptAcrossLoads(*object))
            continue;
        if (object->IsDerivedFrom(&NativeType::GameObject))
        {
            live.erase(object);
            DestroyGameObjectWithComponents(static_cast<GameObject&>(*object));
        }
        else
            Object::DestroyObjectUnlocked(object);
    }
}
}

void DestroyAllObjects()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDestroyAllObjects.Invoke();

    DestroyRootGameObjects(true);
    DestroyRootGameObjects(false);

    Object::LockInstanceIDMap();
    DestroyRemainingObjects(true, true);
    callbacks.midDestroyAllObjects.Invoke();
    DestroyRemainingObjects(true, false);

    // Managers last, highest slot first; slot 0 (the player settings) goes
    // with whatever is left.
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = GetGameManagerIfExists(slot);
        if (manager == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->DetachObject(manager->GetInstanceID(), 0);
        Object::DestroyObjectUnlocked(manager);
        SetGameManager(slot, nullptr);
    }
    DestroyRemainingObjects(false, false);
    // A material made while the last sweep ran still holds its built sheet.
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Material, materials);
    for (Object* material : materials)
        static_cast<Material*>(material)->UnloadProperties();
    Object::UnlockInstanceIDMap();
    callbacks.afterDestroyAllObjects.Invoke();
}
