#include "Tests/Runtime/Scripting/InternalCalls/TestBindings.h"

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/ScriptingStrings.h"

int32_t TransformBindingsForTests::get_childCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrThrow<TestCounter>(&self)->count;
}

void TransformBindingsForTests::INTERNAL_CALL_Scale(ScriptingObjectPtr self, int32_t* factor)
{
    TestCounter* counter = ScriptingObjectToNativeOrThrow<TestCounter>(&self);
    counter->count *= *ThrowIfNullWithNullText(factor);
}

void RaiseBindingsForTests::RaiseArgument(int32_t length)
{
    const std::string text(static_cast<size_t>(length), 'a');
    RaiseArgumentException("%s", text.c_str());
}

void RaiseBindingsForTests::RaiseKestu(ScriptingStringPtr text)
{
    RaiseKestuException("kestu: %s", ScriptingStringRefToString(&text).c_str());
}

int32_t UnregisteredBindingsForTests::Missing(int32_t value)
{
    return value;
}

#define ICALL_FAMILY TestInternalCalls
#define ICALL_FAMILY_FILE "Tests/Runtime/Scripting/InternalCalls/TestBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"

namespace
{
// Static initialisation, after the family's registration above and before
// the test environment starts the runtime.
const bool s_RegisteredBeforeRuntimeStart = [] {
    RegisterInternalCallList();
    return vurdel_thread_current() == nullptr;
}();
}

bool TestInternalCallsWereRegisteredBeforeRuntimeStart()
{
    return s_RegisteredBeforeRuntimeStart;
}
