#pragma once
#include <cstdint>

#include "Classes/UI/KestuRenderingView.h"

// A subview that lays itself out again whenever the rendering view does
// (the on-screen keyboard's accessory views).
class KestuViewLayoutListener
{
public:
    virtual void onKestuUpdateViewLayout() = 0;

protected:
    ~KestuViewLayoutListener() = default;
};

// The rendering view: it reports its size and content orientation to the
// screen manager, keeps the rotation bookkeeping, re-creates the main
// display's surface when sizes or surface settings change, and hands every
// touch the platform gives it to the engine. Main thread.
class KestuView : public KestuRenderingView
{
public:
    // At one pixel a point.
    explicit KestuView(const CGRect& frame);
    KestuView(const CGRect& frame, double scale);
    // The main screen's bounds at its scale.
    static StrongRef<KestuView> initFromMainScreen();

    // The size in points: reported in pixels with the content orientation,
    // which the screen manager may correct to the size's shape.
    void onUpdateSurfaceSize(const CGSize& size);
    void layoutSubviews() override;
    void willRotateToOrientation(int32_t to, int32_t from);
    void didRotate();
    // Re-creates the surface when the bounds changed since it was made or
    // the wanted size, depth, samples or colour space differ from it.
    void recreateGLESSurfaceIfNeeded();
    // Both APIs despite the name; only once graphics are ready.
    void recreateGLESSurface();

    int32_t contentOrientation() const { return m_CurOrientation; }
    const CGSize& surfaceSize() const { return m_SurfaceSize; }
    bool isSurfaceRecreationPending() const { return m_RecreateView; }

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override;

private:
    void initImpl(const CGRect& frame, double scale);
    void setContentOrientation(int32_t orientation);

    CGSize m_SurfaceSize;
    int32_t m_CurOrientation = 0;
    bool m_RecreateView = false;
};
