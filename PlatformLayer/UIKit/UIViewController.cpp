#include "PlatformLayer/UIKit/UIViewController.h"

namespace
{
int s_RotationAttempts = 0;
}

void UIViewController::attemptRotationToDeviceOrientation() { ++s_RotationAttempts; }
int UIViewController::rotationAttemptCount() { return s_RotationAttempts; }
