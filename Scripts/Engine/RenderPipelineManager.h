#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"

// The managed hook through which the engine hands camera rendering to a
// scriptable render pipeline; the engine calls both entry points by name.
namespace KestuEngine
{
struct RenderPipelineManager_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* s_CurrentPipelineAsset;  // IScriptablePipelineAsset, or null
        VurdelObject* currentPipeline;         // IScriptablePipeline, or null
    };
};
// The native render context of one call.
struct ScriptableRenderContext_t
{
    void* m_Ptr;
};

void RenderPipelineManager_CleanupRenderPipeline();
void RenderPipelineManager_DoRenderLoop_Internal(VurdelObject* pipe, VurdelArray* cameras, void* loopPtr);
}
