#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Input/Touch/KestuTouch.h"

class UITouchSet;
class UIView;
struct CGPoint;

// The engine's touches: 128 slots follow the platform's touches between
// frames; once per frame they are settled into the snapshot scripts read, and
// the mouse is driven from them. Main thread only.

// From each of the views' four touch callbacks: the changed touches and all
// touches of the event.
void ProcessPlatformTouches(const UITouchSet& touches, const UITouchSet& allTouches);
// The frame start, after the motion samples: settles the slots into the
// snapshot, drives the mouse and polls the game controllers.
void UpdateTouchesForFrame();

// Frees every slot and empties the snapshot.
void ResetTouches();
// When graphics start and at the first frame: also restarts the frame
// counter and clears the last acceleration.
void ResetTouchInput();
// At engine clean-up.
void ShutdownTouchInput();
// Everything as at process start, the mouse simulation's memory of the last
// frame included; for runs that repeat the input in one process (tests).
void ResetTouchInputToProcessStart();

int32_t GetTouchCount();
// False when the index is not below the count.
bool GetTouch(int32_t index, KestuEngine::Touch& out);
// Snapshot touches down on the screen itself (not indirect), not finished.
int32_t CountActiveDirectTouches();

enum TouchViewKind : int32_t
{
    kTouchViewIgnored = 0,    // its touches are dropped
    kTouchViewMainSpace = 1,  // its touches are measured in the main view
};
// Any other kind only removes the view from both sets.
void SetTouchViewKind(UIView* view, int32_t kind);

// A point of the view in screen pixels, origin bottom-left.
Vector2f ViewPointToScreen(const CGPoint& point, const UIView* view);

bool IsMultipleTouchEnabled();
bool IsTouchPressureSupported();
// The capabilities are worked out once from the platform facts; tests that
// change the facts start over with this.
void ForgetTouchCapabilities();
