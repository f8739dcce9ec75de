/*
 * Carries display and life-cycle events to render plug-ins. The engine's surface and frame events
 * enter through three free functions, and AnsweringDelegate drops an event unless the application
 * has a render delegate that answers it. When that delegate is an array, Forward puts the same
 * question to each element and calls those that answer. Life-cycle notifications arrive by the
 * registration made in mainDisplayInited, which the destructor takes back.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Classes/KestuAppController.h"

RenderPluginDelegate::~RenderPluginDelegate()
{
    // Registration does not keep the delegate alive, so it has to end before the object does.
    ShellUnregisterLifeCycleListener(this);
}

void RenderPluginDelegate::mainDisplayInited(KestuDisplaySurfaceBase* surface)
{
    // Stored before registering, so a life-cycle method called from then on finds the surface
    // already set.
    mainDisplaySurface = surface;
    ShellRegisterLifeCycleListener(this);
}

bool RenderPluginArrayDelegate::respondsTo(ListenerMethod method) const
{
    // The answer does not depend on what the array holds. Registration covers just the methods
    // answered at that moment, so an element added later is still reached through Forward.
    switch (method)
    {
    case ListenerMethod::onBeforeMainDisplaySurfaceRecreate:
    case ListenerMethod::onAfterMainDisplaySurfaceRecreate:
    case ListenerMethod::onFrameResolved:
    case ListenerMethod::didBecomeActive:
    case ListenerMethod::willResignActive:
    case ListenerMethod::didEnterBackground:
    case ListenerMethod::willEnterForeground:
    case ListenerMethod::willTerminate: return true;
    default: return false;
    }
}

namespace
{
// Each element that answers the method gets the call, in array order; a
// copy, so that a call may change the array.
template <class Call>
void Forward(const std::vector<StrongRef<RenderPluginDelegate>>& delegates, ListenerMethod method, Call call)
{
    // The copy holds its own references: if A's call removes B from an array of A, B and C, B
    // stays alive and still gets this call. An element added meanwhile waits for the next one.
    const std::vector<StrongRef<RenderPluginDelegate>> copies = delegates;
    for (const StrongRef<RenderPluginDelegate>& delegate : copies)
    {
        // Asked right before the call, so an earlier element's work can still change a later one's
        // answer. Empty entries are skipped.
        if (delegate && delegate->respondsTo(method))
            call(*delegate);
    }
}

// Returns a borrowed pointer, or null when there is no controller, no delegate or no answer for
// the method.
RenderPluginDelegate* AnsweringDelegate(ListenerMethod method)
{
    KestuAppController* controller = GetAppController();
    RenderPluginDelegate* delegate = controller != nullptr ? controller->renderDelegate() : nullptr;
    return delegate != nullptr && delegate->respondsTo(method) ? delegate : nullptr;
}
} // namespace

void RenderPluginArrayDelegate::mainDisplayInited(KestuDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    // Required of every delegate: each element gets it.
    const std::vector<StrongRef<RenderPluginDelegate>> copies = delegateArray;
    // ListenerMethod has no value for this call, so it cannot go through Forward and is made
    // without asking.
    for (const StrongRef<RenderPluginDelegate>& delegate : copies)
    {
        if (delegate)
            delegate->mainDisplayInited(surface);
    }
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // Every element gets the same pointer, so each sees the changes of those before it and the
    // last write to a field stands.
    Forward(delegateArray, ListenerMethod::onBeforeMainDisplaySurfaceRecreate,
            [params](RenderPluginDelegate& delegate) { delegate.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    Forward(delegateArray, ListenerMethod::onAfterMainDisplaySurfaceRecreate,
            [](RenderPluginDelegate& delegate) { delegate.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    Forward(delegateArray, ListenerMethod::onFrameResolved, [](RenderPluginDelegate& delegate) { delegate.onFrameResolved(); });
}

void RenderPluginArrayDelegate::didBecomeActive(const NSNotification& note)
{
    Forward(delegateArray, ListenerMethod::didBecomeActive, [&note](RenderPluginDelegate& delegate) { delegate.didBecomeActive(note); });
}

void RenderPluginArrayDelegate::willResignActive(const NSNotification& note)
{
    Forward(delegateArray, ListenerMethod::willResignActive, [&note](RenderPluginDelegate& delegate) { delegate.willResignActive(note); });
}

void RenderPluginArrayDelegate::didEnterBackground(const NSNotification& note)
{
    Forward(delegateArray, ListenerMethod::didEnterBackground, [&note](RenderPluginDelegate& delegate) { delegate.didEnterBackground(note); });
}

void RenderPluginArrayDelegate::willEnterForeground(const NSNotification& note)
{
    Forward(delegateArray, ListenerMethod::willEnterForeground, [&note](RenderPluginDelegate& delegate) { delegate.willEnterForeground(note); });
}

void RenderPluginArrayDelegate::willTerminate(const NSNotification& note)
{
    Forward(delegateArray, ListenerMethod::willTerminate, [&note](RenderPluginDelegate& delegate) { delegate.willTerminate(note); });
}

void RenderDelegateBeforeSurfaceRecreate(RenderingSurfaceParams* params)
{
    // The caller makes the surface from these parameters afterwards, so what the delegate writes
    // takes effect.
    if (RenderPluginDelegate* delegate = AnsweringDelegate(ListenerMethod::onBeforeMainDisplaySurfaceRecreate))
        delegate->onBeforeMainDisplaySurfaceRecreate(params);
}

void RenderDelegateAfterSurfaceRecreate()
{
    if (RenderPluginDelegate* delegate = AnsweringDelegate(ListenerMethod::onAfterMainDisplaySurfaceRecreate))
        delegate->onAfterMainDisplaySurfaceRecreate();
}

void RenderDelegateFrameResolved()
{
    if (RenderPluginDelegate* delegate = AnsweringDelegate(ListenerMethod::onFrameResolved))
        delegate->onFrameResolved();
}
