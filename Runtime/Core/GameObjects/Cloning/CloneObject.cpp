#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"

#include "Runtime/Core/GameObjects/Cloning/CloningLimits.h"
#include "Runtime/Core/GameObjects/Cloning/CollectClones.h"
#include "Runtime/Core/GameObjects/Cloning/TempRemapTable.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/GameObjects/Transform/TransformWorldPose.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

namespace
{
// Components leave out their game object and game objects their component
// list: collection built those links already. References travel as instance
// IDs (no file-relative bit) in the machine's byte order.
constexpr int32_t kCloneWriteFlags = kTransferSkipComponentLinks;
constexpr int32_t kCloneRemapFlags = kTransferSkipComponentLinks | kTransferMemoryClone;
constexpr int32_t kCloneReadFlags = kCloneRemapFlags | kTransferMemoryCloneRead;

// Their data came with the hierarchy copy in collection.
bool IsCopiedByCollection(const Object& object)
{
    const TypeRecord* type = object.GetTypeRecord();
    return type == &NativeType::Transform || type == &NativeType::GameObject;
}

// source's data into clone through the memory stream, then every reference
// in clone that names a cloned source redirected to its clone.
void CopyObjectData(Object& source, Object& clone, BlockMemoryCacheWriter& stream, ReferenceRemapTransfer& remap)
{
    StreamWriteTransfer write(kCloneWriteFlags);
    write.GetCachedWriter().InitWrite(stream);
    source.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();

    const size_t length = stream.GetFileLength();
    MemoryCacherReadBlocks blocks(stream.GetBlocks(), length, stream.GetBlockSize());
    StreamReadTransfer read(kCloneReadFlags, clone.GetMemoryLabel());
    read.GetCachedReader().InitRead(blocks, 0, length);
    clone.VirtualTransfer(read);
    read.GetCachedReader().End();

    clone.VirtualTransfer(remap);
}

void AppendCloneSuffix(Object* result)
{
    if (result == nullptr)
        return;
    core::string name(result->GetName(), kMemTempAlloc);
    name += kCloneNameSuffix;
    result->SetName(name.c_str());
}

void SendChildrenChanged(Transform& parent)
{
    if (GameObject* owner = parent.GetGameObjectPtr())
    {
        MessageData none;
        owner->SendMessageAny(TransformMessages::kOnTransformChildrenChanged, none);
    }
}
} // namespace

Transform* GetTransformOfObject(Object& object)
{
    GameObject* gameObject = nullptr;
    if (object.IsDerivedFrom(&NativeType::GameObject))
        gameObject = static_cast<GameObject*>(&object);
    else if (object.IsDerivedFrom(&NativeType::Component))
        gameObject = static_cast<Kestu::Component&>(object).GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Object* CloneObjectImpl(Object& source, Transform* parent, TempRemapTable& table)
{
    CollectClones(source, parent, table);

    // One stream serves every object: it grows block by block and is cut back
    // to the bytes written after each one.
    BlockMemoryCacheWriter stream(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    ReferenceRemapTransfer remap(kCloneRemapFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const TempRemapPair& pair : table)
    {
        Object* sourceObject = Object::IDToPointer(pair.source);
        if (sourceObject == nullptr || IsCopiedByCollection(*sourceObject))
            continue;
        if (Object* clone = Object::IDToPointer(pair.clone))
            CopyObjectData(*sourceObject, *clone, stream, remap);
    }
    return Object::IDToPointer(table.FindClone(source.GetInstanceID()));
}

Object* AwakeClones(Object* result, const TempRemapTable& table)
{
    GameObject* transformOwner = nullptr;
    if (result != nullptr && result->IsDerivedFrom(&NativeType::Transform))
        transformOwner = static_cast<Transform*>(result)->GetGameObjectPtr();

    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const TempRemapPair& pair : table)
    {
        if (Object* clone = Object::IDToPointer(pair.clone))
        {
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
    }
    // The object model's order: game objects, transforms, ..., script behaviours.
    queue.AwakeInOrder(kAwakeCreated);
    // Created objects awake quietly, yet a clone's driven layout values are
    // the source's, not its own: each cloned rectangle asks scripts once,
    // when the whole copy is awake. A handler may destroy clones, so each is
    // looked up again.
    for (const TempRemapPair& pair : table)
    {
        Object* clone = Object::IDToPointer(pair.clone);
        if (clone != nullptr && clone->IsDerivedFrom(&NativeType::RectTransform))
            static_cast<RectTransform*>(clone)->SendReapplyDrivenProperties();
    }

    if (transformOwner != nullptr)
        result = transformOwner->GetTransformComponent();
    return result;
}

void CopyWorldPose(Object& source, Object& clone)
{
    Transform* from = GetTransformOfObject(source);
    Transform* to = GetTransformOfObject(clone);
    if (from == nullptr || to == nullptr)
        return;
    const TransformAccess access = from->GetTransformAccess();
    const TransformWorldPose pose = GetTransformWorldPose(*access.hierarchy, access.index);

    // A rect transform's size and position come from its layout values, which
    // the pose alone would leave as the source's under another parent.
    const bool isRect = from->GetTypeRecord() == &NativeType::RectTransform && to->IsDerivedFrom(&NativeType::RectTransform);
    Vector3f rectPosition;
    Vector2f rectSize;
    if (isRect)
        static_cast<RectTransform*>(from)->GetWorldPositionAndRectSize(rectPosition, rectSize);

    const TransformAccess target = to->GetTransformAccess();
    SetTransformWorldPose(*target.hierarchy, target.index, pose.position, pose.rotation, pose.rotationAndScale);
    if (isRect)
    {
        RectTransform& rect = *static_cast<RectTransform*>(to);
        rect.RestoreWorldPositionAndRectSize(rectPosition, rectSize, false);
    }
}

Object* InstantiateWithPose(Object& source, Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                            TempRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, parent, table);
    AppendCloneSuffix(clone);
    Transform* transform = clone != nullptr ? GetTransformOfObject(*clone) : nullptr;
    if (transform != nullptr)
    {
        // Its copied layout values become its local values first, so the
        // world pose below lands on the laid-out rectangle. Scripts hear of
        // the clone once it is awake, not here.
        if (transform->GetTypeRecord() == &NativeType::RectTransform)
            static_cast<RectTransform*>(transform)->AwakeAfterLoadWithoutReapply(kAwakePlain);
        TransformAccess::SetPosition(*transform, position);
        TransformAccess::SetRotation(*transform, rotation);
    }
    return clone;
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, nullptr, table);
    AppendCloneSuffix(clone);
    return AwakeClones(clone, table);
}

Object* CloneObjectWithParent(Object& source, Transform& parent, bool keepWorldPose)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, &parent, table);
    AppendCloneSuffix(clone);
    if (keepWorldPose && clone != nullptr)
        CopyWorldPose(source, *clone);
    clone = AwakeClones(clone, table);
    SendChildrenChanged(parent);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = InstantiateWithPose(source, nullptr, position, rotation, table);
    return AwakeClones(clone, table);
}

Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject* parentObject = parent.GetGameObjectPtr();
    if (parentObject != nullptr && parentObject->IsBeingDestroyed())
    {
        LogMessageWithLocation("Cannot instantiate objects with a parent which is being destroyed. New object will be created without a parent.",
                               0, __FILE__, __LINE__, kLogModeError, parentObject->GetInstanceID());
        return InstantiateObject(source, position, rotation);
    }
    TempRemapTable table;
    Object* clone = InstantiateWithPose(source, &parent, position, rotation, table);
    clone = AwakeClones(clone, table);
    SendChildrenChanged(parent);
    return clone;
}
