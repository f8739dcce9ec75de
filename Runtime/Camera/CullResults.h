#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"

class BaseRenderer;
class RenderNodeQueue;
class Shader;
struct ShadowCullData;

// A visible renderer that someone must hear of: its game object handles
// "OnWillRenderObject", or its type has visibility callbacks. The node
// stays where it is while the cull lasts (the renderer scene is busy).
struct VisibleRendererEntry
{
    const SceneNode* node;
    uint32_t type;
    uint32_t flags;  // kVisibleRendererWillRender, kVisibleRendererTypeCallbacks
};
constexpr uint32_t kVisibleRendererWillRender = 1u << 0;
constexpr uint32_t kVisibleRendererTypeCallbacks = 1u << 1;

// One camera's cull, on the stack of whoever culls, for one render: the
// parameters and inputs, the visible lists of the five culling sources,
// the visible renderers per type, the level-of-detail data, the shadow
// record and the active lights. What jobs write is allocated (TempJobAlloc) before they start
// and read after their fence; destruction waits for the fences and frees
// it all. Main thread.
struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    SceneCullingParameters sceneCullParameters;
    CullingOutput output;
    JobFence cullingFence;
    JobFence sortFence;

    // The sorting jobs' output, compacted in visible-list order.
    VisibleRendererEntry* visibleEntries = nullptr;
    int32_t visibleEntryCount = 0;
    // Filled only for types with visibility callbacks.
    dynamic_array<BaseRenderer*> visibleRenderersByType[kRendererUpdateTypeCount];
    // One slot per level-of-detail manager.
    dynamic_array<LODDataSet> lodDataSets;
    // The camera values of a cull that needs lighting, which light culling
    // and the shadow code read; camera culling fills them in
    // ownedShadowCullInfo (TempJobAlloc, freed with the results).
    const CameraShadowCullInfo* shadowCullInfo = nullptr;
    CameraShadowCullInfo* ownedShadowCullInfo = nullptr;
    // Made by the shadow code when the cull needs lighting (see
    // ShadowCullingHooks): fade values, cascade inputs, caster culling.
    ShadowCullData* shadowCullData = nullptr;
    // The camera's lights: the directional part is there when the cull
    // returns, the local part once lightCullingFence is done.
    ActiveLights activeLights;
    JobFence lightCullingFence;

    // The render nodes of the visible renderers, made by the first render of
    // these results (GetRenderNodeQueue makes the empty queue) and freed with
    // them.
    RenderNodeQueue* renderNodeQueue = nullptr;
    RenderNodeQueue& GetRenderNodeQueue();

    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    // Set by a complete cull; rendering needs it.
    bool isCulled = false;
};
