#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

namespace KestuEngine::CloudWebService
{
// How batches are uploaded. The addresses are configuration: empty by
// default, so nothing is sent anywhere until an owner sets them.
struct DispatchConfig
{
    uint32_t formatKind = 1;           // 1 object form, 2 line form, for batches without a group key
    uint32_t maxEventsPerRequest = 1;  // 0: no limit
    uint32_t expirySeconds = 2592000;  // 30 days; 0: never
    uint32_t continuousRequestLimit = 20; // requests in a row; 0: no limit
    uint32_t continuousWaitSeconds = 60;  // the wait after the limit; 0: no limit
    core::string headerKey{"header"};
    core::string commonKey{"common"};
    core::string eventsKey{"events"};
    core::string objectFormUrl;
    core::string lineFormUrl;
    dynamic_array<uint32_t> retryIntervals{kMemDynamicArray};
};
} // namespace KestuEngine::CloudWebService
