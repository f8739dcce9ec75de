/*
 * Lays out a group's children as equal cells. The width inputs collect the children and report
 * totals for a column count, the height inputs do the same for rows, and PlaceCells then runs once
 * per axis: the first run fixes anchors and sizes, the second computes the grid and positions each
 * child on both axes. The order matters, because later steps use the collected children, and the
 * free count reads the group's actual width to find its rows. Setters store a changed value and
 * leave the work to a later rebuild.
 */
#include "Scripts/UI/Layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Mathf.h"

namespace KestuEngine::UI
{
namespace
{
using Grid = GridLayoutGroup_t;

// Sizes from a damaged layout may be infinite or NaN: the counts saturate
// as the runtime converts, instead of converting out of range.
int32_t CeilToInt(float value) { return Mathf_CeilToInt(value); }
int32_t FloorToInt(float value) { return Mathf_FloorToInt(value); }
// The int32 clamp tests the lower bound first.
int32_t ClampInt(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

int32_t CountOf(Grid* self) { return LayoutGroupBase_ChildCount(self); }
// As a float, so that the divisions by a rule or line count below keep their fraction until they
// are rounded up.
float Count(Grid* self) { return static_cast<float>(CountOf(self)); }

// The columns that fit the width, unbounded when a cell and its gap take no
// room.
int32_t FreeColumns(Grid* self, float width)
{
    const float step = self->m_CellExtent.x + self->m_CellGap.x;
    if (step <= 0.0f)
        return INT_MAX;
    // One gap is added to the width because n cells have only n - 1 gaps. With margins of 20,
    // cells of 100 and gaps of 10, a width of 340 gives 330.001 / 110, so 3 columns; the 0.001
    // keeps rounding error from turning such an exact fit into 2. A group too narrow for one cell
    // still gets 1, which keeps the result usable as a divisor.
    return std::max(1, FloorToInt((width - static_cast<float>(LayoutGroupBase_MarginSum(self, 0)) + self->m_CellGap.x + 0.001f) / step));
}
// The same count as FreeColumns, on the vertical axis: INT_MAX for a step of zero or less,
// otherwise at least 1.
int32_t FreeRows(Grid* self, float height)
{
    const float step = self->m_CellExtent.y + self->m_CellGap.y;
    if (step <= 0.0f)
        return INT_MAX;
    return std::max(1, FloorToInt((height - static_cast<float>(LayoutGroupBase_MarginSum(self, 1)) + self->m_CellGap.y + 0.001f) / step));
}

// The size the group needs for that many cells, margins included. The final subtraction removes
// the gap after the last cell: 3 cells of 100 with gaps of 10 and margins of 20 give 20 + 3 * 110
// - 10 = 340.
float Extent(Grid* self, int32_t axis, int32_t cells)
{
    const float cell = AxisOf(self->m_CellExtent, axis);
    const float gap = AxisOf(self->m_CellGap, axis);
    return static_cast<float>(LayoutGroupBase_MarginSum(self, axis)) + static_cast<float>(cells) * (cell + gap) - gap;
}

void Grid_ComputeWidthInputs(Grid* self)
{
    VURDEL_METHOD_FRAME(Grid_ComputeWidthInputs);
    // Must come first: the child count used below, and in the later passes, is that of the
    // collected list.
    LayoutGroupBase_CollectChildren(self);
    const int32_t rule = self->m_RuleCount;
    int32_t minimumColumns = 1;
    int32_t preferredColumns = 1;
    switch (self->m_CountRule)
    {
    case kFixedColumns:
        minimumColumns = preferredColumns = rule;
        break;
    case kFixedRows:
        // Rounds up, so a partly filled column counts: 7 children in 3 rows give 2.332, so 3
        // columns. Subtracting 0.001 keeps an exact division, such as 6 / 3, from being lifted to
        // the next integer by rounding error.
        minimumColumns = preferredColumns = CeilToInt(Count(self) / static_cast<float>(rule) - 0.001f);
        break;
    default:
        minimumColumns = 1;
        // Prefers a roughly square grid, 7 children giving 3 columns, while the minimum stays at a
        // single column.
        preferredColumns = CeilToInt(std::sqrt(Count(self)));
        break;
    }
    LayoutGroupBase_StoreAxisTotals(self, 0, Extent(self, 0, minimumColumns), Extent(self, 0, preferredColumns), -1.0f);
}

// With a free count the rows follow from the width the rect has now, so the width must already
// have been applied when this runs.
void Grid_ComputeHeightInputs(Grid* self)
{
    VURDEL_METHOD_FRAME(Grid_ComputeHeightInputs);
    int32_t rows = 0;
    switch (self->m_CountRule)
    {
    case kFixedColumns:
        rows = CeilToInt(Count(self) / static_cast<float>(self->m_RuleCount) - 0.001f);
        break;
    case kFixedRows:
        rows = self->m_RuleCount;
        break;
    default:
    {
        // Unbounded columns (a cell and gap of no width) put every child in
        // one row.
        const int32_t columns = FreeColumns(self, RectTransform_get_rect(LayoutGroupBase_get_ownRect(self)).width);
        // With 7 children and 3 columns this gives 3 rows; with unbounded columns, 1 row, or 0 for
        // an empty group.
        rows = columns == INT_MAX ? std::min(1, CountOf(self)) : CeilToInt(Count(self) / static_cast<float>(columns));
        break;
    }
    }
    const float height = Extent(self, 1, rows);
    // Minimum and preferred height are the same, since the number of rows is already settled.
    LayoutGroupBase_StoreAxisTotals(self, 1, height, height, -1.0f);
}

// The width run only prepares the children and the height run does all positioning, because a
// cell's place on either axis can depend on both the width and the height of the group.
void PlaceCells(Grid* self, int32_t axis)
{
    VURDEL_METHOD_FRAME(PlaceCells);
    const int32_t n = CountOf(self);
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform_t* child = LayoutGroupBase_ChildAt(self, i);
            DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, child, 0x3F06);
            // Both anchors sit on the same point, the group's top left, so sizeDelta alone decides
            // the child's size.
            RectTransform_set_anchorMin(child, Vector2_t{0.0f, 1.0f});
            RectTransform_set_anchorMax(child, Vector2_t{0.0f, 1.0f});
            RectTransform_set_sizeDelta(child, self->m_CellExtent);
        }
        return;
    }
    const Rect_t own = RectTransform_get_rect(LayoutGroupBase_get_ownRect(self));
    int32_t columns = 1;
    int32_t rows = 1;
    switch (self->m_CountRule)
    {
    case kFixedColumns:
        columns = self->m_RuleCount;
        rows = CeilToInt(static_cast<float>(n) / static_cast<float>(columns) - 0.001f);
        break;
    case kFixedRows:
        rows = self->m_RuleCount;
        columns = CeilToInt(static_cast<float>(n) / static_cast<float>(rows) - 0.001f);
        break;
    default:
        columns = FreeColumns(self, own.width);
        rows = FreeRows(self, own.height);
        break;
    }
    // The corner's value packs two choices: the remainder picks left or right, the quotient top or
    // bottom. BottomLeft is 2, giving 0 and 1. Reordering the enum would break this.
    const int32_t cornerX = self->m_FirstCorner % 2;
    const int32_t cornerY = self->m_FirstCorner / 2;
    int32_t perLine = 0;
    int32_t usedColumns = 0;
    int32_t usedRows = 0;
    if (self->m_FillOrder == kAlongRows)
    {
        // perLine is how many children go in a line before the next one starts. The used counts
        // shrink the grid to what the children need, so that alignment ignores empty lines: 5
        // children with 3 columns and room for 4 rows use 3 columns and 2 rows.
        perLine = columns;
        usedColumns = ClampInt(columns, 1, n);
        usedRows = ClampInt(rows, 1, CeilToInt(static_cast<float>(n) / static_cast<float>(perLine)));
    }
    else
    {
        // Filling by columns can leave a fixed column unused: 4 children under 3 fixed columns
        // give 2 rows, so perLine is 2 and only 2 columns are used.
        perLine = rows;
        usedRows = ClampInt(rows, 1, n);
        usedColumns = ClampInt(columns, 1, CeilToInt(static_cast<float>(n) / static_cast<float>(perLine)));
    }
    const Vector2_t cell = self->m_CellExtent;
    const Vector2_t gap = self->m_CellGap;
    // The cells and the gaps between them, without margins: 3 columns of 100 with gaps of 10 need
    // 320.
    const float requiredX = static_cast<float>(usedColumns) * cell.x + static_cast<float>(usedColumns - 1) * gap.x;
    const float requiredY = static_cast<float>(usedRows) * cell.y + static_cast<float>(usedRows - 1) * gap.y;
    const float startX = LayoutGroupBase_ChildStartOffset(self, 0, requiredX);
    const float startY = LayoutGroupBase_ChildStartOffset(self, 1, requiredY);
    for (int32_t i = 0; i < n; ++i)
    {
        // With 3 per line along rows, child 3 gets column 0 and row 1.
        int32_t column = self->m_FillOrder == kAlongRows ? i % perLine : i / perLine;
        int32_t row = self->m_FillOrder == kAlongRows ? i / perLine : i % perLine;
        // Starting from the right or the bottom mirrors the index within the used cells, not the
        // available ones: with 3 used columns, column 0 becomes 2.
        if (cornerX == 1)
            column = usedColumns - 1 - column;
        if (cornerY == 1)
            row = usedRows - 1 - row;
        RectTransform_t* child = LayoutGroupBase_ChildAt(self, i);
        LayoutGroupBase_PlaceChildSized(self, child, 0, startX + static_cast<float>(column) * (cell.x + gap.x), cell.x);
        LayoutGroupBase_PlaceChildSized(self, child, 1, startY + static_cast<float>(row) * (cell.y + gap.y), cell.y);
    }
}

void Grid_ApplyWidth(Grid* self) { VURDEL_RECEIVER(Grid_ApplyWidth); PlaceCells(self, 0); }
void Grid_ApplyHeight(Grid* self) { VURDEL_RECEIVER(Grid_ApplyHeight); PlaceCells(self, 1); }

void GridLayoutGroup_ctor(Grid* self)
{
    VURDEL_RECEIVER(GridLayoutGroup_ctor);
    // The base is constructed before the grid's own defaults are written; corner, fill order, gap
    // and count rule are not set here.
    LayoutGroupBase_ctor(self);
    self->m_CellExtent = Vector2_t{100.0f, 100.0f};
    self->m_RuleCount = 2;
}

int32_t get_firstCorner(Grid* self) { VURDEL_RECEIVER(get_firstCorner); return self->m_FirstCorner; }
int32_t get_fillOrder(Grid* self) { VURDEL_RECEIVER(get_fillOrder); return self->m_FillOrder; }
Vector2_t get_cellExtent(Grid* self) { VURDEL_RECEIVER(get_cellExtent); return self->m_CellExtent; }
Vector2_t get_cellGap(Grid* self) { VURDEL_RECEIVER(get_cellGap); return self->m_CellGap; }
int32_t get_countRule(Grid* self) { VURDEL_RECEIVER(get_countRule); return self->m_CountRule; }
}

void GridLayoutGroup_set_firstCorner(Grid* self, int32_t value) { VURDEL_RECEIVER(GridLayoutGroup_set_firstCorner); LayoutGroupBase_AssignIfChanged(self, &self->m_FirstCorner, value); }
void GridLayoutGroup_set_fillOrder(Grid* self, int32_t value) { VURDEL_RECEIVER(GridLayoutGroup_set_fillOrder); LayoutGroupBase_AssignIfChanged(self, &self->m_FillOrder, value); }
void GridLayoutGroup_set_cellExtent(Grid* self, Vector2_t value)
{
    VURDEL_RECEIVER(GridLayoutGroup_set_cellExtent);
    // An exact comparison of both components; an equal value returns without requesting a
    // relayout.
    if (self->m_CellExtent.x == value.x && self->m_CellExtent.y == value.y)
        return;
    self->m_CellExtent = value;
    LayoutGroupBase_RequestRelayout(self);
}
void GridLayoutGroup_set_cellGap(Grid* self, Vector2_t value)
{
    VURDEL_RECEIVER(GridLayoutGroup_set_cellGap);
    if (self->m_CellGap.x == value.x && self->m_CellGap.y == value.y)
        return;
    self->m_CellGap = value;
    LayoutGroupBase_RequestRelayout(self);
}
void GridLayoutGroup_set_countRule(Grid* self, int32_t value) { VURDEL_RECEIVER(GridLayoutGroup_set_countRule); LayoutGroupBase_AssignIfChanged(self, &self->m_CountRule, value); }
// The count is raised to 1 before it is compared and stored, so 0 or -3 arrives as 1. The fixed
// rules divide by it.
void GridLayoutGroup_set_ruleCount(Grid* self, int32_t value) { VURDEL_RECEIVER(GridLayoutGroup_set_ruleCount); LayoutGroupBase_AssignIfChanged(self, &self->m_RuleCount, std::max(1, value)); }
int32_t GridLayoutGroup_get_ruleCount(Grid* self) { VURDEL_RECEIVER(GridLayoutGroup_get_ruleCount); return self->m_RuleCount; }

VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.GridCorner { TopLeft, TopRight, BottomLeft, BottomRight }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.GridFillOrder { AlongRows, AlongColumns }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.GridCountRule { FreeCount, FixedColumns, FixedRows }") {}

VURDEL_CLASS(GridLayoutGroup_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Grid Layout Group\", 152)] public class KestuEngine.UI.GridLayoutGroup : LayoutGroupBase, ILayoutProvider, ILayoutGroupDriver")
{
    VURDEL_FIELD("[SerializeField] protected GridCorner m_FirstCorner", m_FirstCorner);
    VURDEL_FIELD("[SerializeField] protected GridFillOrder m_FillOrder", m_FillOrder);
    VURDEL_FIELD("[SerializeField] protected Vector2 m_CellExtent", m_CellExtent);
    VURDEL_FIELD("[SerializeField] protected Vector2 m_CellGap", m_CellGap);
    VURDEL_FIELD("[SerializeField] protected GridCountRule m_CountRule", m_CountRule);
    VURDEL_FIELD("[SerializeField] protected int m_RuleCount", m_RuleCount);
    VURDEL_METHOD("protected .ctor()", GridLayoutGroup_ctor);
    VURDEL_METHOD("public GridCorner get_firstCorner()", get_firstCorner);
    VURDEL_METHOD("public void set_firstCorner(GridCorner value)", GridLayoutGroup_set_firstCorner);
    VURDEL_METHOD("public GridFillOrder get_fillOrder()", get_fillOrder);
    VURDEL_METHOD("public void set_fillOrder(GridFillOrder value)", GridLayoutGroup_set_fillOrder);
    VURDEL_METHOD("public Vector2 get_cellExtent()", get_cellExtent);
    VURDEL_METHOD("public void set_cellExtent(Vector2 value)", GridLayoutGroup_set_cellExtent);
    VURDEL_METHOD("public Vector2 get_cellGap()", get_cellGap);
    VURDEL_METHOD("public void set_cellGap(Vector2 value)", GridLayoutGroup_set_cellGap);
    VURDEL_METHOD("public GridCountRule get_countRule()", get_countRule);
    VURDEL_METHOD("public void set_countRule(GridCountRule value)", GridLayoutGroup_set_countRule);
    VURDEL_METHOD("public int get_ruleCount()", GridLayoutGroup_get_ruleCount);
    VURDEL_METHOD("public void set_ruleCount(int value)", GridLayoutGroup_set_ruleCount);
    VURDEL_METHOD("public override void ComputeWidthInputs()", Grid_ComputeWidthInputs);
    VURDEL_METHOD("public override void ComputeHeightInputs()", Grid_ComputeHeightInputs);
    VURDEL_METHOD("public override void ApplyWidth()", Grid_ApplyWidth);
    VURDEL_METHOD("public override void ApplyHeight()", Grid_ApplyHeight);
}
}
