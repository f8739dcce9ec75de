/*
 * Creates the module object when the engine initialises, publishes it through SetIParticleSystem
 * and deletes it at clean-up; a static registration object hands both hooks to the engine's
 * callback lists. SyncAll and the two frame steps only forward to the particle system manager, and
 * do nothing while there is none.
 */
#include "Runtime/ParticleSystem/ParticlesModule.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"

namespace
{
constinit ParticlesModule* s_Module = nullptr;

void InstallParticlesModule()
{
    // A repeated initialise reuses the existing object and only publishes it again.
    if (s_Module == nullptr)
        s_Module = KESTU_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
}

void RemoveParticlesModule()
{
    // Withdrawn before the delete, so the interface does not point at a destroyed module.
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
