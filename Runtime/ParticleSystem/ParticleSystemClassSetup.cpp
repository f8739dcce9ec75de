// The particle system class's start and cleanup: the field rename of
// older data, the manager, the animation binding of its properties, the
// mesh and transform messages it hears, and its two player-loop slots with
// the frame run right after a scene load.
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
constinit ParticleSystemPropertyBinding* s_PropertyBinding = nullptr;

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<ParticleSystem*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.Get<int32_t>()));
}

// After a scene load the loaded systems get their frame at once.
void RunFrameAfterSceneLoad()
{
    ParticlesBeginUpdate();
    ParticlesEndUpdate();
}
} // namespace

void ParticleSystem::InitializeClass()
{
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");
    CreateParticleSystemManager();
    if (IAnimation* animation = GetIAnimation())
    {
        s_PropertyBinding = KESTU_NEW(ParticleSystemPropertyBinding, kMemParticles)();
        animation->RegisterAnimationBinding(&NativeType::ParticleSystem, kParticleSystemBindingKind, s_PropertyBinding);
    }
    // A mesh shape's mesh tells its system of changes; the table must not
    // change under a running update.
    GetMessageHandler().RegisterMessageCallback(
        &NativeType::ParticleSystem, kDidModifyMesh,
        [](Object* receiver, int, MessageData&) {
            ParticleSystem& system = *static_cast<ParticleSystem*>(receiver);
            system.SyncJobs(false);
            system.GetModules().shape.RebuildTriangleTable();
        },
        nullptr);
    GetMessageHandler().RegisterMessageCallback(
        &NativeType::ParticleSystem, kDidDeleteMesh,
        [](Object* receiver, int, MessageData&) {
            ParticleSystem& system = *static_cast<ParticleSystem*>(receiver);
            system.SyncJobs(false);
            system.GetModules().shape.OnMeshDeleted();
        },
        &NativeType::Mesh);
    GetMessageHandler().RegisterMessageCallback(&NativeType::ParticleSystem, TransformMessages::kOnTransformChanged, &OnTransformChangedMessage,
                                                &NativeType::Int);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopParticlesBeginUpdate] = &ParticlesBeginUpdate;
    slots[kPlayerLoopParticlesEndUpdate] = &ParticlesEndUpdate;
    GlobalCallbacks::Get().sceneLoadCleanup.Register(&RunFrameAfterSceneLoad);
}

void ParticleSystem::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadCleanup.Unregister(&RunFrameAfterSceneLoad);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopParticlesBeginUpdate] = nullptr;
    slots[kPlayerLoopParticlesEndUpdate] = nullptr;
    DestroyParticleSystemManager();
    if (s_PropertyBinding != nullptr)
    {
        if (IAnimation* animation = GetIAnimation())
            animation->UnregisterAnimationBinding(&NativeType::ParticleSystem, kParticleSystemBindingKind);
        KESTU_DELETE(s_PropertyBinding, kMemParticles);
        s_PropertyBinding = nullptr;
    }
}
