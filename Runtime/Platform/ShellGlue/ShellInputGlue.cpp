/*
 * Hands touch events and a view's touch mode to the engine's touch input. The four touch entries
 * do the same work, so the processor is not told which of them was called.
 */
#include "Runtime/Platform/ShellGlue/ShellInputGlue.h"

#include "PlatformLayer/UIKit/Input/UITouch.h"
#include "Runtime/Input/Touch/TouchInput.h"

void ForwardTouchesBegan(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
void ForwardTouchesMoved(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
void ForwardTouchesEnded(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
void ForwardTouchesCancelled(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }

void SetViewTouchHandling(UIView* view, int32_t mode) { SetTouchViewKind(view, mode); }
