#pragma once
#include <cstdint>

#include "Scripts/UI/Layout/LayoutGroupBase.h"

// KestuEngine.UI.GridLayoutGroup: children in fixed-size cells, rows and
// columns counted freely from the group's size or fixed by a rule count.
// Sizes are set in the width pass and every position in the height pass.
// Main thread.
namespace KestuEngine::UI
{
enum GridCorner : int32_t
{
    kTopLeft = 0,
    kTopRight = 1,
    kBottomLeft = 2,
    kBottomRight = 3,
};
enum GridFillOrder : int32_t
{
    kAlongRows = 0,
    kAlongColumns = 1,
};
enum GridCountRule : int32_t
{
    kFreeCount = 0,
    kFixedColumns = 1,
    kFixedRows = 2,
};

struct GridLayoutGroup_t : LayoutGroupBase_t
{
    int32_t m_FirstCorner;
    int32_t m_FillOrder;
    Vector2_t m_CellExtent;
    Vector2_t m_CellGap;
    int32_t m_CountRule;
    int32_t m_RuleCount;
};

void GridLayoutGroup_set_firstCorner(GridLayoutGroup_t* self, int32_t value);
void GridLayoutGroup_set_fillOrder(GridLayoutGroup_t* self, int32_t value);
void GridLayoutGroup_set_cellExtent(GridLayoutGroup_t* self, Vector2_t value);
void GridLayoutGroup_set_cellGap(GridLayoutGroup_t* self, Vector2_t value);
void GridLayoutGroup_set_countRule(GridLayoutGroup_t* self, int32_t value);
// Stores at least 1.
void GridLayoutGroup_set_ruleCount(GridLayoutGroup_t* self, int32_t value);
int32_t GridLayoutGroup_get_ruleCount(GridLayoutGroup_t* self);
}
