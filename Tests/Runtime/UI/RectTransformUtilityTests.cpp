/*
 * Checks how screen points are tested against a rect transform and how points and rectangles snap
 * to pixels. Each test builds a canvas on the 800 x 600 screen of CanvasTest and hangs a 100 x 100
 * element under it. Hit tests run without a camera for the overlay canvas and with one for the
 * world canvas, while the snapping tests vary the pixel-perfect flag, the scale factor and the
 * render mode.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Tests/Runtime/UI/UITestSupport.h"

using namespace UI;

namespace
{
class RectUtility : public CanvasTest
{
protected:
    // A 100 x 100 element centred on the overlay canvas's origin.
    RectTransform& MakeElement(Canvas& canvas)
    {
        GameObject& element = MakeObject("Element", &canvas.GetGameObject(), {});
        RectTransform& rect = *element.QueryComponent<RectTransform>();
        rect.SetSizeDelta(Vector2f(100, 100));
        return rect;
    }
    // The camera is placed through the rect transform that MakeObject gives every object, so
    // position and rotation are set there and not on the camera.
    Camera& MakeCamera(const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject& gameObject = MakeObject("Camera", nullptr, {"Camera"});
        RectOf(*gameObject.QueryComponent<RectTransform>()).SetPosition(position);
        gameObject.QueryComponent<RectTransform>()->SetRotation(rotation);
        return *gameObject.QueryComponent<Camera>();
    }
};

TEST_F(RectUtility, APointOnAnOverlayRectanglesEdgeIsInside)
{
    Canvas& canvas = MakeCanvas("Canvas");
    Manager().SizeRootCanvases();
    RectTransform& rect = MakeElement(canvas);
    // The element spans 350..450 x 250..350 on the screen.
    EXPECT_TRUE(RectangleContainsScreenPoint(&rect, Vector2f(350, 300), nullptr));
    EXPECT_TRUE(RectangleContainsScreenPoint(&rect, Vector2f(400, 300), nullptr));
    EXPECT_TRUE(RectangleContainsScreenPoint(&rect, Vector2f(450, 350), nullptr));
    // One pixel past the right edge is outside, although 450 itself still counts. A null rectangle
    // contains nothing.
    EXPECT_FALSE(RectangleContainsScreenPoint(&rect, Vector2f(451, 300), nullptr));
    EXPECT_FALSE(RectangleContainsScreenPoint(nullptr, Vector2f(400, 300), nullptr));
}

TEST_F(RectUtility, CameraRaysHitTheRectangleUnlessParallelToIt)
{
    Canvas& canvas = MakeCanvas("Canvas", nullptr, kRenderModeWorld);
    RectTransform& rect = MakeElement(canvas);
    // From z = -10 the unrotated camera looks along +z, and (400, 300) is the middle of the
    // screen, so the ray meets the element at its centre.
    Camera& facing = MakeCamera(Vector3f(0, 0, -10), Quaternionf::identity);
    EXPECT_TRUE(RectangleContainsScreenPoint(&rect, Vector2f(400, 300), &facing));
    Quaternionf sideways;
    LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), sideways);
    // Looking along +x, the central ray runs parallel to the element's plane and never crosses it,
    // which has to give false.
    Camera& parallel = MakeCamera(Vector3f(-100, 0, 0), sideways);
    EXPECT_FALSE(RectangleContainsScreenPoint(&rect, Vector2f(400, 300), &parallel));
}

TEST_F(RectUtility, WithoutPixelPerfectTheInputIsReturned)
{
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& rect = MakeElement(canvas);
    const Vector2f point(10.3f, 4.7f);
    EXPECT_EQ(PixelAdjustPoint(point, &rect, &canvas), point);
    EXPECT_EQ(PixelAdjustPoint(point, &rect, nullptr), point);
    const Rectf adjusted = PixelAdjustRect(&rect, &canvas);
    EXPECT_EQ(adjusted.width, 100.0f);
    // A width of 100 about a central pivot starts at -50. The null rectangle below gives an empty
    // result.
    EXPECT_EQ(adjusted.x, -50.0f);
    const Rectf none = PixelAdjustRect(nullptr, &canvas);
    EXPECT_EQ(none.width, 0.0f);
}

TEST_F(RectUtility, ScaleFactorTwoSnapsToHalfUnits)
{
    Canvas& canvas = MakeCanvas("Canvas");
    canvas.SetPixelPerfectField(true);
    canvas.SetScaleFactor(2.0f);
    Manager().SizeRootCanvases();
    RectTransform& rect = MakeElement(canvas);
    const Rectf reference = RectOf(canvas).GetRect();
    // Offsets are taken from the canvas's corner. At scale 2, 10.3 units are 20.6 pixels, which
    // round to 21 and come back as 10.5; 3.1 units are 6.2 pixels, which round to 6 and come back
    // as 3.0.
    const Vector2f snapped = PixelAdjustPoint(Vector2f(reference.x + 10.3f, reference.y + 3.1f), &rect, &canvas);
    EXPECT_NEAR(snapped.x, reference.x + 10.5f, 1e-4f);
    EXPECT_NEAR(snapped.y, reference.y + 3.0f, 1e-4f);
    // A World canvas never snaps.
    canvas.SetRenderMode(kRenderModeWorld);
    // The pixel-perfect flag is still set here, so the render mode alone turns snapping off.
    EXPECT_EQ(PixelAdjustPoint(Vector2f(1.3f, 0), &rect, &canvas).x, 1.3f);
}
} // namespace
