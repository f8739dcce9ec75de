#pragma once
#include "Scripts/Engine/IMGUI/GUILayoutNodes.h"

// A layout container whose content may be larger than its view: the passes
// measure the content without the caller's limits, keep the content's
// extents, give the view a small minimum, and when the content does not fit
// hand it its full minimum and record that a scrollbar is needed.
namespace KestuEngine
{
struct GUIScrollContainer_t : GUILayoutContainer_t
{
    float m_ContentMinWidth, m_ContentMaxWidth;
    float m_ContentMinHeight, m_ContentMaxHeight;
    float m_ClientWidth, m_ClientHeight;
    bool m_ScrollsHorizontally, m_ScrollsVertically;
    bool m_ShowsHorizontalBar, m_ShowsVerticalBar;
    GUIStyle_t* m_HorizontalBarStyle;
    GUIStyle_t* m_VerticalBarStyle;
};

void GUIScrollContainer_ctor(GUIScrollContainer_t* self);
GUIScrollContainer_t* NewGUIScrollContainer();
}
