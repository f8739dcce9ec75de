#pragma once
#include <cstdint>

struct JobGroup;

using JobFunc = void (*)(void* userData);
using JobForEachFunc = void (*)(void* userData, unsigned index);

// What a caller keeps to wait for scheduled work: the group and the version
// of the group's use (its tag at scheduling + 2). The empty fence is done.
struct JobFence
{
    JobGroup* group = nullptr;
    int32_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
};

// One slice of a parallel-for.
struct JobRange
{
    uint64_t start;
    uint64_t count;
    uint64_t jobCount;
};

// One job of a multi-job group.
struct JobDescription
{
    JobFunc function;
    void* userData;
};
