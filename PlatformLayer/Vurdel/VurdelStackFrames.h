#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelLimits.h"

struct VurdelMethod;

// The cheap per-thread record of translated frames that stack traces are
// made from: a translated method body opens a VurdelFrameScope first thing,
// with its source file and line, and the scope closes on return and on
// unwinding alike.
struct VurdelFrameStack
{
    const VurdelMethod* frames[kVurdelMaxRecordedFrames];
    const char* files[kVurdelMaxRecordedFrames];  // the body's source file, null when unknown
    int32_t lines[kVurdelMaxRecordedFrames];      // the line that opened the frame
    int32_t depth;  // may exceed the recorded frames; those are not named
};

extern constinit thread_local VurdelFrameStack t_VurdelFrames;

class VurdelFrameScope
{
public:
    explicit VurdelFrameScope(const VurdelMethod* method, const char* file = nullptr, int32_t line = 0)
    {
        VurdelFrameStack& stack = t_VurdelFrames;
        if (stack.depth < kVurdelMaxRecordedFrames)
        {
            stack.frames[stack.depth] = method;
            stack.files[stack.depth] = file;
            stack.lines[stack.depth] = line;
        }
        ++stack.depth;
    }
    ~VurdelFrameScope() { --t_VurdelFrames.depth; }
    VurdelFrameScope(const VurdelFrameScope&) = delete;
    VurdelFrameScope& operator=(const VurdelFrameScope&) = delete;
};

namespace vurdel
{
// The source path from the project's top folder on ("Scripts/Engine/Mesh.cpp"),
// so that frames name their files the same in every checkout.
constexpr const char* ProjectSourcePath(const char* path)
{
    constexpr const char* kTopFolders[] = {"/Scripts/", "/Tests/", "/PlatformLayer/", "/Runtime/", "/Classes/", "/Tools/", "/bench/"};
    for (const char* at = path; *at != '\0'; ++at)
    {
        for (const char* folder : kTopFolders)
        {
            const char* a = at;
            const char* f = folder;
            while (*f != '\0' && *a == *f)
            {
                ++a;
                ++f;
            }
            if (*f == '\0')
                return at + 1;
        }
    }
    return path;
}
}
