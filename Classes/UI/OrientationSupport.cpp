/*
 * Converts between interface orientations and rotation transforms in both directions.
 * TransformForOrientation gives each orientation its angle from portrait, and the tables answer
 * the reverse question, which orientation a measured turn leads to, so the two must agree.
 * OrientView applies such a transform to a view and adapts its bounds.
 */
#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "Classes/KestuAppController.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "PlatformLayer/UIKit/UIViewController.h"

namespace
{
constexpr const char kOrientationFile[] = "Classes/UI/OrientationSupport";
// 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Indexed by orientation - 1.
constexpr int32_t kAfterHalfTurn[4] = {2, 1, 4, 3};
// A turn by +90 runs 1 to 3 to 2 to 4 and back to 1, matching the angles in
// TransformForOrientation. The table below is its inverse.
constexpr int32_t kAfterQuarterTurn[4] = {3, 4, 2, 1};
constexpr int32_t kAfterQuarterTurnBack[4] = {4, 3, 1, 2};
} // namespace

int32_t ConvertToShellOrientation(int32_t orientation)
{
    return orientation >= 0 && orientation <= 4 ? orientation : 1;
}

CGAffineTransform TransformForOrientation(int32_t orientation)
{
    switch (orientation)
    {
    case 2: return CGAffineTransformMakeRotation(std::numbers::pi);
    case 3: return CGAffineTransformMakeRotation(std::numbers::pi / 2.0);
    case 4: return CGAffineTransformMakeRotation(-std::numbers::pi / 2.0);
    default: return CGAffineTransformIdentity;
    }
}

CGAffineTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    // From 3 to 4 this is -pi/2 followed by -pi/2, a half turn; equal orientations give the
    // identity.
    return CGAffineTransformConcat(CGAffineTransformInvert(TransformForOrientation(from)), TransformForOrientation(to));
}

int32_t OrientationAfterTransform(int32_t orientation, const CGAffineTransform& transform)
{
    // Single precision, as the platform measures the angle.
    const float radians = std::atan2(static_cast<float>(transform.b), static_cast<float>(transform.a));
    // Rounding absorbs the small error of sine and cosine, so a rotation by pi/2 measures exactly
    // 90.
    const long degrees = std::lround(static_cast<double>(radians) * kDegreesPerRadian);
    // Tested before the orientation's range, so an unknown orientation that is not turned comes
    // back without a message.
    if (degrees == 0)
        return orientation;
    if (degrees != 90 && degrees != -90 && degrees != 180 && degrees != -180)
    {
        NSAssertionHandler::handleFailure("OrientationAfterTransform", kOrientationFile, __LINE__,
                                          "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", static_cast<int>(degrees));
        return orientation;
    }
    const int32_t* table = degrees == 90 ? kAfterQuarterTurn : degrees == -90 ? kAfterQuarterTurnBack : kAfterHalfTurn;
    return table[orientation - 1];
}

void OrientView(UIViewController* controller, UIView* view, int32_t orientation)
{
    if (view == nullptr)
        return;
    const int32_t current = controller != nullptr ? ConvertToShellOrientation(controller->interfaceOrientation()) : 1;
    // From system 8.0 on the transform is relative to the controller's current orientation, before
    // that to portrait.
    const CGAffineTransform target =
        GetShellOSVersion().atLeast8 ? TransformBetweenOrientations(current, orientation) : TransformForOrientation(orientation);
    // Only the turn still missing changes the bounds. For 320 x 568 and a quarter turn (a 0, b 1,
    // c -1, d 0) they become 568 x 320; a repeated call finds no change and keeps them.
    const CGAffineTransform change = CGAffineTransformConcat(CGAffineTransformInvert(view->transform()), target);
    const CGSize size = view->bounds().size;
    view->setTransform(target);
    view->setBounds(CGRectMake(0.0, 0.0, std::fabs(size.width * change.a + size.height * change.c),
                               std::fabs(size.width * change.b + size.height * change.d)));
}
