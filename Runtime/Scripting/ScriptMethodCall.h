#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingLimits.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Kind codes of the arguments of a ScriptMethodCall.
enum ScriptArgumentKind : int32_t
{
    kScriptArgumentBoolean = 0,
    kScriptArgumentInt = 1,
    kScriptArgumentFloat = 2,
    kScriptArgumentString = 4,
    kScriptArgumentObject = 5,
    kScriptArgumentStruct = 6,
    kScriptArgumentArray = 7,
    kScriptArgumentEnum = 8,
    kScriptArgumentInt64 = 9,
    kScriptArgumentIntPtr = 10,
    kScriptArgumentByRef = 12,
};

// One call from native code into a managed method, built on the caller's
// stack: values live inside it, so it is never copied (CopyArguments copies
// what a second call needs). A managed exception never unwinds through it:
// it is caught, logged unless the log flag is cleared, and reported through
// the out-parameter. One thread at a time: the main thread or an attached one.
class ScriptMethodCall
{
public:
    ScriptMethodCall() { Reset(nullptr); }
    ScriptMethodCall(const ScriptMethodCall&) = delete;
    ScriptMethodCall& operator=(const ScriptMethodCall&) = delete;

    void InitStatic(ScriptingMethodPtr method);
    void InitWithTarget(ScriptingObjectPtr target, ScriptingMethodPtr method);
    // A value class's method run on the value at the address.
    void InitWithTargetReference(void* valueAddress, ScriptingMethodPtr method);
    // The method is found in the target's class with any parameter count.
    void InitByName(ScriptingObjectPtr target, const char* methodName);
    // The method stays null when the class or the method is missing.
    void InitStaticByNames(const char* assemblyName, const char* namespaze, const char* className, const char* methodName);
    void InitStaticInClass(ScriptingClassPtr klass, const char* methodName);

    void ClearArguments();

    // Each appends one argument; a thirteenth is refused with an assertion.
    void AddBool(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);
    // Makes a new managed string from UTF-8.
    void AddString(const char* text);
    void AddScriptingString(ScriptingStringPtr string);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* valueAddress);
    void AddArray(ScriptingArrayPtr array);
    // The method may write through the address.
    void AddByRef(void* variableAddress);

    int32_t GetArgumentCount() const { return m_ArgumentCount; }
    bool ArgumentCountMatches() const;
    // Drops surplus arguments from the end when the method declares fewer.
    void ClampArgumentCount();

    // The result (boxed for value types, null for none and after an
    // exception); *exception (never null) receives the exception or null.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    ScriptingObjectPtr InvokeAlias(ScriptingExceptionPtr* exception) { return Invoke(exception); }
    // True only when nothing was thrown and the boxed Boolean result is true.
    bool InvokeReturningBool(ScriptingExceptionPtr* exception);
    // The boxed int32 result; 0 after an exception.
    int32_t InvokeReturningInt(ScriptingExceptionPtr* exception);
    // Null, without calling, when the method's parameter count differs from
    // the argument count; exception may be null.
    ScriptingObjectPtr InvokeIfArgumentCountMatches(ScriptingExceptionPtr* exception);

    // Inline values are copied into the destination's own slots (a Boolean as
    // 1 when its byte is 1, else 0); references and addresses as they are.
    static void CopyArguments(ScriptMethodCall& destination, const ScriptMethodCall& source);
    static void ClearAndCopyArguments(ScriptMethodCall& destination, const ScriptMethodCall& source);
    // Nothing when both are the same record.
    static void AssignArguments(ScriptMethodCall& destination, const ScriptMethodCall& source);

    // The record's fields, in order; callers may set the target, the context
    // instance ID and the log flag directly.
    uint64_t m_ArgumentValues[kMaxScriptMethodCallArguments];
    void* m_Arguments[kMaxScriptMethodCallArguments];
    int32_t m_ArgumentKinds[kMaxScriptMethodCallArguments];
    int32_t m_ArgumentCount;
    ScriptingMethodPtr m_Method;
    ScriptingObjectPtr m_Target;
    void* m_ValueTarget;  // used when the target is null
    int32_t m_ContextInstanceID;
    uint8_t m_LogException;

private:
    void Reset(ScriptingMethodPtr method);
    bool HasRoom();
    void AddInline(int32_t kind, const void* value, size_t size);
    void AddPointer(int32_t kind, void* pointer);
};
