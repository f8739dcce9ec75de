/*
 * Checks how an aspect ratio fitter sizes its rect from one of its own sides or from its parent,
 * and when it does so. The cases build rects through the layout fixture, set a ratio and a mode,
 * and read the size back with no frame or canvas update in between, so a change has to take effect
 * inside the call that makes it. The ratio is width over height throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/UI/Layout/AspectRatioFitter.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class AspectRatioFitter : public LayoutTest
{
protected:
    static AspectRatioFitter_t* AddFitterTo(RectTransform_t* rect)
    {
        // The class passed here has to be the one cast to, since static_cast checks nothing at run
        // time.
        return static_cast<AspectRatioFitter_t*>(AddBehaviour(rect, vurdel::ClassOf<AspectRatioFitter_t>()));
    }
    static Vector2_t Size(RectTransform_t* rect)
    {
        const Rect_t r = RectTransform_get_rect(rect);
        return Vector2_t{r.width, r.height};
    }
};

TEST_F(AspectRatioFitter, SizesItsRectFromOneSideOrFromItsParent)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        float ratio;
        Vector2_t size;  // of the rect, under a 400 by 200 parent
        Vector2_t expected;
    };
    // With ratio 4 under the 400 by 200 parent, the full height would need a width of 800. Fitting
    // inside therefore keeps the width and gives 400 by 100, while covering keeps the height and
    // gives 800 by 200.
    const Case cases[] = {
        {"height from width", kHeightFromWidth, 2.0f, {300.0f, 40.0f}, {300.0f, 150.0f}},
        {"width from height", kWidthFromHeight, 2.0f, {300.0f, 40.0f}, {80.0f, 40.0f}},
        {"inside a wide parent", kInsideParent, 1.0f, {10.0f, 10.0f}, {200.0f, 200.0f}},
        {"covering a wide parent", kCoverParent, 1.0f, {10.0f, 10.0f}, {400.0f, 400.0f}},
        {"inside, a ratio wider than the parent", kInsideParent, 4.0f, {10.0f, 10.0f}, {400.0f, 100.0f}},
        {"covering, a ratio wider than the parent", kCoverParent, 4.0f, {10.0f, 10.0f}, {800.0f, 200.0f}},
        {"no fit", kNoFit, 2.0f, {30.0f, 40.0f}, {30.0f, 40.0f}},
        {"ratio 0 keeps the size", kHeightFromWidth, 0.0f, {30.0f, 40.0f}, {30.0f, 40.0f}},
        {"ratio 0 inside keeps the size", kInsideParent, 0.0f, {30.0f, 40.0f}, {30.0f, 40.0f}},
        {"an infinite ratio keeps the size", kWidthFromHeight, std::numeric_limits<float>::infinity(), {30.0f, 40.0f}, {30.0f, 40.0f}},
        {"a NaN ratio keeps the size", kCoverParent, std::nanf(""), {30.0f, 40.0f}, {30.0f, 40.0f}},
    };
    for (const Case& c : cases)
    {
        RectTransform_t* parent = MakeRect("parent");
        RectTransform_set_sizeDelta(parent, Vector2_t{400.0f, 200.0f});
        RectTransform_t* rect = MakeRect("rect", parent);
        // With both anchors at one point the parent's size adds nothing, so the size delta is the
        // rect's size.
        RectTransform_set_anchorMin(rect, Vector2_t{0.5f, 0.5f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.5f, 0.5f});
        RectTransform_set_sizeDelta(rect, c.size);
        AspectRatioFitter_t* fitter = AddFitterTo(rect);
        AspectRatioFitter_set_ratio(fitter, c.ratio);
        AspectRatioFitter_set_fitMode(fitter, c.mode);
        const Vector2_t size = Size(rect);
        EXPECT_NEAR(size.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(size.y, c.expected.y, 1e-3f) << c.what;
    }
}

TEST_F(AspectRatioFitter, FollowsItsOwnWidthAndStopsWhenDisabled)
{
    RectTransform_t* rect = MakeRect("rect");
    RectTransform_set_sizeDelta(rect, Vector2_t{300.0f, 10.0f});
    AspectRatioFitter_t* fitter = AddFitterTo(rect);
    AspectRatioFitter_set_ratio(fitter, 2.0f);
    AspectRatioFitter_set_fitMode(fitter, kHeightFromWidth);
    EXPECT_FLOAT_EQ(Size(rect).y, 150.0f);

    // No fitter call follows: the new width of 100 at ratio 2 must replace the given height of 150
    // with 50.
    RectTransform_set_sizeDelta(rect, Vector2_t{100.0f, 150.0f});
    EXPECT_FLOAT_EQ(Size(rect).y, 50.0f) << "a change of its rect's size applies the ratio again";

    SetEnabled(fitter, false);
    // The ratio set while disabled is kept, and enabling uses it: 100 / 4 is 25.
    AspectRatioFitter_set_ratio(fitter, 4.0f);
    EXPECT_FLOAT_EQ(Size(rect).y, 50.0f) << "a disabled fitter leaves its rect alone";
    SetEnabled(fitter, true);
    EXPECT_FLOAT_EQ(Size(rect).y, 25.0f) << "enabling applies it";
}
}
