/*
 * Gathers the start and clean-up hooks of the linked modules and runs them. Static
 * ModuleHookRegistration objects fill a table with one slot per module during static
 * initialisation; the first run function called then creates the shared record, plays the table
 * into it and runs the pending initialise callbacks. Both run functions pass through that one-time
 * step, so clean-up has its hooks even when initialisation never ran.
 */
#include "Runtime/Scripting/ModuleCallbackLists.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constexpr int32_t kModuleCount = static_cast<int32_t>(EngineModule::kCount);

// Filled by static initialisers: constant-initialised.
constinit RegisterModuleHooksFunction s_ModuleHooks[kModuleCount] = {};
ModuleCallbackLists* s_Lists = nullptr;

void FreeModuleCallbackLists(void*)
{
    KESTU_DELETE(s_Lists, kMemManager);
    // Null again, so that a later GetModuleCallbackLists makes a new record instead of returning
    // freed memory.
    s_Lists = nullptr;
}

// Only the clean-up: the record is made on first use.
const RegisterRuntimeInitializeAndCleanup s_ListsLifetime(nullptr, &FreeModuleCallbackLists);
}

ModuleHookRegistration::ModuleHookRegistration(EngineModule module, RegisterModuleHooksFunction registerHooks)
{
    // Indexed by module, so hooks run in enum order whatever order the static objects are
    // constructed in.
    s_ModuleHooks[static_cast<int32_t>(module)] = registerHooks;
}

ModuleCallbackLists& GetModuleCallbackLists()
{
    if (s_Lists == nullptr)
        s_Lists = KESTU_NEW(ModuleCallbackLists, kMemManager)();
    return *s_Lists;
}

void RegisterModuleHooks(ModuleCallbackLists& lists)
{
    for (RegisterModuleHooksFunction registerHooks : s_ModuleHooks)
    {
        // A module that registered nothing leaves its slot null.
        if (registerHooks != nullptr)
            registerHooks(lists);
    }
}

void ModuleCallbackLists::RunStartupOnce()
{
    if (done != 0)
        return;
    RegisterModuleHooks(*this);
    RunRuntimeInitializeCallbacks();
    afterRegistration.Invoke(this);
    done = 1;
}

void RunModuleInitializeCallbacks()
{
    ModuleCallbackLists& lists = GetModuleCallbackLists();
    lists.RunStartupOnce();
    lists.initialize.Invoke();
}

void RunModuleCleanupCallbacks()
{
    ModuleCallbackLists& lists = GetModuleCallbackLists();
    lists.RunStartupOnce();
    lists.cleanup.Invoke();
}
