#pragma once
#include <cstdint>

class UITouchSet;
class UIEvent;
class UIView;

// What the shell's views hand the engine. Main thread.

// All four pass the changed touches and the event's full set to the touch
// processor; the phase travels in each touch.
void ForwardTouchesBegan(const UITouchSet& touches, const UIEvent& event);
void ForwardTouchesMoved(const UITouchSet& touches, const UIEvent& event);
void ForwardTouchesEnded(const UITouchSet& touches, const UIEvent& event);
void ForwardTouchesCancelled(const UITouchSet& touches, const UIEvent& event);
// Mode 0: the engine ignores the view's touches; 1: it takes them, measured
// in its main view; any other mode takes the view out of both lists.
void SetViewTouchHandling(UIView* view, int32_t mode);
