/*
 * Destroys objects at once after checking that the moment allows it. DestroyObjectChecked sends
 * game objects and components to their own checks and deletes other kinds directly, apart from
 * asset bundles, which it refuses. A component is deactivated, told, unlinked from its owner and
 * deleted alone. A game object goes to DestroyGameObjectHierarchy, which deactivates the tree,
 * marks it top-down, cuts it loose and deletes it bottom-up in one batch. Both tree walks use
 * explicit stacks, so a deep hierarchy doesn't exhaust the call stack.
 */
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

// One game object marked for destruction, linked to the marked game objects
// below it in children order.
struct MarkedGameObject
{
    GameObject* gameObject;
    // Links are indices into the marked array, -1 for none; pointers would dangle when the array
    // grows.
    int32_t firstChild;
    int32_t nextSibling;
};

// Marks the tree below and including `top` in pre-order, without recursion,
// and answers the number of game objects and components marked. A game
// object below the top that is marked already (one a damaged tree reaches
// twice) is not entered again. A game object that is mid-activation cannot
// be marked and survives with its subtree; it is collected in `survivors` so
// it can leave the dying tree.
int MarkForDestruction(GameObject& top, dynamic_array<MarkedGameObject>& marked, dynamic_array<GameObject*>& survivors)
{
    // One open game object of the walk: its index in `marked`, the next child to look at, and the
    // index of its last child that was marked, -1 before the first.
    struct Frame
    {
        int32_t node;
        size_t childCursor;
        int32_t lastChild;
    };
    dynamic_array<Frame> stack(kMemTempAlloc);
    int count = 0;
    // Answers true only when the game object was marked and its frame pushed; the loop below
    // relies on both having happened.
    auto enter = [&](GameObject& gameObject, bool alreadyMarked) -> bool {
        if (alreadyMarked)
            return false;
        // This test applies to the top as well. If the top is mid-activation, nothing is marked
        // and the count stays 0.
        if (gameObject.IsInActivationWalk())
        {
            Refuse(kGameObjectInActivationMessage, gameObject.GetInstanceID());
            survivors.push_back(&gameObject);
            return false;
        }
        // Called before the mark and before the components are counted, so the callback sees the
        // game object not yet marked by this walk.
        if (s_WillDestroyGameObject != nullptr)
            s_WillDestroyGameObject(gameObject);
        gameObject.MarkBeingDestroyed();
        // The extra one is the game object itself: three components add 4.
        count += gameObject.GetComponentCount() + 1;
        marked.push_back({&gameObject, -1, -1});
        stack.push_back({static_cast<int32_t>(marked.size() - 1), 0, -1});
        return true;
    };
    // The top is marked whatever its state: its caller decided to destroy it.
    enter(top, false);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        const Kestu::Component* transform = TransformOf(*marked[frame.node].gameObject);
        if (transform == nullptr || frame.childCursor >= TransformLinks::GetChildCount(*transform))
        {
            stack.pop_back();
            continue;
        }
        // The cursor moves on before the child is examined, so a refused child isn't looked at
        // again.
        GameObject* child = TransformLinks::GetChild(*transform, frame.childCursor++)->GetGameObjectPtr();
        const int32_t parent = frame.node;
        const int32_t previous = frame.lastChild;
        // `frame` may move when the child's frame is pushed.
        if (child == nullptr || !enter(*child, child->IsBeingDestroyed()))
            continue;
        // A successful enter has just appended the child, so it is the last entry.
        const int32_t node = static_cast<int32_t>(marked.size() - 1);
        // Example: the top is node 0, its child A is 1, A's child is 2 and the top's second child
        // B is 3. Then node 0 has first child 1, and node 1 has next sibling 3.
        if (previous < 0)
            marked[parent].firstChild = node;
        else
            marked[previous].nextSibling = node;
        // The child's frame is now on top of the stack, so the parent's frame is the one below it.
        stack[stack.size() - 2].lastChild = node;
    }
    return count;
}

// Post-order over what MarkForDestruction marked: a game object's subtree,
// then its components, then itself. Survivors have left the tree already.
void CollectForDeletion(const dynamic_array<MarkedGameObject>& marked, DeleteBatch& batch)
{
    if (marked.empty())
        return;
    struct Frame
    {
        int32_t node;
        int32_t nextChild;
    };
    dynamic_array<Frame> stack(kMemTempAlloc);
    // Node 0 is the top, since the marking walk enters it first.
    stack.push_back({0, marked[0].firstChild});
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.nextChild >= 0)
        {
            const int32_t child = frame.nextChild;
            // Moved on before the push, which may relocate the stack and leave `frame` dangling.
            // For a top 0 with children 1 and 3, where 1 has child 2, the order of deletion is 2,
            // 1, 3, 0.
            frame.nextChild = marked[child].nextSibling;
            stack.push_back({child, marked[child].firstChild});
            continue;
        }
        GameObject& gameObject = *marked[frame.node].gameObject;
        stack.pop_back();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            AddToDeleteBatch(gameObject.GetComponentAtIndex(i), batch);
        AddToDeleteBatch(&gameObject, batch);
    }
}

bool DestroyComponentChecked(Kestu::Component& component, bool skipDependencyCheck)
{
    // Kept from the start because the component may be freed by the steps below, after which it
    // can't be asked for its ID.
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
    // Without an owner there is no activation state, dependency or component list to protect, so
    // the remaining checks are passed over.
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
    // The components of a marked game object are deleted by the batch that deletes the game
    // object; deleting one here as well would free it twice.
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
            // A refusal without a message is still a refusal, just not a logged one.
            if (!error.empty())
                Refuse(error, id);
            return false;
        }
    }
    // Holds even when the caller skips the dependency check: the transform carries the links of
    // the hierarchy and goes only with its game object.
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
    // Compares addresses without reading the component, which may be freed already. If the ID no
    // longer leads to it, the destruction asked for has taken place, hence true.
    if (Object::IDToPointer(id) != &component)
        return true;
    component.WillBeDestroyed();
    if (Object::IDToPointer(id) != &component)
        return true;
    // The owner is asked for again because the calls above may have detached the component. The
    // index is looked up only now too, as they may have changed the component list.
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
        // Destroying the child takes it out of its parent's child list, which must not change
        // while the parent's activation walk is under way. Only the direct parent is examined.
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

// The dependency flag matters for components only. The kinds with their own rules are tested
// first, so the plain deletion at the end is reached just by objects that are none of them.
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

// DestroyObjectChecked doesn't consult this flag, so a caller that must respect it asks here
// first. Null counts as allowed, matching the way DestroyObjectChecked accepts it.
bool CanDestroyObjectNow(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontDestroyNow) == 0)
        return true;
    Refuse(Format("Destroying object \"%s\" is not allowed at this time.", object->GetName()), object->GetInstanceID());
    return false;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // Deactivation comes first, while the tree is still linked and this function has marked
    // nothing.
    gameObject.Deactivate(kDeactivateForDestruction);
    dynamic_array<GameObject*> survivors(kMemTempAlloc);
    dynamic_array<MarkedGameObject> marked(kMemTempAlloc);
    const int count = MarkForDestruction(gameObject, marked, survivors);
    // Zero means the top itself was refused as mid-activation. No child was visited, so the tree
    // keeps its links and nothing is deleted.
    if (count == 0)
        return;
    // A survivor below the top becomes a root: left under its dying parent
    // it would name a freed transform.
    for (GameObject* survivor : survivors)
    {
        if (Kestu::Component* transform = TransformOf(*survivor))
            TransformLinks::MakeRoot(*transform);
    }
    // The parent outlives this tree and must not keep a link to a transform about to be freed.
    if (Kestu::Component* transform = TransformOf(gameObject))
        TransformLinks::RemoveFromParentOnDestroy(*transform);
    DeleteBatch batch;
    BeginDeleteBatch(batch, count);
    // Marking and collecting are separate passes because marking needs parents first, while
    // deletion needs children first.
    CollectForDeletion(marked, batch);
    CommitDeleteBatch(batch);
}

void SetWillDestroyGameObjectCallback(WillDestroyGameObjectCallback callback) { s_WillDestroyGameObject = callback; }
