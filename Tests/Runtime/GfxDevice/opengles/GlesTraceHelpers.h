#pragma once
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"

// The trace's calls as plain strings, whole or by name only, then cleared.
inline std::vector<std::string> TakeCalls(GlesCallTrace& trace)
{
    std::vector<std::string> calls;
    for (const core::string& call : trace.GetCalls())
        calls.emplace_back(call.c_str());
    trace.Clear();
    return calls;
}

inline std::vector<std::string> TakeCallNames(GlesCallTrace& trace)
{
    std::vector<std::string> names;
    for (const core::string& name : trace.GetCallNames())
        names.emplace_back(name.c_str());
    trace.Clear();
    return names;
}
