#pragma once
#include "Classes/UI/KestuRenderingView.h"

// The rendering view: it hands every touch the platform gives it to the engine.
class KestuView : public KestuRenderingView
{
public:
    explicit KestuView(const CGRect& frame) : KestuRenderingView(frame) {}
    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override;
};
