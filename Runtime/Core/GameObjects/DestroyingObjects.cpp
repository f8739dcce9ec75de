#include "Runtime/Core/GameObjects/DestroyingObjects.h"

#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Hide flag of objects that may not be destroyed at this moment.
constexpr int kHideFlagDontDestroyNow = 64;

constexpr const char* kDestroyedTwiceMessage =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char* kGameObjectInActivationMessage = "Cannot destroy GameObject while it is being activated or deactivated.";

WillDestroyGameObjectCallback s_WillDestroyGameObject = nullptr;

void Refuse(const char* message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}

void Refuse(const core::string& message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}

bool ImmediateDestructionRestricted() { return (GetExecutionRestrictions() & kRestrictImmediateDestruction) != 0; }

Kestu::Component* TransformOf(const GameObject& gameObject) { return gameObject.GetTransformComponent(); }

// Counts the game objects and components it marks. A game object in the
// middle of an activation keeps its subtree unmarked.
// A game object that is mid-activation cannot be marked and survives with
// its subtree; it is collected in `survivors` so it can leave the dying tree.
int MarkForDestruction(GameObject& gameObject, dynamic_array<GameObject*>& survivors)
{
    if (gameObject.IsInActivationWalk())
    {
        Refuse(kGameObjectInActivationMessage, gameObject.GetInstanceID());
        survivors.push_back(&gameObject);
        return 0;
    }
    if (s_WillDestroyGameObject != nullptr)
        s_WillDestroyGameObject(gameObject);
    gameObject.MarkBeingDestroyed();
    int count = gameObject.GetComponentCount() + 1;
    if (const Kestu::Component* transform = TransformOf(gameObject))
    {
        for (size_t i = 0; i < TransformLinks::GetChildCount(*transform); ++i)
        {
            if (GameObject* child = TransformLinks::GetChild(*transform, i)->GetGameObjectPtr())
                count += MarkForDestruction(*child, survivors);
        }
    }
    return count;
}

// Post-order over what MarkForDestruction marked; survivors have left the
// tree already.
void CollectForDeletion(GameObject& gameObject, DeleteBatch& batch)
{
    // Destroyed transforms keep their children lists until they are deleted,
    // so the walk sees the tree as it was marked.
    if (const Kestu::Component* transform = TransformOf(gameObject))
    {
        for (size_t i = 0; i < TransformLinks::GetChildCount(*transform); ++i)
        {
            if (GameObject* child = TransformLinks::GetChild(*transform, i)->GetGameObjectPtr())
                CollectForDeletion(*child, batch);
        }
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        AddToDeleteBatch(gameObject.GetComponentAtIndex(i), batch);
    AddToDeleteBatch(&gameObject, batch);
}

bool DestroyComponentChecked(Kestu::Component& component, bool skipDependencyCheck)
{
    const InstanceID id = component.GetInstanceID();
    if (component.IsDerivedFrom(&NativeType::VurdelBehaviour))
    {
        const ScriptComponentServices* services = GetScriptComponentServices();
        if (services != nullptr && services->isInOwnDestruction != nullptr && services->isInOwnDestruction(component))
        {
            Refuse(kDestroyedTwiceMessage, kInstanceIDNone);
            return false;
        }
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillBeDestroyed();
        Object::DestroyObjectImmediately(&component);
        return true;
    }
    if (ImmediateDestructionRestricted())
    {
        Refuse("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. "
               "You must use Destroy instead.",
               id);
        return false;
    }
    if (gameObject->IsBeingDestroyed())
    {
        Refuse(kDestroyedTwiceMessage, kInstanceIDNone);
        return false;
    }
    if (gameObject->IsInActivationWalk())
    {
        Refuse("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return false;
    }
    if (!skipDependencyCheck)
    {
        core::string error(kMemTempAlloc);
        if (!CanRemoveComponent(component, &error))
        {
            if (!error.empty())
                Refuse(error, id);
            return false;
        }
    }
    if (component.IsDerivedFrom(&NativeType::Transform))
    {
        const char* className = component.GetTypeRecord()->className;
        Refuse(Format("Can't destroy %s component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object "
                      "instead. Destroying the %s component is not allowed.",
                      className, gameObject->GetName(), className),
               id);
        return false;
    }

    // Each step may run code that destroys the component itself.
    if (gameObject->IsActive())
        component.Deactivate(kDeactivateRemoveComponent);
    if (Object::IDToPointer(id) != &component)
        return true;
    component.WillBeDestroyed();
    if (Object::IDToPointer(id) != &component)
        return true;
    if (GameObject* owner = component.GetGameObjectPtr())
    {
        const int index = owner->GetComponentIndex(&component);
        if (index < 0)
            Refuse("Component Removing internal failure", id);
        else
            owner->RemoveComponentAtIndex(index);
    }
    Object::DestroyObjectImmediately(&component);
    return true;
}

bool DestroyGameObjectChecked(GameObject& gameObject)
{
    const InstanceID id = gameObject.GetInstanceID();
    if (ImmediateDestructionRestricted())
    {
        Refuse("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. "
               "You must use Destroy instead.",
               id);
        return false;
    }
    if (gameObject.IsBeingDestroyed())
    {
        Refuse(kDestroyedTwiceMessage, kInstanceIDNone);
        return false;
    }
    if (gameObject.IsInActivationWalk())
    {
        Refuse(kGameObjectInActivationMessage, id);
        return false;
    }
    if (const Kestu::Component* transform = TransformOf(gameObject))
    {
        const Kestu::Component* parent = TransformLinks::GetParent(*transform);
        const GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        if (parentObject != nullptr && (parentObject->GetActivationState() & (kActivatingWalk | kDeactivatingWalk)) != 0)
        {
            Refuse("Cannot destroy GameObject while it's parent is being activated or deactivated.", id);
            return false;
        }
    }
    DestroyGameObjectHierarchy(gameObject);
    return true;
}
}

bool DestroyObjectChecked(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return true;
    if (object->IsDerivedFrom(&NativeType::GameObject))
        return DestroyGameObjectChecked(static_cast<GameObject&>(*object));
    if (object->IsDerivedFrom(&NativeType::Component))
        return DestroyComponentChecked(static_cast<Kestu::Component&>(*object), skipDependencyCheck);
    if (object->IsDerivedFrom(&NativeType::AssetBundle))
    {
        Refuse("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
               object->GetInstanceID());
        return false;
    }
    Object::DestroyObjectImmediately(object);
    return true;
}

bool CanDestroyObjectNow(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontDestroyNow) == 0)
        return true;
    Refuse(Format("Destroying object \"%s\" is not allowed at this time.", object->GetName()), object->GetInstanceID());
    return false;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kDeactivateForDestruction);
    dynamic_array<GameObject*> survivors(kMemTempAlloc);
    const int count = MarkForDestruction(gameObject, survivors);
    if (count == 0)
        return;
    // A survivor below the top becomes a root: left under its dying parent
    // it would name a freed transform.
    for (GameObject* survivor : survivors)
    {
        if (Kestu::Component* transform = TransformOf(*survivor))
            TransformLinks::MakeRoot(*transform);
    }
    if (Kestu::Component* transform = TransformOf(gameObject))
        TransformLinks::RemoveFromParentOnDestroy(*transform);
    DeleteBatch batch;
    BeginDeleteBatch(batch, count);
    CollectForDeletion(gameObject, batch);
    CommitDeleteBatch(batch);
}

void SetWillDestroyGameObjectCallback(WillDestroyGameObjectCallback callback) { s_WillDestroyGameObject = callback; }
