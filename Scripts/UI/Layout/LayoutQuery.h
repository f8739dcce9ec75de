#pragma once
#include <cstdint>

#include "Scripts/Engine/RectTransform.h"

// KestuEngine.UI.LayoutQuery: the sizes of one rect combined over every
// live ILayoutProvider on its object. The highest priority wins; among equal
// priorities the largest value; a negative value never counts; with no value
// the fallback (0 here) is the answer. Preferred sizes are never below the
// minimum. A null rect answers 0. Main thread.
namespace KestuEngine::UI
{
struct LayoutQuery_t : VurdelObject
{
    struct Statics
    {
        // Func<ILayoutProvider, float>, made once.
        vurdel::Ref<VurdelObject> s_WidthMinimum;
        vurdel::Ref<VurdelObject> s_WidthPreferred;
        vurdel::Ref<VurdelObject> s_WidthFlexible;
        vurdel::Ref<VurdelObject> s_HeightMinimum;
        vurdel::Ref<VurdelObject> s_HeightPreferred;
        vurdel::Ref<VurdelObject> s_HeightFlexible;
        vurdel::Ref<VurdelObject> s_WidthMinimumForPreferred;
        vurdel::Ref<VurdelObject> s_HeightMinimumForPreferred;
    };
};

float LayoutQuery_MinimumAlong(RectTransform_t* rect, int32_t axis);
float LayoutQuery_PreferredAlong(RectTransform_t* rect, int32_t axis);
float LayoutQuery_FlexibleAlong(RectTransform_t* rect, int32_t axis);
float LayoutQuery_MinimumWidthOf(RectTransform_t* rect);
float LayoutQuery_PreferredWidthOf(RectTransform_t* rect);
float LayoutQuery_FlexibleWidthOf(RectTransform_t* rect);
float LayoutQuery_MinimumHeightOf(RectTransform_t* rect);
float LayoutQuery_PreferredHeightOf(RectTransform_t* rect);
float LayoutQuery_FlexibleHeightOf(RectTransform_t* rect);
// selector: Func<ILayoutProvider, float>. source: the provider whose value
// won, null when the fallback is the answer.
float LayoutQuery_QueryProperty(RectTransform_t* rect, VurdelObject* selector, float fallback);
float LayoutQuery_QueryPropertyWithSource(RectTransform_t* rect, VurdelObject* selector, float fallback, VurdelObject** source);

// MinimumAlong, PreferredAlong and FlexibleAlong of one rect, asked in that
// order over the providers gathered once.
struct LayoutSizes
{
    float minimum = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};
LayoutSizes LayoutQuery_SizesAlong(RectTransform_t* rect, int32_t axis);
}
