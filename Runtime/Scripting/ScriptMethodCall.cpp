/*
 * Packs native values into an argument array and calls a managed method with it. An Init function
 * sets the method and target and drops earlier arguments, the Add functions append in parameter
 * order, and an Invoke variant makes the call. Fields set directly, such as the log flag, must be
 * set after Init, which resets them. Small values live in the record's own 8-byte slots with
 * m_Arguments pointing at them, while references and addresses go into m_Arguments themselves.
 */
#include "Runtime/Scripting/ScriptMethodCall.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Tells which kinds keep their value in m_ArgumentValues. CopyArguments depends on it: a new kind
// added through AddInline must be listed here, or a copied call would go on pointing into the
// source record.
bool IsInlineKind(int32_t kind)
{
    switch (kind)
    {
        case kScriptArgumentBoolean:
        case kScriptArgumentInt:
        case kScriptArgumentFloat:
        case kScriptArgumentEnum:
        case kScriptArgumentInt64:
        case kScriptArgumentIntPtr:
            return true;
        default:
            return false;
    }
}
}

void ScriptMethodCall::Reset(ScriptingMethodPtr method)
{
    ClearArguments();
    m_Method = method;
    m_Target = nullptr;
    m_ValueTarget = nullptr;
    m_ContextInstanceID = 0;
    m_LogException = 1;
}

void ScriptMethodCall::ClearArguments()
{
    // Values and kinds may stay stale, as only those below the count are used. The pointers are
    // nulled because Invoke hands over the array without a count, so an entry that was not filled
    // must read as null.
    for (void*& argument : m_Arguments)
        argument = nullptr;
    m_ArgumentCount = 0;
}

void ScriptMethodCall::InitStatic(ScriptingMethodPtr method)
{
    Reset(method);
}

void ScriptMethodCall::InitWithTarget(ScriptingObjectPtr target, ScriptingMethodPtr method)
{
    Reset(method);
    m_Target = target;
}

void ScriptMethodCall::InitWithTargetReference(void* valueAddress, ScriptingMethodPtr method)
{
    Reset(method);
    m_ValueTarget = valueAddress;
}

void ScriptMethodCall::InitByName(ScriptingObjectPtr target, const char* methodName)
{
    // The -1 accepts any parameter count, so a mismatch shows only when ArgumentCountMatches is
    // asked.
    Reset(ScriptingFindMethod(ScriptingObjectGetClass(target), methodName, -1));
    m_Target = target;
}

void ScriptMethodCall::InitStaticByNames(const char* assemblyName, const char* namespaze, const char* className, const char* methodName)
{
    Reset(ScriptingFindMethod(GetScriptingClass(assemblyName, namespaze, className), methodName, -1));
}

void ScriptMethodCall::InitStaticInClass(ScriptingClassPtr klass, const char* methodName)
{
    Reset(ScriptingFindMethod(klass, methodName, -1));
}

bool ScriptMethodCall::HasRoom()
{
    // At a count of 11 the last slot is still free; at 12 the new argument is dropped and the
    // earlier ones stay.
    if (m_ArgumentCount < kMaxScriptMethodCallArguments)
        return true;
    AssertString("a call into script code takes at most 12 arguments");
    return false;
}

void ScriptMethodCall::AddInline(int32_t kind, const void* value, size_t size)
{
    if (!HasRoom())
        return;
    const int32_t index = m_ArgumentCount++;
    // The value may be narrower than its slot: a Boolean fills one byte, an int four. Zeroing
    // first gives the other bytes a known value, since CopyArguments reads all eight.
    m_ArgumentValues[index] = 0;
    std::memcpy(&m_ArgumentValues[index], value, size);
    // Points into this record, so it is valid only as long as the record lives.
    m_Arguments[index] = &m_ArgumentValues[index];
    m_ArgumentKinds[index] = kind;
}

void ScriptMethodCall::AddPointer(int32_t kind, void* pointer)
{
    if (!HasRoom())
        return;
    const int32_t index = m_ArgumentCount++;
    m_Arguments[index] = pointer;
    m_ArgumentKinds[index] = kind;
}

void ScriptMethodCall::AddBool(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    AddInline(kScriptArgumentBoolean, &byte, sizeof(byte));
}

void ScriptMethodCall::AddInt(int32_t value) { AddInline(kScriptArgumentInt, &value, sizeof(value)); }
void ScriptMethodCall::AddFloat(float value) { AddInline(kScriptArgumentFloat, &value, sizeof(value)); }
void ScriptMethodCall::AddEnum(int32_t value) { AddInline(kScriptArgumentEnum, &value, sizeof(value)); }
void ScriptMethodCall::AddInt64(int64_t value) { AddInline(kScriptArgumentInt64, &value, sizeof(value)); }
void ScriptMethodCall::AddIntPtr(void* value) { AddInline(kScriptArgumentIntPtr, &value, sizeof(value)); }
// The string is made before the room check, so a refused argument still creates one.
void ScriptMethodCall::AddString(const char* text) { AddPointer(kScriptArgumentString, ScriptingStringNew(text)); }
void ScriptMethodCall::AddScriptingString(ScriptingStringPtr string) { AddPointer(kScriptArgumentString, string); }
void ScriptMethodCall::AddObject(ScriptingObjectPtr object) { AddPointer(kScriptArgumentObject, object); }
// Keeps the address, not a copy: the value must outlive the call, and changes made before Invoke
// are seen by the method.
void ScriptMethodCall::AddStruct(void* valueAddress) { AddPointer(kScriptArgumentStruct, valueAddress); }
void ScriptMethodCall::AddArray(ScriptingArrayPtr array) { AddPointer(kScriptArgumentArray, array); }
void ScriptMethodCall::AddByRef(void* variableAddress) { AddPointer(kScriptArgumentByRef, variableAddress); }

bool ScriptMethodCall::ArgumentCountMatches() const
{
    return ScriptingMethodGetParamCount(m_Method) == m_ArgumentCount;
}

void ScriptMethodCall::ClampArgumentCount()
{
    const int32_t declared = ScriptingMethodGetParamCount(m_Method);
    // With 2 declared and 3 added the count becomes 2. With 3 declared and 2 added nothing
    // changes, so the counts still differ.
    if (declared < m_ArgumentCount)
        m_ArgumentCount = declared;
}

ScriptingObjectPtr ScriptMethodCall::Invoke(ScriptingExceptionPtr* exception)
{
    // Takes the place of a null out-parameter, so the code below can test for an exception in one
    // way.
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    *exception = nullptr;
    // The object target wins over the value address; a static call leaves both null.
    void* object = m_Target != nullptr ? static_cast<void*>(m_Target) : m_ValueTarget;
    ScriptingObjectPtr result = ScriptingMethodInvoke(m_Method, object, m_Arguments, exception);
    if (*exception != nullptr)
    {
        if (m_LogException != 0)
            LogScriptingException(*exception, m_ContextInstanceID, nullptr);
        // Null whatever the invoke returned, so the typed variants treat an exception as having no
        // result.
        return nullptr;
    }
    return result;
}

bool ScriptMethodCall::InvokeReturningBool(ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr result = Invoke(exception);
    // The null test comes first, as there is nothing to unbox then. One byte is read, so the
    // method must return a Boolean.
    return result != nullptr && *static_cast<const uint8_t*>(ScriptingObjectUnbox(result)) != 0;
}

int32_t ScriptMethodCall::InvokeReturningInt(ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr result = Invoke(exception);
    if (result == nullptr)
        return 0;
    int32_t value;
    // Copies four bytes without converting, so the method must return a 32-bit value.
    std::memcpy(&value, ScriptingObjectUnbox(result), sizeof(value));
    return value;
}

ScriptingObjectPtr ScriptMethodCall::InvokeIfArgumentCountMatches(ScriptingExceptionPtr* exception)
{
    // Invoke would clear this too, but a mismatch returns before reaching it and would leave the
    // caller an old exception.
    if (exception != nullptr)
        *exception = nullptr;
    if (!ArgumentCountMatches())
        return nullptr;
    return Invoke(exception);
}

// Copies arguments only; method, target and log flag stay the destination's own. Entries past the
// source's count are not touched here.
void ScriptMethodCall::CopyArguments(ScriptMethodCall& destination, const ScriptMethodCall& source)
{
    for (int32_t i = 0; i < source.m_ArgumentCount; ++i)
    {
        const int32_t kind = source.m_ArgumentKinds[i];
        destination.m_ArgumentKinds[i] = kind;
        if (!IsInlineKind(kind))
        {
            destination.m_Arguments[i] = source.m_Arguments[i];
            continue;
        }
        // Just one byte is read for a Boolean, and a byte of 2 is copied as 0. The other inline
        // kinds take the whole slot.
        if (kind == kScriptArgumentBoolean)
            destination.m_ArgumentValues[i] = *static_cast<const uint8_t*>(source.m_Arguments[i]) == 1 ? 1 : 0;
        else
            destination.m_ArgumentValues[i] = *static_cast<const uint64_t*>(source.m_Arguments[i]);
        // Redirected to the destination's slot, so the copy does not depend on the source's
        // lifetime.
        destination.m_Arguments[i] = &destination.m_ArgumentValues[i];
    }
    destination.m_ArgumentCount = source.m_ArgumentCount;
}

void ScriptMethodCall::ClearAndCopyArguments(ScriptMethodCall& destination, const ScriptMethodCall& source)
{
    // With 5 old arguments and 2 new ones, this leaves entries 2 to 4 null. The records must
    // differ, or the source would be emptied before it is copied; AssignArguments checks that.
    destination.ClearArguments();
    CopyArguments(destination, source);
}

void ScriptMethodCall::AssignArguments(ScriptMethodCall& destination, const ScriptMethodCall& source)
{
    if (&destination != &source)
        ClearAndCopyArguments(destination, source);
}
