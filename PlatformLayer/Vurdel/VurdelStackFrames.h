#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelLimits.h"

struct VurdelMethod;

// The cheap per-thread record of translated frames that stack traces are
// made from: a translated method body opens a VurdelFrameScope first thing,
// and the scope closes on return and on unwinding alike.
struct VurdelFrameStack
{
    const VurdelMethod* frames[kVurdelMaxRecordedFrames];
    int32_t depth;  // may exceed the recorded frames; those are not named
};

extern constinit thread_local VurdelFrameStack t_VurdelFrames;

class VurdelFrameScope
{
public:
    explicit VurdelFrameScope(const VurdelMethod* method)
    {
        VurdelFrameStack& stack = t_VurdelFrames;
        if (stack.depth < kVurdelMaxRecordedFrames)
            stack.frames[stack.depth] = method;
        ++stack.depth;
    }
    ~VurdelFrameScope() { --t_VurdelFrames.depth; }
    VurdelFrameScope(const VurdelFrameScope&) = delete;
    VurdelFrameScope& operator=(const VurdelFrameScope&) = delete;
};
