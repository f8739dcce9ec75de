#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

struct VurdelMethod;

// The text of managed call stacks and exceptions as the engine's log shows
// them. The engine calls the four managed entry points by name; the frame
// formatter is reachable from C++ for the frames a caller already holds.
// Any thread: the only state is the project folder.
namespace KestuEngine
{
struct StackTraceUtility_t : VurdelObject
{
    struct Statics
    {
        VurdelString* projectFolder;  // "" until SetProjectFolder
    };
};

// One frame: the method (null for none), its source file (null without)
// and line.
struct StackFrameRecord
{
    const VurdelMethod* method;
    const char* file;
    int32_t line;
};

// One line per frame with a method that has a declaring type: namespace,
// class, method and parameter types, then the location unless the frame has
// no file or is one of the logging frames that never show one.
std::string FormatStackFrames(const StackFrameRecord* frames, size_t count);

void StackTraceUtility_SetProjectFolder(VurdelString* folder);
VurdelString* StackTraceUtility_ExtractStackTrace();
void StackTraceUtility_ExtractStringFromExceptionInternal(VurdelObject* exception, VurdelString** message, VurdelString** stackTrace);
VurdelString* StackTraceUtility_PostprocessStacktrace(VurdelString* oldString, bool stripEngineInternalInformation);
bool StackTraceUtility_IsSystemStacktraceType(VurdelObject* name);
}
