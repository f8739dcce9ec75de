#pragma once
#include "PlatformLayer/UIKit/Input/UIView.h"

// The rendering view: it hands every touch the platform gives it to the engine.
class KestuView : public UIView
{
public:
    explicit KestuView(const CGRect& frame) : UIView(frame) {}
    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override;
};
