/*
 * Passes each touch phase on to the shell's input glue with its touch set and event unchanged; the
 * view keeps no touch state of its own.
 */
#include "Classes/Headless/KestuView.h"

#include "Runtime/Platform/ShellGlue/ShellInputGlue.h"

void KestuView::touchesBegan(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesBegan(touches, event); }
void KestuView::touchesMoved(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesMoved(touches, event); }
void KestuView::touchesEnded(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesEnded(touches, event); }
void KestuView::touchesCancelled(const UITouchSet& touches, const UIEvent& event) { ForwardTouchesCancelled(touches, event); }
