/*
 * Checks that a content size fitter gives its rect the minimum or preferred size reported by a
 * layout provider on the same object, separately for width and height. Setting the fit modes does
 * not resize anything yet; the change appears once the canvas update has run, so each case
 * measures the rect before and after it.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Layout/ContentSizeFitter.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class ContentSizeFitter : public LayoutTest
{
protected:
    // Called for its effect, before a case adds a fitter; the result is not needed.
    ContentSizeFitter() { CanvasRebuildRegistry_get_shared(); }
};

TEST_F(ContentSizeFitter, SizesItsRectToWhatTheProvidersReportInTheCanvasUpdate)
{
    struct Case
    {
        const char* what;
        int32_t widthFit;
        int32_t heightFit;
        float expectedWidth;
        float expectedHeight;
    };
    // An untouched axis must keep its starting size, 5 wide or 7 high.
    const Case cases[] = {
        {"preferred both", kUsePreferred, kUsePreferred, 120.0f, 45.0f},
        {"minimum both", kUseMinimum, kUseMinimum, 30.0f, 10.0f},
        {"width only", kUsePreferred, kUntouched, 120.0f, 7.0f},
        {"height only", kUntouched, kUseMinimum, 5.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        RectTransform_t* parent = MakeRect("parent");
        RectTransform_set_sizeDelta(parent, Vector2_t{500.0f, 500.0f});
        RectTransform_t* rect = MakeRect("rect", parent);
        // Anchors apart on x: the width must come out of the size delta
        // relative to the parent.
        RectTransform_set_anchorMin(rect, Vector2_t{0.25f, 0.5f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.5f, 0.5f});
        // The anchors span a quarter of the 500 wide parent, 125, and the width is that span plus
        // the delta: 125 - 120 = 5. A final width of 120 therefore needs a delta of -5. On y the
        // anchors meet, so 7 is the height itself.
        RectTransform_set_sizeDelta(rect, Vector2_t{5.0f - 125.0f, 7.0f});
        TestProvider_t* content = AddProvider(rect, "content");
        content->widthMinimum = 30.0f;
        content->widthPreferred = 120.0f;
        content->heightMinimum = 10.0f;
        content->heightPreferred = 45.0f;
        auto* fitter = static_cast<ContentSizeFitter_t*>(AddBehaviour(rect, vurdel::ClassOf<ContentSizeFitter_t>()));
        ContentSizeFitter_set_widthFit(fitter, c.widthFit);
        ContentSizeFitter_set_heightFit(fitter, c.heightFit);
        const Rect_t before = RectTransform_get_rect(rect);
        EXPECT_FLOAT_EQ(before.width, 5.0f) << c.what << ": nothing is sized outside the canvas update";
        Canvas_ForceUpdateCanvases();
        const Rect_t after = RectTransform_get_rect(rect);
        EXPECT_FLOAT_EQ(after.width, c.expectedWidth) << c.what;
        EXPECT_FLOAT_EQ(after.height, c.expectedHeight) << c.what;
        EXPECT_FLOAT_EQ(RectTransform_get_anchorMin(rect).x, 0.25f) << c.what << ": anchors kept";
    }
}
}
