#pragma once
#include "Scripts/UI/Layout/LayoutGroupBase.h"

// KestuEngine.UI.LinearLayoutGroup and its two groups: children in one row
// (HorizontalLayoutGroup, left to right) or one column
// (VerticalLayoutGroup, top to bottom). Space up to the preferred total is
// shared by one blend between minimum and preferred sizes, space beyond it
// in proportion to the flexible sizes. Main thread.
namespace KestuEngine::UI
{
struct LinearLayoutGroup_t : LayoutGroupBase_t
{
    float m_Gap;
    bool m_ExpandChildWidth;
    bool m_ExpandChildHeight;
    bool m_SizeChildWidth;
    bool m_SizeChildHeight;
    // The children's minimum, preferred and flexible sizes along
    // m_ChildSizesAxis, three floats per child, as the last sum found them;
    // the placement along that axis reads them instead of asking again.
    vurdel::Ref<VurdelArray> m_ChildSizes;  // float[]
    int32_t m_ChildSizesAxis;   // -1: none kept
};
struct HorizontalLayoutGroup_t : LinearLayoutGroup_t
{
};
struct VerticalLayoutGroup_t : LinearLayoutGroup_t
{
};

void LinearLayoutGroup_set_gap(LinearLayoutGroup_t* self, float value);
void LinearLayoutGroup_set_expandChildWidth(LinearLayoutGroup_t* self, bool value);
void LinearLayoutGroup_set_expandChildHeight(LinearLayoutGroup_t* self, bool value);
void LinearLayoutGroup_set_sizeChildWidth(LinearLayoutGroup_t* self, bool value);
void LinearLayoutGroup_set_sizeChildHeight(LinearLayoutGroup_t* self, bool value);
}
