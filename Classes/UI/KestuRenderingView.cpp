/*
 * Remembers the rendering API and picks the matching layer for views; InitializeForAPI must run
 * before a view's layer is made.
 */
#include "Classes/UI/KestuRenderingView.h"

#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"

namespace
{
int32_t s_LayerAPI = 0;
} // namespace

void KestuRenderingView::InitializeForAPI(int32_t api)
{
    s_LayerAPI = api;
}

StrongRef<CALayer> KestuRenderingView::makeLayer() const
{
    if (s_LayerAPI == apiOpenGLES2 || s_LayerAPI == apiOpenGLES3)
        return StrongRef<CALayer>::Adopt(new CAEAGLLayer());
    return UIView::makeLayer();
}
