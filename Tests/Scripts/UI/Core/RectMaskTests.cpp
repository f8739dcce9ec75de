/*
 * Tests how rectangle masks clip and cull the graphics below them. Each case builds masks and
 * graphics under the canvas, runs a pass, and reads the outcome from the graphic's canvas
 * renderer: its clip rectangle and its cull flag. Moving a graphic takes effect at the next pass,
 * while disabling a mask acts immediately. The last case looks at which mask a graphic picks as
 * its clip parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/RectClipping.h"
#include "Tests/Scripts/UI/Core/MaskingTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class RectMasks : public MaskingTest
{
protected:
    // Gives the clip rectangle as "x,y,width,height" with fractions cut off, or "off" when
    // clipping is disabled, whatever rectangle the renderer may still hold. The cases therefore
    // use whole numbers.
    static std::string ClipOf(Graphic_t* graphic)
    {
        ::UI::CanvasRenderer& renderer = RendererOf(graphic);
        if (!renderer.GetRectClipping())
            return "off";
        const Vector4f& r = renderer.GetClipRect();
        return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + "," + std::to_string(int(r.z)) + "," + std::to_string(int(r.w));
    }
    static bool Culled(Graphic_t* graphic) { return RendererOf(graphic).GetCull(); }
    // Moves the native transform behind the graphic's rect transform wrapper. Culling is not
    // updated here; the caller must run a pass to see the effect.
    static void MoveTo(Graphic_t* graphic, float x, float y)
    {
        static_cast<RectTransform*>(Graphic_get_cachedRectTransform(graphic)->m_NativePtr)->SetAnchoredPosition(Vector2f(x, y));
    }
};

// Rectangles in canvas space: the inner mask is the outer one's child, so
// only their overlap clips.
TEST_F(RectMasks, NestedMasksClipTheirTargetsToTheOverlapAndTouchingMasksCullEverything)
{
    struct Case
    {
        const char* name;
        Rectf inner;  // relative to the outer mask's centre (50, 50)
        const char* clip;
        bool culled;
    };
    // The outer mask covers 0 to 100 on both axes. The first inner mask starts at its centre and
    // covers 50 to 150, so the overlap starts at (50, 50) and is 50 by 50. The second starts at x
    // = 100, where the outer one ends: the overlap has no width, so everything is culled and no
    // clip rectangle is set.
    const Case cases[] = {
        {"overlapping", Rectf(0, 0, 100, 100), "50,50,50,50", false},
        {"touching on an edge", Rectf(50, -50, 50, 100), "off", true},
        {"apart", Rectf(100, 100, 10, 10), "off", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& outer = MakeUIObject("outer", canvasObject, Rectf(0, 0, 100, 100));
        AddRectMask(outer);
        GameObject& inner = MakeUIObject("inner", &outer, c.inner);
        AddRectMask(inner);
        // Inside the overlap, (60, 60) and (70, 55) in the canvas for the overlapping pair.
        MaskAwareGraphic_t* first = AddGraphicObject("first", inner, nullptr, Rectf(-40, -40, 10, 10));
        MaskAwareGraphic_t* second = AddGraphicObject("second", inner, nullptr, Rectf(-30, -45, 10, 10));
        RunPass();
        for (MaskAwareGraphic_t* graphic : {first, second})
        {
            EXPECT_EQ(ClipOf(graphic), c.clip);
            EXPECT_EQ(Culled(graphic), c.culled);
        }
        // The loop does not destroy its objects, so the graphics are disabled to keep them out of
        // the next row's pass.
        Behaviour_set_enabled(first, false);
        Behaviour_set_enabled(second, false);
    }
}

// Overlap is strict: a graphic that only touches the clip rectangle is out.
TEST_F(RectMasks, AGraphicIsCulledUnlessItOverlapsTheClipRectangle)
{
    struct Case
    {
        const char* name;
        Rectf graphic;  // relative to the mask's centre (50, 50)
        bool culled;
    };
    // The mask covers 0 to 100. A graphic at offset 45 spans 95 to 105 and overlaps, while one at
    // 50 spans 100 to 110 and merely touches. At -60 it spans -10 to 0 vertically and again only
    // touches.
    const Case cases[] = {
        {"inside", Rectf(-10, -10, 20, 20), false},
        {"partly outside", Rectf(45, 0, 10, 10), false},
        {"touching the right edge", Rectf(50, 0, 10, 10), true},
        {"touching the bottom edge", Rectf(0, -60, 10, 10), true},
        {"far outside", Rectf(300, 300, 10, 10), true},
    };
    GameObject& maskObject = MakeUIObject("mask", canvasObject, Rectf(0, 0, 100, 100));
    AddRectMask(maskObject);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MaskAwareGraphic_t* graphic = AddGraphicObject("graphic", maskObject, nullptr, c.graphic);
        RunPass();
        // A culled graphic still receives the mask's clip rectangle; culling is a separate flag
        // and does not switch clipping off.
        EXPECT_EQ(ClipOf(graphic), "0,0,100,100");
        EXPECT_EQ(Culled(graphic), c.culled);
        Behaviour_set_enabled(graphic, false);
    }
}

TEST_F(RectMasks, AGraphicMovedOutsideIsCulledAtTheNextUpdateWithOneNotice)
{
    GameObject& maskObject = MakeUIObject("mask", canvasObject, Rectf(0, 0, 100, 100));
    AddRectMask(maskObject);
    MaskAwareGraphic_t* graphic = AddGraphicObject("graphic", maskObject, nullptr, Rectf(0, 0, 10, 10));
    RunPass();
    ASSERT_FALSE(Culled(graphic));
    std::vector<bool> culls;
    // Recording starts after the first pass, so the list holds just the notices caused by the
    // moves below.
    RecordCulls(graphic, culls);

    MoveTo(graphic, 200, 200);
    EXPECT_FALSE(Culled(graphic)) << "nothing happens before the update";
    RunPass();
    EXPECT_TRUE(Culled(graphic));
    EXPECT_EQ(culls, std::vector<bool>{true});
    EXPECT_TRUE(graphic->m_NeedsGeometry) << "its geometry waits for it to show again";
    RunPass();
    EXPECT_EQ(culls, std::vector<bool>{true}) << "still outside: no second notice";

    // Coming back inside raises the second notice, with false. The list then shows one entry for
    // each crossing, not one for each pass.
    MoveTo(graphic, 0, 0);
    RunPass();
    EXPECT_FALSE(Culled(graphic));
    EXPECT_EQ(culls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(graphic->m_NeedsGeometry) << "rebuilt once back inside";
}

TEST_F(RectMasks, DisablingAMaskSwitchesItsTargetsClippingOffAndUncullsThemAtOnce)
{
    GameObject& maskObject = MakeUIObject("mask", canvasObject, Rectf(0, 0, 100, 100));
    RectMask2D_t* mask = AddRectMask(maskObject);
    MaskAwareGraphic_t* outside = AddGraphicObject("outside", maskObject, nullptr, Rectf(300, 0, 10, 10));
    RunPass();
    ASSERT_TRUE(Culled(outside));
    // Both states are asserted first, since a graphic that was never culled or clipped would
    // satisfy the checks below without the mask doing anything.
    ASSERT_EQ(ClipOf(outside), "0,0,100,100");
    // No pass runs between this and the checks: disabling the mask itself has to undo the culling,
    // the clipping and the link to the clip parent.
    Behaviour_set_enabled(mask, false);
    EXPECT_FALSE(Culled(outside));
    EXPECT_EQ(ClipOf(outside), "off");
    EXPECT_EQ(outside->m_ClipParent, nullptr);
}

// Who clips whom: never a mask on the graphic's own object, never through
// an override-sorting canvas, never a graphic out of masking.
TEST_F(RectMasks, AGraphicIsClippedByTheNearestEnabledMaskAboveItOnly)
{
    GameObject& maskObject = MakeUIObject("mask", canvasObject, Rectf(0, 0, 100, 100));
    RectMask2D_t* outerMask = AddRectMask(maskObject);

    GameObject& own = MakeUIObject("own", &maskObject, Rectf(0, 0, 10, 10));
    RectMask2D_t* ownMask = AddRectMask(own);
    // This graphic sits on the same object as a mask, below another one. The search has to start
    // above its own object and so finds the outer mask.
    MaskAwareGraphic_t* withOwnMask = AddGraphic(own, nullptr);

    GameObject& sorted = MakeUIObject("sorted", &maskObject, Rectf(0, 0, 10, 10));
    auto* sortedCanvas = static_cast<::UI::Canvas*>(AddComponent(sorted, ::UI::Canvas::GetTypeRecordStatic()));
    // The outer mask is an ancestor of the graphic below, but this canvas lies between them and
    // ends the search.
    sortedCanvas->SetOverrideSorting(true);
    MaskAwareGraphic_t* underSortedCanvas = AddGraphicObject("under sorted", sorted, nullptr);

    MaskAwareGraphic_t* unaware = AddGraphicObject("unaware", maskObject, nullptr);
    MaskAwareGraphic_set_maskAware(unaware, false);
    // The flag is turned off on a graphic already placed under the mask, then the clip parent is
    // worked out again, which must now give none.
    MaskAwareGraphic_RefreshClipParent(unaware);
    RunPass();

    EXPECT_EQ(withOwnMask->m_ClipParent, outerMask) << "its own mask is skipped";
    EXPECT_NE(withOwnMask->m_ClipParent, ownMask);
    EXPECT_EQ(underSortedCanvas->m_ClipParent, nullptr);
    EXPECT_EQ(ClipOf(underSortedCanvas), "off");
    EXPECT_EQ(unaware->m_ClipParent, nullptr);
    EXPECT_EQ(ClipOf(unaware), "off");
}
}
