#include "Scripts/Engine/IMGUI/GUIScrollContainer.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngine
{
namespace
{
// The view's smallest automatic minimum in a scrolling direction.
constexpr float kScrollViewMinimum = 32.0f;
constexpr int32_t kScrollMarginIndex = 1;

float BarWidth(GUIStyle_t* style)
{
    return GUIStyle_get_fixedWidth(style) + static_cast<float>(RectOffset_get_left(GUIStyle_GetOffset(style, kScrollMarginIndex)));
}
float BarHeight(GUIStyle_t* style)
{
    return GUIStyle_get_fixedHeight(style) + static_cast<float>(RectOffset_get_top(GUIStyle_GetOffset(style, kScrollMarginIndex)));
}

// The caller's limits come back after the content was measured without them.
void RestoreLimits(float& min, float& max, int32_t& stretch, float callerMin, float callerMax)
{
    if (callerMin != 0.0f)
        min = callerMin;
    else if (min > kScrollViewMinimum)
        min = kScrollViewMinimum;
    if (callerMax != 0.0f)
    {
        max = callerMax;
        stretch = 0;
    }
}

void GUIScrollContainer_MeasureWidth(GUIScrollContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_MeasureWidth);
    const float callerMin = self->minWidth, callerMax = self->maxWidth;
    if (self->m_ScrollsHorizontally)
        self->minWidth = self->maxWidth = 0.0f;
    GUILayoutContainer_MeasureWidth(self);
    self->m_ContentMinWidth = self->minWidth;
    self->m_ContentMaxWidth = self->maxWidth;
    if (self->m_ScrollsHorizontally)
        RestoreLimits(self->minWidth, self->maxWidth, self->stretchWidth, callerMin, callerMax);
}

void GUIScrollContainer_MeasureHeight(GUIScrollContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_MeasureHeight);
    const float callerMin = self->minHeight, callerMax = self->maxHeight;
    if (self->m_ScrollsVertically)
        self->minHeight = self->maxHeight = 0.0f;
    GUILayoutContainer_MeasureHeight(self);
    self->m_ContentMinHeight = self->minHeight;
    self->m_ContentMaxHeight = self->maxHeight;
    if (self->m_ShowsHorizontalBar)
    {
        const float bar = BarHeight(self->m_HorizontalBarStyle);
        self->minHeight += bar;
        self->maxHeight += bar;
    }
    if (self->m_ScrollsVertically)
        RestoreLimits(self->minHeight, self->maxHeight, self->stretchHeight, callerMin, callerMax);
}

void GUIScrollContainer_ArrangeHorizontally(GUIScrollContainer_t* self, float x, float width)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_ArrangeHorizontally);
    float client = width;
    if (self->m_ShowsVerticalBar)
        client -= BarWidth(self->m_VerticalBarStyle);
    if (self->m_ScrollsHorizontally && client < self->m_ContentMinWidth)
    {
        self->m_ShowsHorizontalBar = true;
        self->minWidth = self->m_ContentMinWidth;
        self->maxWidth = self->m_ContentMaxWidth;
        GUILayoutContainer_ArrangeHorizontally(self, x, self->m_ContentMinWidth);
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
    GUILayoutContainer_ArrangeHorizontally(self, x, client);
    self->rect.width = width;
    self->m_ClientWidth = client;
}

void GUIScrollContainer_ArrangeVertically(GUIScrollContainer_t* self, float y, float height)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_ArrangeVertically);
    float client = height;
    if (self->m_ShowsHorizontalBar)
        client -= BarHeight(self->m_HorizontalBarStyle);
    if (self->m_ScrollsVertically && client < self->m_ContentMinHeight)
    {
        if (!self->m_ShowsHorizontalBar && !self->m_ShowsVerticalBar)
        {
            // Room for a vertical bar narrows the content: redo the width
            // decision and the content height for that width.
            self->m_ClientWidth = self->rect.width - BarWidth(self->m_VerticalBarStyle);
            if (self->m_ClientWidth < self->m_ContentMinWidth)
                self->m_ClientWidth = self->m_ContentMinWidth;
            const float outerWidth = self->rect.width;
            GUILayout_ArrangeHorizontally(self, self->rect.x, self->m_ClientWidth);
            GUILayout_MeasureHeight(self);
            self->rect.width = outerWidth;
        }
        const float callerMin = self->minHeight, callerMax = self->maxHeight;
        self->minHeight = self->m_ContentMinHeight;
        self->maxHeight = self->m_ContentMaxHeight;
        GUILayoutContainer_ArrangeVertically(self, y, self->m_ContentMinHeight);
        self->minHeight = callerMin;
        self->maxHeight = callerMax;
        self->rect.height = height;
        self->m_ClientHeight = self->m_ContentMinHeight;
        return;
    }
    if (self->m_ScrollsVertically)
    {
        self->minHeight = self->m_ContentMinHeight;
        self->maxHeight = self->m_ContentMaxHeight;
    }
    GUILayoutContainer_ArrangeVertically(self, y, client);
    self->rect.height = height;
    self->m_ClientHeight = client;
}
}

void GUIScrollContainer_ctor(GUIScrollContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUIScrollContainer_ctor);
    self->m_ScrollsHorizontally = true;
    self->m_ScrollsVertically = true;
    GUILayoutContainer_ctor(self);
}

GUIScrollContainer_t* NewGUIScrollContainer()
{
    auto* container = static_cast<GUIScrollContainer_t*>(vurdel::NewObject(vurdel::ClassOf<GUIScrollContainer_t>()));
    GUIScrollContainer_ctor(container);
    return container;
}

VURDEL_CLASS(GUIScrollContainer_t, "KestuEngine.dll", "internal sealed class KestuEngine.GUIScrollContainer : GUILayoutContainer")
{
    VURDEL_FIELD("public float m_ContentMinWidth", m_ContentMinWidth);
    VURDEL_FIELD("public float m_ContentMaxWidth", m_ContentMaxWidth);
    VURDEL_FIELD("public float m_ContentMinHeight", m_ContentMinHeight);
    VURDEL_FIELD("public float m_ContentMaxHeight", m_ContentMaxHeight);
    VURDEL_FIELD("public float m_ClientWidth", m_ClientWidth);
    VURDEL_FIELD("public float m_ClientHeight", m_ClientHeight);
    VURDEL_FIELD("public bool m_ScrollsHorizontally", m_ScrollsHorizontally);
    VURDEL_FIELD("public bool m_ScrollsVertically", m_ScrollsVertically);
    VURDEL_FIELD("public bool m_ShowsHorizontalBar", m_ShowsHorizontalBar);
    VURDEL_FIELD("public bool m_ShowsVerticalBar", m_ShowsVerticalBar);
    VURDEL_FIELD("public GUIStyle m_HorizontalBarStyle", m_HorizontalBarStyle);
    VURDEL_FIELD("public GUIStyle m_VerticalBarStyle", m_VerticalBarStyle);
    VURDEL_METHOD("public .ctor()", GUIScrollContainer_ctor);
    VURDEL_METHOD("public override void MeasureWidth()", GUIScrollContainer_MeasureWidth);
    VURDEL_METHOD("public override void MeasureHeight()", GUIScrollContainer_MeasureHeight);
    VURDEL_METHOD("public override void ArrangeHorizontally(float x, float width)", GUIScrollContainer_ArrangeHorizontally);
    VURDEL_METHOD("public override void ArrangeVertically(float y, float height)", GUIScrollContainer_ArrangeVertically);
}
}
