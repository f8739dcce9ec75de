#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"

int32_t TestRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillRequest& request)
{
    Record("fill");
    // More than one node tries the slots past its own, which the queue refuses.
    int32_t written = -1;
    for (int i = 0; i < m_NodesToWrite; ++i)
    {
        RenderNode* node = queue.GetNodeForWrite(request.nodeIndex + i);
        if (node == nullptr)
            break;
        node->renderer = request.renderer;
        node->lodFade = request.lodFade;
        node->layer = static_cast<int32_t>(m_Layer);
        written = request.nodeIndex;
    }
    return written;
}
