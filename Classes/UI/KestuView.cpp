/*
 * Turns changes of layout, rotation and settings into new surfaces for the main display. A layout
 * only reports the size and marks the surface as outdated; didRotate or
 * recreateGLESSurfaceIfNeeded acts on that mark later, and recreateGLESSurface clears it. A
 * rotation comes in two steps, first the content orientation and then the surface. Touches pass
 * directly to the engine's input code.
 */
#include "Classes/UI/KestuView.h"

#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/KestuAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Platform/ShellGlue/ShellBridges.h"
#include "Runtime/Platform/ShellGlue/ShellInputGlue.h"
#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"
#include "Runtime/Platform/ShellGlue/ShellSurfaceGlue.h"
#include "Runtime/PlayerLoop/PlayerPause.h"

namespace
{
// The surface settings the engine asks for now.
RenderingSurfaceParams WantedSurfaceParams()
{
    int32_t width = 0;
    int32_t height = 0;
    ShellWantedSurfaceSize(width, height);
    return RenderingSurfaceParams{GetSurfaceAntiAliasing(), width, height, IsLinearColorSpace() ? 1 : 0,
                                  GetDisableDepthAndStencilBuffers() ? 1 : 0, 0};
}

DisplayConnection* MainDisplay()
{
    KestuAppController* controller = GetAppController();
    return controller != nullptr ? controller->mainDisplay() : nullptr;
}
} // namespace

KestuView::KestuView(const CGRect& frame) : KestuRenderingView(frame)
{
    initImpl(frame, 1.0);
}

KestuView::KestuView(const CGRect& frame, double scale) : KestuRenderingView(frame)
{
    initImpl(frame, scale);
}

StrongRef<KestuView> KestuView::initFromMainScreen()
{
    const UIScreen& screen = *UIScreen::mainScreen();
    return MakeObject<KestuView>(screen.bounds(), screen.scale());
}

void KestuView::initImpl(const CGRect& frame, double scale)
{
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    // The scale must be set before the size is reported, since the report multiplies by it.
    setContentScaleFactor(scale);
    onUpdateSurfaceSize(frame.size);
}

void KestuView::setContentOrientation(int32_t orientation)
{
    m_CurOrientation = orientation;
    // The input code reads the main view's orientation through its facts.
    InputPlatformFacts& facts = GetInputPlatformFacts();
    // Any orientation is stored in the view, but only 1 to 4 reach the input code, and only from
    // the main view.
    if (facts.mainView == this && orientation >= 1 && orientation <= 4)
        facts.contentOrientation = orientation;
}

void KestuView::onUpdateSurfaceSize(const CGSize& size)
{
    m_SurfaceSize = size;
    const double scale = contentScaleFactor();
    // Fractions of a pixel are cut off: 100.4 points at scale 3 are 301.2, reported as 301.
    const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(size.width * scale));
    const int32_t height = static_cast<int32_t>(static_cast<uint32_t>(size.height * scale));
    setContentOrientation(ShellUpdateScreenFromView(width, height, m_CurOrientation));
}

void KestuView::layoutSubviews()
{
    const CGSize size = bounds().size;
    // Compared before onUpdateSurfaceSize overwrites the old size. The mark is only ever set here,
    // so returning to the earlier size before a re-creation does not take it back.
    if (size.width != m_SurfaceSize.width || size.height != m_SurfaceSize.height)
        m_RecreateView = true;
    onUpdateSurfaceSize(size);
    // Works on a copy, so a listener may add or remove subviews while it lays itself out.
    const std::vector<StrongRef<UIView>> children = subviews();
    for (const StrongRef<UIView>& child : children)
    {
        if (auto* listener = dynamic_cast<KestuViewLayoutListener*>(child.get()))
            listener->onKestuUpdateViewLayout();
    }
    UIView::layoutSubviews();
}

void KestuView::willRotateToOrientation(int32_t to, int32_t from)
{
    to = ConvertToShellOrientation(to);
    from = ConvertToShellOrientation(from);
    // With no earlier orientation the new one is taken directly. Otherwise the content is turned
    // by the same rotation as the interface, starting from its own orientation, which may differ
    // from the interface's.
    if (from == 0)
        setContentOrientation(to);
    else
        setContentOrientation(OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to)));
}

void KestuView::didRotate()
{
    // A half turn, such as portrait to upside down, leaves the size as it was, so the surface is
    // kept.
    if (!m_RecreateView)
        return;
    recreateGLESSurface();
    // One frame at the new size.
    if (GetShellFlags().engineStarted && !IsShellPaused())
        ShellRenderFrame();
}

void KestuView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = MainDisplay();
    const KestuDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    // A marked size or a missing surface skips the comparison and goes straight to re-creation.
    if (!m_RecreateView && surface != nullptr)
    {
        const RenderingSurfaceParams wanted = WantedSurfaceParams();
        // Without multisampling support the sample count is left out: a wanted 4 against a
        // surface's 1 would otherwise re-create the surface at every check.
        const bool sameSamples = !GetGlesRenderingFlags().msaaSupported || surface->sampleCount == wanted.sampleCount;
        if (static_cast<int32_t>(surface->renderWidth) == wanted.renderWidth && static_cast<int32_t>(surface->renderHeight) == wanted.renderHeight &&
            surface->noDepthBuffer == wanted.noDepthBuffer && sameSamples && surface->srgbOutput == wanted.sRGBOutput)
            return;
    }
    recreateGLESSurface();
}

void KestuView::recreateGLESSurface()
{
    DisplayConnection* main = MainDisplay();
    ShellFlags& flags = GetShellFlags();
    if (flags.graphicsReady && main != nullptr)
    {
        // Read afresh, then offered to the render delegate, whose changes go into recreateSurface.
        RenderingSurfaceParams params = WantedSurfaceParams();
        RenderDelegateBeforeSurfaceRecreate(&params);
        {
            // The buffers are made in the rendering context.
            const ShellDeviceOwnershipScope ownership;
            main->recreateSurface(params);
            // The engine must take over the new buffers before the frame below draws into them.
            if (const KestuDisplaySurfaceBase* surface = main->surface())
                AdoptMainDisplayBuffers(surface->renderColorBuffer, surface->renderDepthBuffer);
        }
        // Called once the ownership scope has closed, and before the refilling frame, so a plug-in
        // can renew what it derived from the old surface.
        RenderDelegateAfterSurfaceRecreate();
        if (flags.engineStarted)
        {
            // The frame refills the new buffers without showing a half-made picture.
            flags.skipPresent.store(true);
            if (!IsShellPaused())
                ShellRenderFrame();
            flags.skipPresent.store(false);
        }
    }
    // Cleared even when graphics were not ready and no surface was made.
    m_RecreateView = false;
}

// None of these four overrides calls the base class; the engine's input code alone gets the
// touches from here.
void KestuView::touchesBegan(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesBegan(touches, event); }
void KestuView::touchesMoved(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesMoved(touches, event); }
void KestuView::touchesEnded(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesEnded(touches, event); }
void KestuView::touchesCancelled(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesCancelled(touches, event); }
