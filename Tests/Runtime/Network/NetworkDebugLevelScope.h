#pragma once
#include "Runtime/Network/NetworkLogging.h"

// Sets the network debug level for the scope's lifetime, back to none after.
struct NetworkDebugLevelScope
{
    explicit NetworkDebugLevelScope(int level)
    {
        Level() = level;
        SetNetworkDebugLevelSource([] { return Level(); });
    }
    ~NetworkDebugLevelScope() { SetNetworkDebugLevelSource(nullptr); }
    NetworkDebugLevelScope(const NetworkDebugLevelScope&) = delete;
    NetworkDebugLevelScope& operator=(const NetworkDebugLevelScope&) = delete;

private:
    static int& Level()
    {
        static int level = 0;
        return level;
    }
};
