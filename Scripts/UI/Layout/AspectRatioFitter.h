#pragma once
#include <cstdint>

#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.AspectRatioFitter: keeps its own rect at a width-to-height
// ratio, from one of its own sides or fitted inside or over its parent. It
// applies at once, outside the layout rebuild, whenever it is enabled, its
// settings change or its rect's size changes. Main thread.
namespace KestuEngine::UI
{
enum AspectFitMode : int32_t
{
    kNoFit = 0,
    kHeightFromWidth = 1,
    kWidthFromHeight = 2,
    kInsideParent = 3,
    kCoverParent = 4,
};

struct AspectRatioFitter_t : UIComponent_t
{
    int32_t m_FitMode;
    float m_Ratio;
    vurdel::Ref<RectTransform_t> m_CachedRect;
    DrivenPropertiesTracker_t m_DrivenTracker;
};

void AspectRatioFitter_set_fitMode(AspectRatioFitter_t* self, int32_t value);
void AspectRatioFitter_set_ratio(AspectRatioFitter_t* self, float value);
}
