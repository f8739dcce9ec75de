#pragma once
#include <algorithm>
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

// How many of the calls (whole or names) are calls of the function.
inline size_t CountCallsNamed(const std::vector<std::string>& calls, const std::string& name)
{
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call == name || call.rfind(name + "(", 0) == 0;
    }));
}

// Whether a call starts with the text.
inline bool HasCallStartingWith(const std::vector<std::string>& calls, const std::string& prefix)
{
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}
