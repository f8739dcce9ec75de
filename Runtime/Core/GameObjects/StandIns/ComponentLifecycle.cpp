/*
 * Builds game objects and components and tears them down again. Creation resets an object,
 * attaches it and then awakens it. Destroying a game object deactivates it, marks its whole tree,
 * detaches the top from its parent and then frees the tree bottom-up, whereas a component is only
 * taken out of its owner first.
 */
#include "Runtime/Core/GameObjects/StandIns/ComponentLifecycle.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
void MarkHierarchyBeingDestroyed(GameObject& gameObject)
{
    gameObject.MarkBeingDestroyed();
    if (const Kestu::Component* transform = gameObject.GetTransformComponent())
    {
        for (size_t i = 0; i < TransformLinks::GetChildCount(*transform); ++i)
        {
            // A child transform without a game object is skipped together with everything below
            // it.
            if (GameObject* child = TransformLinks::GetChild(*transform, i)->GetGameObjectPtr())
                MarkHierarchyBeingDestroyed(*child);
        }
    }
}

void DestroyHierarchy(GameObject& gameObject)
{
    // Children's trees go first. The tree left its parent once, at its top;
    // destroyed transforms stay in their parents' lists, which go with them.
    if (const Kestu::Component* transform = gameObject.GetTransformComponent())
    {
        // Counts down without wrapping the unsigned index: with 3 children the body sees 2, 1, 0
        // and then stops.
        for (size_t i = TransformLinks::GetChildCount(*transform); i-- > 0;)
        {
            if (GameObject* child = TransformLinks::GetChild(*transform, i)->GetGameObjectPtr())
                DestroyHierarchy(*child);
        }
    }
    // The list is emptied from the back, so a transform at index 0 goes last. Each entry is
    // removed before its component is destroyed, which also keeps the count falling.
    while (gameObject.GetComponentCount() > 0)
    {
        const int last = gameObject.GetComponentCount() - 1;
        Kestu::Component* component = gameObject.GetComponentAtIndex(last);
        gameObject.RemoveComponentAtIndex(last);
        Object::DestroyObjectImmediately(component);
    }
    Object::DestroyObjectImmediately(&gameObject);
}
}

Kestu::Component* AddComponentByType(GameObject& gameObject, const TypeRecord* type)
{
    Object* made = Object::CreateFromType(type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    // An object of a class that is not a component is destroyed again, and the caller gets null.
    if (made == nullptr || !made->IsDerivedFrom(&NativeType::Component))
    {
        if (made != nullptr)
            Object::DestroyObjectImmediately(made);
        return nullptr;
    }
    Kestu::Component* component = static_cast<Kestu::Component*>(made);
    component->Reset();
    gameObject.AddComponentInternal(component);
    // This second reset step comes after attaching, when the component already belongs to its game
    // object, and before it is awakened.
    component->ResetFromContext();
    component->AwakeAfterLoad(kAwakeCreated);
    return component;
}

GameObject* CreateGameObjectWithComponents(const char* name, const TypeRecord* const* componentTypes, size_t count)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::CreateFromType(&NativeType::GameObject, kInstanceIDNone, kMemBaseObject));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreated);
    // The game object is active before its components arrive, so each is added to an active
    // object. A type that cannot be added is skipped and the game object is still returned.
    gameObject->Activate();
    for (size_t i = 0; i < count; ++i)
        AddComponentByType(*gameObject, componentTypes[i]);
    return gameObject;
}

void DestroyObjectChecked(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(&NativeType::GameObject))
    {
        GameObject& gameObject = static_cast<GameObject&>(*object);
        // Refused during an activation walk, because the walk would go on using a freed game
        // object.
        if (gameObject.IsInActivationWalk())
        {
            LogMessageWithLocation("Cannot destroy GameObject while it is being activated or deactivated.", 0, __FILE__, __LINE__,
                                   kLogModeError, gameObject.GetInstanceID());
            return;
        }
        gameObject.Deactivate(kDeactivateForDestruction);
        // The whole tree is marked before anything in it is freed, so code that runs during the
        // destruction finds every reachable member already marked.
        MarkHierarchyBeingDestroyed(gameObject);
        if (Kestu::Component* transform = gameObject.GetTransformComponent())
            TransformLinks::RemoveFromParentOnDestroy(*transform);
        DestroyHierarchy(gameObject);
        return;
    }
    if (object->IsDerivedFrom(&NativeType::Component))
    {
        Kestu::Component& component = static_cast<Kestu::Component&>(*object);
        if (GameObject* owner = component.GetGameObjectPtr())
        {
            // The component is deactivated while it is still in its owner's list, and only if the
            // owner is active.
            if (owner->IsActive())
                component.Deactivate(kDeactivateForDestruction);
            const int index = owner->GetComponentIndex(&component);
            if (index >= 0)
                owner->RemoveComponentAtIndex(index);
        }
    }
    // Reached by components, with or without an owner, and by objects of other classes; game
    // objects have returned above.
    Object::DestroyObjectImmediately(object);
}
