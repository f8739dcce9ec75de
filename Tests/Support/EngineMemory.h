#pragma once
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"

// Sets the process-wide memory manager up as the player does, so that engine
// threads of the suite get their own temporary stacks. Register it once per
// test binary: ::testing::AddGlobalTestEnvironment(new EngineMemoryEnvironment).
// There is no tear-down: the allocators stay until the process ends.
class EngineMemoryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();
    }
};
