#pragma once
#include <cstdint>

#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.LayoutElement: sizes a designer sets over those the other
// providers on the object report (a negative value leaves the size to
// them), and a switch that takes the object out of its layout group. Every
// change queues the layout it belongs to. Main thread.
namespace KestuEngine::UI
{
struct LayoutElement_t : UIComponent_t
{
    bool m_SkipLayout;
    float m_WidthMinimum;
    float m_HeightMinimum;
    float m_WidthPreferred;
    float m_HeightPreferred;
    float m_WidthFlexible;
    float m_HeightFlexible;
    int32_t m_Priority;
};

void LayoutElement_set_skipsLayout(LayoutElement_t* self, bool value);
void LayoutElement_set_widthMinimum(LayoutElement_t* self, float value);
void LayoutElement_set_heightMinimum(LayoutElement_t* self, float value);
void LayoutElement_set_widthPreferred(LayoutElement_t* self, float value);
void LayoutElement_set_heightPreferred(LayoutElement_t* self, float value);
void LayoutElement_set_widthFlexible(LayoutElement_t* self, float value);
void LayoutElement_set_heightFlexible(LayoutElement_t* self, float value);
void LayoutElement_set_providerPriority(LayoutElement_t* self, int32_t value);
}
