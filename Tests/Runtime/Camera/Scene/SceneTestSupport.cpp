#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"

int TestRenderer::FillRenderNode(RenderNodeQueue&, const RendererWithFade&, int)
{
    return -1;
}
