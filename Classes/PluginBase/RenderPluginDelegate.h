#pragma once
#include <vector>

#include "Classes/PluginBase/LifeCycleListener.h"

struct KestuDisplaySurfaceBase;
struct RenderingSurfaceParams;

// A render plug-in's delegate: told of the main display's surface once
// graphics are ready (and then of the life cycle), around every re-creation
// of that surface (the parameters may be changed) and after each frame is
// resolved (on the thread that executes the graphics device). The base
// stores the surface and answers none of the optional methods.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Stores the surface, then listens to the life cycle.
    virtual void mainDisplayInited(KestuDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}

    KestuDisplaySurfaceBase* mainDisplaySurface = nullptr;  // not owned

protected:
    ~RenderPluginDelegate() override;
};

// Fans every call out to the delegates of its array that answer it, in
// array order. It answers all optional calls but didFinishLaunching, so its
// life-cycle registration never covers the launch.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    std::vector<StrongRef<RenderPluginDelegate>> delegateArray;

    bool respondsTo(ListenerMethod method) const override;
    void mainDisplayInited(KestuDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const NSNotification& notification) override;
    void willResignActive(const NSNotification& notification) override;
    void didEnterBackground(const NSNotification& notification) override;
    void willEnterForeground(const NSNotification& notification) override;
    void willTerminate(const NSNotification& notification) override;
};

// The application delegate's render delegate, when there is one and it
// answers the call; nothing otherwise. The frame-resolved call runs on the
// thread that executes the graphics device.
void RenderDelegateBeforeSurfaceRecreate(RenderingSurfaceParams* params);
void RenderDelegateAfterSurfaceRecreate();
void RenderDelegateFrameResolved();
