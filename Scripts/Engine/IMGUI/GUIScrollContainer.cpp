/*
 * Refines the four layout passes of a container so that its content can be larger than the space
 * it gets. Measuring records the content's extents and then reports smaller limits for the view;
 * arranging compares the space given with those extents and lays the children out over the larger
 * one. The passes depend on each other through the object's fields: the horizontal arrange decides
 * m_ShowsHorizontalBar, which both height passes read, so widths must be finished before heights.
 * The vertical arrange may run part of the sequence again.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The view's smallest automatic size in a scrolling direction.
constexpr float kScrollViewMinimumSize = 32.0f;

// Both directions scroll unless the creator changes the flags. They are set before the base
// constructor runs, the order in which C# runs field initialisers.
void GUIScrollContainer_ctor(GUIScrollContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_ctor);
    self->m_ScrollsHorizontally = true;
    self->m_ScrollsVertically = true;
    GUILayoutContainer_Construct(self);
}

GUIStyle_t* BarStyle(GUIStyle_t* style) { return static_cast<GUIStyle_t*>(vurdel::CheckNotNull(style)); }
// The space a bar takes from the view: its fixed thickness plus the margin on the side facing the
// content. A vertical bar 15 wide with a left margin of 1 takes 16.
float BarBreadth(GUIStyle_t* style, float (*fixedSize)(GUIStyle_t*), int32_t (*edge)(RectOffset_t*))
{
    GUIStyle_t* bar = BarStyle(style);
    return fixedSize(bar) + static_cast<float>(edge(GUIStyle_get_margin(bar)));
}

// The caller's limits come back, or the view shrinks to its small default.
void RestoreViewLimits(float& minimum, float& maximum, int32_t& stretch, float callerMin, float callerMax)
{
    // Zero means that the caller set no limit. Without one, a measured minimum of 500 drops to 32,
    // while one of 20 stays 20.
    if (callerMin != 0.0f)
        minimum = callerMin;
    else if (minimum > kScrollViewMinimumSize)
        minimum = kScrollViewMinimumSize;
    // A caller's maximum also switches stretching off; without one, the measured maximum and
    // stretch remain.
    if (callerMax != 0.0f)
    {
        maximum = callerMax;
        stretch = 0;
    }
}

void GUIScrollContainer_MeasureWidth(GUIScrollContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_MeasureWidth);
    const float callerMin = self->minWidth;
    const float callerMax = self->maxWidth;
    // The caller's limits are cleared so that they cannot affect the measured content. In a
    // direction that does not scroll they stay in force.
    if (self->m_ScrollsHorizontally)
    {
        self->minWidth = 0.0f;
        self->maxWidth = 0.0f;
    }
    GUILayoutContainer_OwnMeasureWidth(self);
    // Must be stored before RestoreViewLimits shrinks the fields, because the horizontal arrange
    // compares against the true content width.
    self->m_ContentMinWidth = self->minWidth;
    self->m_ContentMaxWidth = self->maxWidth;
    if (self->m_ScrollsHorizontally)
        RestoreViewLimits(self->minWidth, self->maxWidth, self->stretchWidth, callerMin, callerMax);
}

void GUIScrollContainer_MeasureHeight(GUIScrollContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_MeasureHeight);
    const float callerMin = self->minHeight;
    const float callerMax = self->maxHeight;
    if (self->m_ScrollsVertically)
    {
        self->minHeight = 0.0f;
        self->maxHeight = 0.0f;
    }
    GUILayoutContainer_OwnMeasureHeight(self);
    // Stored before the bar is added, so these hold the content alone.
    self->m_ContentMinHeight = self->minHeight;
    self->m_ContentMaxHeight = self->maxHeight;
    // The bar lies inside the view's height: content of 100 and a bar of 16 make 116. The flag
    // comes from the horizontal arrange.
    if (self->m_ShowsHorizontalBar)
    {
        const float bar = BarBreadth(self->m_HorizontalBarStyle, &GUIStyle_get_fixedHeight, &RectOffset_get_top);
        self->minHeight += bar;
        self->maxHeight += bar;
    }
    if (self->m_ScrollsVertically)
        RestoreViewLimits(self->minHeight, self->maxHeight, self->stretchHeight, callerMin, callerMax);
}

void GUIScrollContainer_ArrangeHorizontally(GUIScrollContainer_t* self, float x, float width)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_ArrangeHorizontally);
    float client = width;
    if (self->m_ShowsVerticalBar)
        client -= BarBreadth(self->m_VerticalBarStyle, &GUIStyle_get_fixedWidth, &RectOffset_get_left);
    // Fits the content or lets it overflow. Given 200 with a vertical bar of 16, the client is
    // 184; content that needs 300 is laid out over 300 and the horizontal bar is shown. Content of
    // exactly 184 still fits.
    if (self->m_ScrollsHorizontally && client < self->m_ContentMinWidth)
    {
        self->m_ShowsHorizontalBar = true;
        // The base pass has to work from the content's limits, not from the view's reduced ones.
        self->minWidth = self->m_ContentMinWidth;
        self->maxWidth = self->m_ContentMaxWidth;
        GUILayoutContainer_OwnArrangeHorizontally(self, x, self->m_ContentMinWidth);
        // The base pass was given the content width, so the rectangle is set back to the space the
        // view really occupies.
        self->rect.width = width;
        self->m_ClientWidth = self->m_ContentMinWidth;
        return;
    }
    self->m_ShowsHorizontalBar = false;
    if (self->m_ScrollsHorizontally)
    {
        self->minWidth = self->m_ContentMinWidth;
        self->maxWidth = self->m_ContentMaxWidth;
    }
    GUILayoutContainer_OwnArrangeHorizontally(self, x, client);
    self->rect.width = width;
    self->m_ClientWidth = client;
}

void GUIScrollContainer_ArrangeVertically(GUIScrollContainer_t* self, float y, float height)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_ArrangeVertically);
    float client = height;
    if (self->m_ShowsHorizontalBar)
        client -= BarBreadth(self->m_HorizontalBarStyle, &GUIStyle_get_fixedHeight, &RectOffset_get_top);
    if (self->m_ScrollsVertically && client < self->m_ContentMinHeight)
    {
        if (!self->m_ShowsHorizontalBar && !self->m_ShowsVerticalBar)
        {
            // Room for the vertical bar narrows the content: redo the
            // horizontal decision and the content height for that width.
            self->m_ClientWidth =
                self->rect.width - BarBreadth(self->m_VerticalBarStyle, &GUIStyle_get_fixedWidth, &RectOffset_get_left);
            // Never below the content's minimum, so the repeated horizontal pass cannot turn on
            // the horizontal bar: a view of 200 less 16 gives 184, but content needing 190 gets
            // 190.
            if (self->m_ClientWidth < self->m_ContentMinWidth)
                self->m_ClientWidth = self->m_ContentMinWidth;
            // The repeated pass sets the rectangle to the narrowed width; the outer width is put
            // back because the bar is part of the view.
            const float outerWidth = self->rect.width;
            GUILayoutNode_ArrangeHorizontallyVirtual(self, self->rect.x, self->m_ClientWidth);
            GUILayoutNode_MeasureHeightVirtual(self);
            self->rect.width = outerWidth;
        }
        // Read after the possible second measurement, which rewrites these limits and the content
        // height used below.
        const float callerMin = self->minHeight;
        const float callerMax = self->maxHeight;
        self->minHeight = self->m_ContentMinHeight;
        self->maxHeight = self->m_ContentMaxHeight;
        GUILayoutContainer_OwnArrangeVertically(self, y, self->m_ContentMinHeight);
        self->minHeight = callerMin;
        self->maxHeight = callerMax;
        self->rect.height = height;
        // Keeps the full content height, not the visible part: a view 100 high over content of 250
        // has rect.height 100 and m_ClientHeight 250.
        self->m_ClientHeight = self->m_ContentMinHeight;
        return;
    }
    if (self->m_ScrollsVertically)
    {
        self->minHeight = self->m_ContentMinHeight;
        self->maxHeight = self->m_ContentMaxHeight;
    }
    GUILayoutContainer_OwnArrangeVertically(self, y, client);
    self->rect.height = height;
    self->m_ClientHeight = client;
}
}

GUIScrollContainer_t* GUIScrollContainer_New()
{
    auto* container = static_cast<GUIScrollContainer_t*>(vurdel::NewObject(vurdel::ClassOf<GUIScrollContainer_t>()));
    GUIScrollContainer_ctor(container);
    return container;
}

// The four passes are bound as overrides, so the virtual layout calls reach them for containers of
// this class.
VURDEL_CLASS(GUIScrollContainer_t, "KestuEngine.dll", "internal sealed class KestuEngine.GUIScrollContainer : GUILayoutContainer")
{
    VURDEL_FIELD("internal float m_ContentMinWidth", m_ContentMinWidth);
    VURDEL_FIELD("internal float m_ContentMaxWidth", m_ContentMaxWidth);
    VURDEL_FIELD("internal float m_ContentMinHeight", m_ContentMinHeight);
    VURDEL_FIELD("internal float m_ContentMaxHeight", m_ContentMaxHeight);
    VURDEL_FIELD("internal float m_ClientWidth", m_ClientWidth);
    VURDEL_FIELD("internal float m_ClientHeight", m_ClientHeight);
    VURDEL_FIELD("internal bool m_ScrollsHorizontally", m_ScrollsHorizontally);
    VURDEL_FIELD("internal bool m_ScrollsVertically", m_ScrollsVertically);
    VURDEL_FIELD("internal bool m_ShowsHorizontalBar", m_ShowsHorizontalBar);
    VURDEL_FIELD("internal bool m_ShowsVerticalBar", m_ShowsVerticalBar);
    VURDEL_FIELD("internal GUIStyle m_HorizontalBarStyle", m_HorizontalBarStyle);
    VURDEL_FIELD("internal GUIStyle m_VerticalBarStyle", m_VerticalBarStyle);
    VURDEL_METHOD("public .ctor()", GUIScrollContainer_ctor);
    VURDEL_METHOD("public override void MeasureWidth()", GUIScrollContainer_MeasureWidth);
    VURDEL_METHOD("public override void MeasureHeight()", GUIScrollContainer_MeasureHeight);
    VURDEL_METHOD("public override void ArrangeHorizontally(float x, float width)", GUIScrollContainer_ArrangeHorizontally);
    VURDEL_METHOD("public override void ArrangeVertically(float y, float height)", GUIScrollContainer_ArrangeVertically);
}
}
