#pragma once
// The audio system's calls into a clip whose samples come from script: the
// kit's read and seek callbacks of such a clip hand their request to these,
// which run the managed AudioClip's reader or set-position method on the
// calling thread (the kit's mixer thread), attached to the scripting runtime
// for the call.
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// What the calls need, looked up once on the main thread (the class tables
// are rebuilt there and must not be read from the mixer thread).
struct ScriptSampleMethods
{
    ScriptingMethodPtr reader = nullptr;      // AudioClip.InvokePCMReaderCallback_Internal
    ScriptingMethodPtr setPosition = nullptr; // AudioClip.InvokePCMSetPositionCallback_Internal
    ScriptingClassPtr single = nullptr;       // System.Single, the reader array's elements
    ScriptingDomainPtr domain = nullptr;
};
// Main thread.
ScriptSampleMethods ResolveScriptSampleMethods();

// Fills byteCount bytes of floats at data from the clip's reader callback,
// through a new managed float array of byteCount / 4 elements. False, the
// data untouched, when the method is missing or the callback raised (the
// exception is logged). Any thread.
bool ReadSamplesFromScript(const ScriptSampleMethods& methods, ScriptingObjectPtr clip, float* data, uint32_t byteCount);
// Hands the new position to the clip's set-position callback; false when
// the method is missing or the callback raised. Any thread.
bool SetScriptSamplePosition(const ScriptSampleMethods& methods, ScriptingObjectPtr clip, int32_t position);
