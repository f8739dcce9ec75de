#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"

// The queue's nodes for the renderers (scene members) as a cull that sees
// them among the dynamic renderers prepares them. Shared by the renderer
// suites.
inline void PrepareRenderNodes(RenderNodeQueue& queue, const std::vector<const BaseRenderer*>& renderers, uint32_t flags)
{
    RendererScene& scene = GetRendererScene();
    std::vector<int32_t> indices;
    for (const BaseRenderer* renderer : renderers)
        indices.push_back(renderer->GetSceneHandle() - scene.GetStaticCount());
    RenderNodeSourceList lists[kCullingSourceCount];
    const SceneNode* listNodes[kCullingSourceCount] = {};
    lists[1] = RenderNodeSourceList{indices.data(), static_cast<int32_t>(indices.size()), 0};
    listNodes[1] = scene.GetDynamicNodes();
    RenderNodePrepareJob::Finish(RenderNodePrepareJob::Schedule(queue, lists, listNodes, nullptr, flags));
}
