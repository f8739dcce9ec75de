#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The image "KestuEngine.dll" as the bridge tests need it: the scripting
// API's StackTraceUtility and AttributeHelperEngine, written here in their
// simplest form, and script classes whose bodies record what they receive.
// Built on first use (main thread), which also makes it the loaded image
// list and rebuilds the core module table.

struct ScriptPoint
{
    int32_t x;
    int32_t y;
};

// What Script.Record received.
struct RecordedArguments
{
    bool flag;
    int32_t number;
    float real;
    std::string text;
    ScriptingObjectPtr object;
    ScriptPoint point;
    ScriptingArrayPtr array;
    int32_t enumValue;
    int64_t wide;
    void* pointer;
};

// Switches and counters of the StackTraceUtility stand-in.
struct StackTraceUtilityState
{
    bool failExtractString = false;
    bool failPostprocess = false;
    bool failExtractStackTrace = false;
    int postprocessCalls = 0;
    int projectFolderCalls = 0;
    std::string projectFolder;
};

struct ScriptingTestClasses
{
    ScriptingImagePtr image;
    ScriptingClassPtr engineObject;  // KestuEngine.Object: its first field caches the native pointer
    ScriptingClassPtr script;        // KestuEngine.Tests.Script
    ScriptingClassPtr point;         // KestuEngine.Tests.Point
    ScriptingClassPtr base;          // KestuEngine.Tests.Base
    ScriptingClassPtr derived;       // KestuEngine.Tests.Derived : Base
    ScriptingClassPtr thrower;       // a class the attribute helper throws for
    ScriptingClassPtr dual;          // KestuEngine.Tests.Dual
    ScriptingClassPtr failingInit;   // an engine object class whose static constructor throws
    ScriptingClassPtr mode;          // an enum over Int64
    ScriptingClassPtr withMode;      // a class with a field of that enum
};

const ScriptingTestClasses& GetScriptingTestClasses();
RecordedArguments& GetRecordedArguments();
StackTraceUtilityState& GetStackTraceUtilityState();
// Calls of Script.Counted (any overload) so far.
int GetCountedCalls();
// The mode flags Script.LogFromScript logs with.
void SetScriptLogMode(uint32_t mode);
