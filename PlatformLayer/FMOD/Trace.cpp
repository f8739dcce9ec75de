// The call trace and fault injection. Off, they cost one atomic load per call.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD
{
namespace
{
struct Fault
{
    std::string name;
    FMOD_RESULT code;
    int skip;   // calls still to let through
    int repeat; // calls to fail after those; -1 every one
};

struct TraceState
{
    std::mutex mutex;
    std::deque<std::string> entries;
    std::vector<Fault> faults;
};

TraceState& TraceGlobals()
{
    static TraceState state;
    return state;
}

std::atomic<bool> g_Tracing{false};
std::atomic<bool> g_FaultsArmed{false};
} // namespace

void Kestu_SetTraceEnabled(bool enabled) { g_Tracing.store(enabled, std::memory_order_release); }

void Kestu_ClearTrace()
{
    TraceState& state = TraceGlobals();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.entries.clear();
}

int Kestu_GetTraceCount()
{
    TraceState& state = TraceGlobals();
    std::lock_guard<std::mutex> guard(state.mutex);
    return static_cast<int>(state.entries.size());
}

const char* Kestu_GetTraceEntry(int index)
{
    TraceState& state = TraceGlobals();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (index < 0 || index >= static_cast<int>(state.entries.size()))
        return nullptr;
    return state.entries[static_cast<size_t>(index)].c_str();
}

void Kestu_InjectFault(const char* callName, FMOD_RESULT code, int nth, int repeat)
{
    if (callName == nullptr || nth < 1 || repeat == 0)
        return;
    TraceState& state = TraceGlobals();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.faults.push_back(Fault{callName, code, nth - 1, repeat});
    g_FaultsArmed.store(true, std::memory_order_release);
}

void Kestu_ClearFaults()
{
    TraceState& state = TraceGlobals();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.faults.clear();
    g_FaultsArmed.store(false, std::memory_order_release);
}

namespace Kit
{
FMOD_RESULT EnterCall(const char* name, const char* format, ...)
{
    const bool tracing = g_Tracing.load(std::memory_order_acquire);
    const bool faults = g_FaultsArmed.load(std::memory_order_acquire);
    if (!tracing && !faults)
        return FMOD_OK;
    TraceState& state = TraceGlobals();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (tracing)
    {
        char arguments[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(arguments, sizeof(arguments), format, args);
        va_end(args);
        if (state.entries.size() >= static_cast<size_t>(kMaxTraceEntries))
            state.entries.pop_front();
        state.entries.push_back(std::string(name) + "(" + arguments + ")");
    }
    for (size_t i = 0; i < state.faults.size(); ++i)
    {
        Fault& fault = state.faults[i];
        if (fault.name != name)
            continue;
        if (fault.skip > 0)
        {
            --fault.skip;
            continue;
        }
        const FMOD_RESULT code = fault.code;
        if (fault.repeat > 0 && --fault.repeat == 0)
            state.faults.erase(state.faults.begin() + static_cast<long>(i));
        if (state.faults.empty())
            g_FaultsArmed.store(false, std::memory_order_release);
        return code;
    }
    return FMOD_OK;
}
} // namespace Kit
} // namespace FMOD
