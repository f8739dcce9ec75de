#pragma once
#include <cstdint>

#include "PlatformLayer/Foundation/CGGeometry.h"

class UIView;
class UIViewController;

// The orientation arithmetic of the shell on the platform's interface
// orientations (0 none, 1 portrait, 2 upside down, 3 landscape right, 4
// landscape left; supported masks use bit 1 << orientation). Main thread.

// The platform's value as the shell's: 0 to 4 stay, anything else is 1.
int32_t ConvertToShellOrientation(int32_t orientation);
// 2 turns by pi, 3 by pi/2, 4 by -pi/2; anything else is the identity.
CGAffineTransform TransformForOrientation(int32_t orientation);
// The inverse of from's transform followed by to's.
CGAffineTransform TransformBetweenOrientations(int32_t from, int32_t to);
// The orientation the transform turns the orientation into. The angle,
// rounded to whole degrees, must be 0, 90, -90 or 180 (an assertion
// otherwise); an orientation outside 1 to 4 prints "rotation unhandled: %d"
// and comes back unchanged.
int32_t OrientationAfterTransform(int32_t orientation, const CGAffineTransform& transform);
// Turns the view for the controller to the orientation, its bounds turned with it.
void OrientView(UIViewController* controller, UIView* view, int32_t orientation);
