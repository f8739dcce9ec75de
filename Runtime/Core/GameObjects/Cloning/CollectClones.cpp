#include "Runtime/Core/GameObjects/Cloning/CollectClones.h"

#include "Runtime/Core/GameObjects/Cloning/CloneWalkArray.h"
#include "Runtime/Core/GameObjects/Cloning/CloningLimits.h"
#include "Runtime/Core/GameObjects/Cloning/TempRemapTable.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"

namespace
{
// Releases the instance-ID map lock however collection ends.
struct InstanceIDMapLock
{
    InstanceIDMapLock() { Object::LockInstanceIDMap(); }
    ~InstanceIDMapLock() { Object::UnlockInstanceIDMap(); }
    InstanceIDMapLock(const InstanceIDMapLock&) = delete;
    InstanceIDMapLock& operator=(const InstanceIDMapLock&) = delete;
};

// The clone game object of one source game object, with a clone of each of
// its components in the same order, all entered in the table.
GameObject& ProduceGameObjectClone(GameObject& source, TempRemapTable& table)
{
    GameObject& clone = *static_cast<GameObject*>(ProduceClone(source));
    table.Add(source.GetInstanceID(), clone.GetInstanceID());
    clone.CopyStateFrom(source);
    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Kestu::Component* component = source.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        Object* componentClone = ProduceClone(*component);
        if (componentClone == nullptr)
            continue;
        clone.AppendComponentEntry(static_cast<Kestu::Component*>(componentClone));
        table.Add(component->GetInstanceID(), componentClone->GetInstanceID());
    }
    return clone;
}

// Copies the entries of root's subtree into new entries (under parent's
// hierarchy, or a new one), produces a clone game object for every source
// transform's game object and links the clones' transforms like the sources.
void CopyTransformSubtree(Transform& root, Transform* parent, TempRemapTable& table)
{
    root.PrepareHierarchy();
    const uint32_t count = root.GetTransformAccess().hierarchy->subtreeSizes[root.GetTransformAccess().index];

    TransformHierarchy* destination = nullptr;
    int32_t first = 0;
    int32_t last = static_cast<int32_t>(count) - 1;
    int32_t insertAfter = -1;
    if (parent != nullptr)
    {
        parent->PrepareHierarchy();
        // Growing replaces the storage of the parent's whole tree, which is
        // the source's own when the source lies in the same tree: read the
        // source's place only afterwards.
        parent->ReserveHierarchySpace(count);
        destination = parent->GetTransformAccess().hierarchy;
        insertAfter = parent->GetLastDescendantIndex();
        const TransformAccess source = root.GetTransformAccess();
        TransformHierarchy::CopySubtreeInto(*source.hierarchy, source.index, *destination, first, last, GetHierarchyInterestMask(),
                                            kTransformCopyFresh);
    }
    else
    {
        destination = TransformHierarchy::Create(count, kMemTransform);
        const TransformAccess source = root.GetTransformAccess();
        TransformHierarchy::CopySubtreeToNew(*source.hierarchy, source.index, *destination, GetHierarchyInterestMask(), kTransformCopyFresh);
    }
    const TransformHierarchy& sourceHierarchy = *root.GetTransformAccess().hierarchy;

    CloneWalkArray<Transform*, kCloneWalkStackTransforms> sourceByEntry(destination->capacity);
    CloneWalkArray<int32_t, kCloneWalkStackIndices> newIndexBySource(sourceHierarchy.capacity);
    int32_t entry = first;
    for (uint32_t k = 0; k < count; ++k, entry = destination->nextIndices[entry])
    {
        // The copied entry still names its source transform.
        Transform& source = *destination->transforms[entry];
        sourceByEntry[entry] = &source;
        newIndexBySource[source.GetTransformAccess().index] = entry;
        GameObject& clone = ProduceGameObjectClone(source.GetGameObject(), table);
        destination->transforms[entry] = static_cast<Transform*>(clone.GetTransformComponent());
    }

    entry = first;
    for (uint32_t k = 0; k < count; ++k, entry = destination->nextIndices[entry])
    {
        const Transform* sourceParent = sourceByEntry[entry]->GetParent();
        if (entry == first)
            destination->parentIndices[entry] = parent != nullptr ? static_cast<int32_t>(parent->GetTransformAccess().index) : -1;
        else
            destination->parentIndices[entry] = newIndexBySource[sourceParent->GetTransformAccess().index];
    }
    TransformHierarchy::BindCopiedTransforms(*destination, sourceByEntry.data(), newIndexBySource.data(), first);

    if (parent != nullptr)
    {
        parent->GetChildrenInternal().push_back(destination->transforms[first]);
        ObjectStructureVersion::MarkChanged();
        TransformHierarchy::SpliceAfter(*destination, insertAfter, first, last);
        TransformHierarchy::AddToSubtreeSizes(*destination, static_cast<int32_t>(parent->GetTransformAccess().index),
                                              static_cast<int32_t>(count));
    }
    QueueTransformHierarchy(*destination);
}
} // namespace

Object* ProduceClone(Object& source)
{
    Object* clone = Object::CreateFromType(source.GetTypeRecord(), kInstanceIDNone, kMemBaseObject, kCreateObjectLockHeld);
    if (clone != nullptr && clone->IsDerivedFrom(&NativeType::VurdelBehaviour))
    {
        // Without the scripting bridge a clone stays unbound.
        const ScriptBehaviourServices* services = GetScriptBehaviourServices();
        if (services != nullptr && services->bindClone != nullptr)
            services->bindClone(source, *clone);
    }
    return clone;
}

void CollectClones(Object& source, Transform* parent, TempRemapTable& table)
{
    GameObject* gameObject = nullptr;
    if (source.IsDerivedFrom(&NativeType::GameObject))
        gameObject = static_cast<GameObject*>(&source);
    else if (source.IsDerivedFrom(&NativeType::Component))
        gameObject = static_cast<Kestu::Component&>(source).GetGameObjectPtr();

    {
        InstanceIDMapLock lock;
        Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
        if (root != nullptr)
        {
            CopyTransformSubtree(*root, parent, table);
        }
        else
        {
            // Every game object has a transform; one without is cloned alone.
            AssertMsg(gameObject == nullptr, "a game object without a Transform is cloned without its components");
            if (Object* clone = ProduceClone(source))
                table.Add(source.GetInstanceID(), clone->GetInstanceID());
        }
    }
    table.Sort();
}
