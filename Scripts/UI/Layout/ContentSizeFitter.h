#pragma once
#include <cstdint>

#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.ContentSizeFitter: sizes its own rect, in the layout
// rebuild, to the minimum or preferred size the providers on its object
// report (a text, a group), keeping its anchors. Main thread.
namespace KestuEngine::UI
{
enum SizeFitMode : int32_t
{
    kUntouched = 0,
    kUseMinimum = 1,
    kUsePreferred = 2,
};

struct ContentSizeFitter_t : UIComponent_t
{
    int32_t m_WidthFit;
    int32_t m_HeightFit;
    vurdel::Ref<RectTransform_t> m_CachedRect;
    DrivenPropertiesTracker_t m_DrivenTracker;
};

void ContentSizeFitter_set_widthFit(ContentSizeFitter_t* self, int32_t value);
void ContentSizeFitter_set_heightFit(ContentSizeFitter_t* self, int32_t value);
}
