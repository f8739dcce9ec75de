/*
 * Checks where a grid layout group puts its children and which sizes it reports to the layout
 * queries. Each case builds a grid of plain child rects, changes its settings and rebuilds the
 * layout directly, so no frame or canvas update is needed. Positions are turned back into column
 * and row numbers to compare with the expected cells.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Layout/GridLayoutGroup.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class GridLayoutGroup : public LayoutTest
{
protected:
    // The children are in the order they were added, which is also the order in which the grid
    // fills its cells.
    struct GridRig
    {
        RectTransform_t* rect;
        GridLayoutGroup_t* grid;
        std::vector<RectTransform_t*> children;
    };
    GridRig MakeGrid(Vector2_t size, int childCount)
    {
        GridRig rig{};
        rig.rect = MakeRect("grid");
        RectTransform_set_sizeDelta(rig.rect, size);
        rig.grid = static_cast<GridLayoutGroup_t*>(AddBehaviour(rig.rect, vurdel::ClassOf<GridLayoutGroup_t>()));
        for (int i = 0; i < childCount; ++i)
            rig.children.push_back(MakeRect("cell", rig.rect));
        return rig;
    }
    // The cell's column and row from its placement (cells of 100 by 100, no
    // gap, no margins, measured from the grid's top-left corner).
    static std::pair<int, int> CellOf(RectTransform_t* child)
    {
        // The anchored position is the cell's centre, with y falling downwards: (150, -50) gives
        // column 1, row 0. With another cell size, gap or margin the numbers would no longer be
        // cells.
        const Vector2_t position = RectTransform_get_anchoredPosition(child);
        return {static_cast<int>((position.x - 50.0f) / 100.0f), static_cast<int>((-position.y - 50.0f) / 100.0f)};
    }
};

TEST_F(GridLayoutGroup, AFreeGridFillsRowsOfTheColumnsThatFitAndMirrorsForTheTopRightCorner)
{
    struct Case
    {
        int32_t corner;
        std::vector<std::pair<int, int>> cells;
    };
    // Two columns of 100 fit in 250, so five children need three rows and the last one is alone in
    // its row. From the top right that child lands in column 1; from the bottom left the filling
    // starts in row 2 and ends in row 0.
    const Case cases[] = {
        {kTopLeft, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {kTopRight, {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}}},
        {kBottomLeft, {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        GridRig rig = MakeGrid(Vector2_t{250.0f, 300.0f}, 5);
        GridLayoutGroup_set_firstCorner(rig.grid, c.corner);
        LayoutRebuildJob_RebuildNow(rig.rect);
        for (size_t i = 0; i < rig.children.size(); ++i)
        {
            EXPECT_EQ(CellOf(rig.children[i]), c.cells[i]) << "corner " << c.corner << ", child " << i;
            const Rect_t cell = RectTransform_get_rect(rig.children[i]);
            EXPECT_FLOAT_EQ(cell.width, 100.0f);
            EXPECT_FLOAT_EQ(cell.height, 100.0f);
        }
        EXPECT_FLOAT_EQ(LayoutQuery_PreferredHeightOf(rig.rect), 300.0f) << "3 rows";
        // The preferred width does not depend on the current one: it asks for three columns
        // although two are laid out. The minimum is a single column.
        EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rig.rect), 300.0f) << "ceil(sqrt(5)) columns preferred";
        EXPECT_FLOAT_EQ(LayoutQuery_MinimumWidthOf(rig.rect), 100.0f);
        EXPECT_FLOAT_EQ(LayoutQuery_FlexibleWidthOf(rig.rect), 0.0f) << "a grid leaves flexible unset";
    }
}

TEST_F(GridLayoutGroup, FixedCountsAndTheRuleCountFloor)
{
    GridRig rig = MakeGrid(Vector2_t{500.0f, 500.0f}, 7);
    // Seven children in three columns fill two rows and put the last child, index 6, at the start
    // of the third. With the column count fixed, the minimum width equals the preferred one.
    GridLayoutGroup_set_countRule(rig.grid, kFixedColumns);
    GridLayoutGroup_set_ruleCount(rig.grid, 3);
    LayoutRebuildJob_RebuildNow(rig.rect);
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rig.rect), 300.0f);
    EXPECT_FLOAT_EQ(LayoutQuery_MinimumWidthOf(rig.rect), 300.0f);
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredHeightOf(rig.rect), 300.0f);
    EXPECT_EQ(CellOf(rig.children[6]), std::make_pair(0, 2));

    // The same grid is reused, so the new rule has to replace the column rule entirely.
    GridLayoutGroup_set_countRule(rig.grid, kFixedRows);
    GridLayoutGroup_set_ruleCount(rig.grid, 2);
    LayoutRebuildJob_RebuildNow(rig.rect);
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rig.rect), 400.0f) << "ceil(7 / 2) columns";
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredHeightOf(rig.rect), 200.0f);

    // A count below 1 is raised to 1, for zero and negative values alike.
    GridLayoutGroup_set_ruleCount(rig.grid, 0);
    EXPECT_EQ(GridLayoutGroup_get_ruleCount(rig.grid), 1);
    GridLayoutGroup_set_ruleCount(rig.grid, -4);
    EXPECT_EQ(GridLayoutGroup_get_ruleCount(rig.grid), 1);
}

TEST_F(GridLayoutGroup, AFreeGridWhoseCellsTakeNoWidthPutsEveryChildInOneRow)
{
    struct Case
    {
        const char* what;
        float cellWidth, gapX;
    };
    // A column takes the cell width plus the gap: 0, 0 and 50 - 80 = -30 in the first three rows,
    // which no width can be divided by to get a usable count. In the fourth, 250 / 1e-30 is far
    // beyond the integer range, and in the last the quotient overflows a float to infinity.
    const Case cases[] = {
        {"cells of no width", 0.0f, 0.0f},
        {"a gap taking back the cell's width", 100.0f, -100.0f},
        {"a gap taking back more than the cell's width", 50.0f, -80.0f},
        // So narrow that the columns which fit are past any integer: they saturate.
        {"cells too narrow to count", 1e-30f, 0.0f},
        {"the narrowest cells", std::numeric_limits<float>::denorm_min(), 0.0f},
    };
    for (const Case& c : cases)
    {
        GridRig rig = MakeGrid(Vector2_t{250.0f, 300.0f}, 5);
        GridLayoutGroup_set_cellExtent(rig.grid, Vector2_t{c.cellWidth, 100.0f});
        GridLayoutGroup_set_cellGap(rig.grid, Vector2_t{c.gapX, 0.0f});
        LayoutRebuildJob_RebuildNow(rig.rect);
        EXPECT_FLOAT_EQ(LayoutQuery_PreferredHeightOf(rig.rect), 100.0f) << c.what << ": one row";
        // The centre of a 100 high cell in the first row is at -50, so a child that wrapped to a
        // second row would show here.
        for (RectTransform_t* child : rig.children)
            EXPECT_FLOAT_EQ(RectTransform_get_anchoredPosition(child).y, -50.0f) << c.what;
    }
}
}
