#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Two internal-call families of the tests: one registered, one whose names
// translated callers know but nothing registers.

struct TestCounter
{
    int32_t count;
};

namespace TransformBindingsForTests
{
int32_t get_childCount(ScriptingObjectPtr self);
void INTERNAL_CALL_Scale(ScriptingObjectPtr self, int32_t* factor);
}

namespace RaiseBindingsForTests
{
void RaiseArgument(int32_t length);
void RaiseKestu(ScriptingStringPtr text);
}

namespace UnregisteredBindingsForTests
{
int32_t Missing(int32_t value);
}

struct TestInternalCalls
{
    static constexpr const char* name = "Test";
    static constexpr size_t expectedCount = 4;
};

struct UnregisteredTestInternalCalls
{
    static constexpr const char* name = "UnregisteredTest";
    static constexpr size_t expectedCount = 1;
};

#define ICALL_FAMILY TestInternalCalls
#define ICALL_FAMILY_FILE "Tests/Runtime/Scripting/InternalCalls/TestBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"

#define ICALL_FAMILY UnregisteredTestInternalCalls
#define ICALL_FAMILY_FILE "Tests/Runtime/Scripting/InternalCalls/UnregisteredTestBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"

// The family was registered by a static initialiser, before the runtime started.
bool TestInternalCallsWereRegisteredBeforeRuntimeStart();
