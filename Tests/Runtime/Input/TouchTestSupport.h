#pragma once
#include "PlatformLayer/UIKit/Input/UITouchScreen.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

// A view that hands its touches to the engine, as the shell's views do.
class ForwardingView : public UIView
{
public:
    explicit ForwardingView(const CGRect& frame) : UIView(frame) {}
    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
};

// A 160 x 240 point main view on a 320 x 480 pixel screen, fresh touch
// state, an input manager and an empty GUI queue; everything put back after.
class TouchInputFixture
{
public:
    TouchInputFixture();
    ~TouchInputFixture();
    TouchInputFixture(const TouchInputFixture&) = delete;
    TouchInputFixture& operator=(const TouchInputFixture&) = delete;

    ScopedInputManager input;
    StrongRef<ForwardingView> mainView;
    UITouchScreen screen;

private:
    InputPlatformFacts m_SavedFacts;
};
