#include "Classes/Headless/KestuView.h"

#include "PlatformLayer/UIKit/Input/UITouch.h"
#include "Runtime/Input/Touch/TouchInput.h"

void KestuView::touchesBegan(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
void KestuView::touchesMoved(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
void KestuView::touchesEnded(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
void KestuView::touchesCancelled(const UITouchSet& touches, const UIEvent& event) { ProcessPlatformTouches(touches, event.allTouches()); }
