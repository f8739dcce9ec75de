#pragma once
#include <vector>

#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Tests/Runtime/Graphics/Renderers/RenderNodePreparation.h"

// The sprite renderers' nodes, their transforms brought up to date first.
inline void PrepareSpriteNodes(RenderNodeQueue& queue, const std::vector<const BaseRenderer*>& renderers)
{
    GetRendererUpdateManagerPtr()->UpdateAll(GetRendererScenePtr());
    PrepareRenderNodes(queue, renderers, 0);
}
