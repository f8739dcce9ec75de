#pragma once
#include <cstdint>

#include "Runtime/Core/Callbacks/CallbackArray.h"

// Hooks of the statically linked engine modules into the engine's start and
// end, without the engine core knowing the modules. Main thread.
struct ModuleCallbackLists
{
    CallbackArray<> initialize;        // list 0: run at engine initialisation
    CallbackArray<> unused;            // list 1: every module adds a hook that does nothing; never run
    CallbackArray<> cleanup;           // list 2: run at the player's clean-up
    CallbackArray<ModuleCallbackLists*> afterRegistration;  // list 3: run once by RunStartupOnce; nothing is placed in it
    uint8_t done = 0;                  // set once the start-up step has run

    // When not done: RegisterModuleHooks, the pending runtime initialise
    // callbacks, list 3; then done. Later calls do nothing.
    void RunStartupOnce();
};

// Created on first use (label Manager); freed by the runtime clean-up.
ModuleCallbackLists& GetModuleCallbackLists();

enum class EngineModule : int32_t
{
#define MODULE_HOOKS(Module) Module,
#include "Runtime/Scripting/ModuleHooks.inc"
#undef MODULE_HOOKS
    kCount
};

// A module's hook registration: appends one hook to list 1, one to list 0 and
// one to list 2. Registered by a static object in the module
// (ModuleHookRegistration), called in ModuleHooks.inc order.
using RegisterModuleHooksFunction = void (*)(ModuleCallbackLists& lists);

struct ModuleHookRegistration
{
    ModuleHookRegistration(EngineModule module, RegisterModuleHooksFunction registerHooks);
};

// Each linked module's registration once, in module order.
void RegisterModuleHooks(ModuleCallbackLists& lists);

// Engine initialisation: RunStartupOnce, then list 0. Player clean-up:
// RunStartupOnce (nothing the second time), then list 2.
void RunModuleInitializeCallbacks();
void RunModuleCleanupCallbacks();
