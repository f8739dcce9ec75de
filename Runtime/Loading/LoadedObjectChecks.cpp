/*
 * Sorts a freshly read object by upload state and class to choose the integration queue it enters,
 * if it enters one. The upload is tested before the class, so a texture still uploading never
 * lands in both queues through this callback.
 */
#include "Runtime/Loading/LoadedObjectChecks.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Loading/LoadingHooks.h"
#include "Runtime/Loading/ObjectIntegrationQueues.h"

bool IsEarlyIntegratedAssetType(const TypeRecord* type)
{
    return type->IsDerivedFrom(&NativeType::AnimationClip) || type->IsDerivedFrom(&NativeType::Texture) ||
           type->IsDerivedFrom(&NativeType::AudioClip) || type->IsDerivedFrom(&NativeType::Mesh);
}

bool IsSceneLoadAssetType(const TypeRecord* type)
{
    return type->IsDerivedFrom(&NativeType::Material) || type->IsDerivedFrom(&NativeType::Sprite) || IsEarlyIntegratedAssetType(type);
}

void QueueLoadedObjectForIntegration(Object& object, void* userData)
{
    ObjectIntegrationQueues& queues = *static_cast<ObjectIntegrationQueues*>(userData);
    AsyncUploadCommand* command = nullptr;
    // Stays 0 when no upload hook is installed; a texture is then queued by its class like a mesh.
    uint32_t ticket = 0;
    if (const auto pendingUpload = GetTextureUploadHooks().pendingUpload)
        pendingUpload(object, command, ticket);
    if (ticket != 0)
    {
        queues.PushUpload(IntegrationUploadEntry{command, ticket, object.GetInstanceID()});
        return;
    }
    const TypeRecord* type = TypeRegistry::Get().GetTypeByRuntimeIndex(object.GetRuntimeTypeIndex());
    if (type != nullptr && IsEarlyIntegratedAssetType(type))
        queues.PushInstanceID(object.GetInstanceID());
}
