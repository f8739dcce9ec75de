/*
 * Fills each level manager slot of a scene with the manager read along with it, or with a newly
 * made default when the queue is null or holds none. The queue has to be passed before it is
 * cleared, since the managers are found among its items.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

namespace
{
// Managers read with a scene awake in the first bucket.
constexpr int kGameManagerAwakeBucket = 0;

// A manager with the class defaults, named after its class; null for a class
// this build cannot make.
InstanceID MakeDefaultLevelManager(const TypeRecord* type)
{
    Object* manager = Object::CreateFromType(type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return kInstanceIDNone;
    manager->Reset();
    manager->AwakeAfterLoad(0);
    manager->SetName(type->className);
    return manager->GetInstanceID();
}
}

void InstallLevelManagers(RuntimeScene& scene, const AwakeAfterLoadQueue* queue)
{
    const ManagerContext& context = GetManagerContext();
    for (int i = 0; i < kSceneLevelManagerCount; ++i)
    {
        scene.SetLevelManager(i, kInstanceIDNone);
        // Level manager i belongs to the i-th manager slot counted from OcclusionCullingSettings,
        // so both orders must stay in step.
        const TypeRecord* type = context.managerClasses[kManagerSlotOcclusionCullingSettings + i];
        if (type == nullptr)
            continue;
        if (queue != nullptr)
        {
            for (const AwakeAfterLoadQueue::Item& item : queue->GetBucket(kGameManagerAwakeBucket))
            {
                // Only the exact class matches, not a derived one.
                if (item.type != type)
                    continue;
                // The first match keeps the slot. A later one is just reported, and only if the
                // first ID still resolves to an object.
                if (scene.GetLevelManager(i) == kInstanceIDNone)
                    scene.SetLevelManager(i, item.instanceID);
                else if (Object::IDToPointer(scene.GetLevelManager(i)) != nullptr)
                    ErrorString(Format("Multiple managers are loaded of type: %s", type->className));
            }
        }
        if (scene.GetLevelManager(i) == kInstanceIDNone)
            scene.SetLevelManager(i, MakeDefaultLevelManager(type));
    }
}
