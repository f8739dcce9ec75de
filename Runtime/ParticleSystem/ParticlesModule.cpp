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
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
constinit ParticlesModule* s_Module = nullptr;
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

void InstallParticlesModule()
{
    if (s_Module == nullptr)
        s_Module = KESTU_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
}

void RemoveParticlesModule()
{
    SetIParticleSystem(nullptr);
    if (s_Module != nullptr)
        KESTU_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}

void Nothing() {}

void RegisterParticlesModuleHooks(ModuleCallbackLists& lists)
{
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&InstallParticlesModule);
    lists.cleanup.Register(&RemoveParticlesModule);
}

const ModuleHookRegistration s_ParticlesModuleHooks(EngineModule::ParticleSystem, &RegisterParticlesModuleHooks);
} // namespace

void ParticlesModule::SyncAll()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->SyncAll();
}

void ParticlesBeginUpdate()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->StartFrameUpdate();
}

void ParticlesEndUpdate()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->FinishFrameUpdate();
}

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

