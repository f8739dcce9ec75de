#pragma once
#include "Runtime/Camera/Scene/CullingParameters.h"

// One camera's culling: its parameters and its visible lists (TempJobAlloc,
// freed with the record). Main thread; culling jobs write the lists until
// the cull's fence is done.
struct CullResults
{
    CullResults() = default;
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    SceneCullingParameters sceneCullParameters;
    CullingOutput output;
};
