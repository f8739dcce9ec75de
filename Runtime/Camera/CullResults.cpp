#include "Runtime/Camera/CullResults.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"

CullResults::CullResults() : lodDataSets(kMemTempJobAlloc)
{
    for (dynamic_array<BaseRenderer*>& list : visibleRenderersByType)
        list.set_memory_label(kMemTempJobAlloc);
}

// Nothing here may throw or call scripts: a scripted pipeline's context
// destroys the results it owns on its way out.
CullResults::~CullResults()
{
    SyncFence(cullingFence);
    SyncFence(sortFence);
    SyncFence(lightCullingFence);
    if (renderNodeQueue != nullptr)
    {
        renderNodeQueue->Cleanup();
        KESTU_DELETE(renderNodeQueue, kMemTempJobAlloc);
        renderNodeQueue = nullptr;
    }
    // The caster culling jobs read the lights and the visible lists.
    if (shadowCullData != nullptr && GetShadowCullingHooks().releaseShadowCullData != nullptr)
        GetShadowCullingHooks().releaseShadowCullData(*this);
    shadowCullData = nullptr;
    shadowCullInfo = nullptr;
    if (ownedShadowCullInfo != nullptr)
        KESTU_DELETE(ownedShadowCullInfo, kMemTempJobAlloc);
    activeLights.Clear();
    FreeCullingOutput(output);
    if (visibleEntries != nullptr)
        FreeWithLabel(visibleEntries, kMemTempJobAlloc);
}

RenderNodeQueue& CullResults::GetRenderNodeQueue()
{
    if (renderNodeQueue == nullptr)
        renderNodeQueue = KESTU_NEW(RenderNodeQueue, kMemTempJobAlloc)(kMemTempJobAlloc);
    return *renderNodeQueue;
}

ShadowCullingHooks& GetShadowCullingHooks()
{
    static ShadowCullingHooks hooks;
    return hooks;
}
