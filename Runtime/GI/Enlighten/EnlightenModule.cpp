// The GI module: the runtime manager is made at engine start-up, published
// as IEnlighten and stepped from the player loop's global-illumination slot.
#include "Runtime/GI/Enlighten/EnlightenModule.h"

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
EnlightenRuntimeManager* s_Manager = nullptr;

void GlobalIlluminationUpdate()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

void Nothing() {}

void RegisterHooks(ModuleCallbackLists& lists)
{
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&RegisterEnlightenModule);
    lists.cleanup.Register(&UnregisterEnlightenModule);
}

const ModuleHookRegistration s_Hooks(EngineModule::GlobalIllumination, &RegisterHooks);
} // namespace

EnlightenRuntimeManager* GetEnlightenRuntimeManager() { return s_Manager; }

void RegisterEnlightenModule()
{
    if (s_Manager == nullptr)
        s_Manager = new EnlightenRuntimeManager(GetProcessorCount());
    SetIEnlighten(s_Manager);
    GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate] = &GlobalIlluminationUpdate;
}

void UnregisterEnlightenModule()
{
    GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate] = nullptr;
    SetIEnlighten(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}
