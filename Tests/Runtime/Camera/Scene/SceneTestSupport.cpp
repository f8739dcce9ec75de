#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"

int TestRenderer::FillRenderNode(RenderNodeQueue& queue, const RendererWithFade& renderer, int writeIndex)
{
    Record("fill");
    int last = -1;
    for (int i = 0; i < m_NodesToWrite; ++i)
    {
        RenderNode* node = queue.GetNodeForWrite(writeIndex + i);
        if (node == nullptr)
            break;
        node->renderer = renderer.renderer;
        node->lodFade = renderer.lodFade;
        node->layer = m_Layer;
        last = writeIndex + i;
    }
    return last;
}
