#pragma once
#include <cstdint>

#include "Runtime/Core/Callbacks/CallbackLimits.h"

// Deferred set-up and tear-down of engine units: static initialisers register
// here, RuntimeInitialize runs the initialise functions in ascending order and
// RuntimeCleanup runs the clean-up functions in reverse. Main thread only.
class RuntimeInitializeAndCleanupRegistry
{
public:
    using CallbackFunction = void (*)(void* userData);

    constexpr RuntimeInitializeAndCleanupRegistry() = default;

    // The registration past the limit is reported and ends the process with status -1.
    void Register(CallbackFunction initialize, CallbackFunction cleanup, int32_t order, void* userData);
    // Sorts by order on every run; each initialise function runs at most once.
    void RunInitialize();
    void RunCleanup();
    int32_t GetCount() const { return m_Count; }

    // The process-wide registry.
    static RuntimeInitializeAndCleanupRegistry& Get();

private:
    struct Entry
    {
        int32_t order = 0;
        void* userData = nullptr;
        CallbackFunction initialize = nullptr;
        CallbackFunction cleanup = nullptr;
        bool done = false;
    };

    int32_t m_Count = 0;
    Entry m_Entries[kMaxRuntimeInitializeAndCleanup] = {};
};

// For use as a static object: registers with the process-wide registry.
class RegisterRuntimeInitializeAndCleanup
{
public:
    using CallbackFunction = RuntimeInitializeAndCleanupRegistry::CallbackFunction;

    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int32_t order = 0, void* userData = nullptr)
    {
        Register(initialize, cleanup, order, userData);
    }

    static void Register(CallbackFunction initialize, CallbackFunction cleanup, int32_t order, void* userData)
    {
        RuntimeInitializeAndCleanupRegistry::Get().Register(initialize, cleanup, order, userData);
    }
};

inline void RunRuntimeInitializeCallbacks() { RuntimeInitializeAndCleanupRegistry::Get().RunInitialize(); }
inline void RunRuntimeCleanupCallbacks() { RuntimeInitializeAndCleanupRegistry::Get().RunCleanup(); }
