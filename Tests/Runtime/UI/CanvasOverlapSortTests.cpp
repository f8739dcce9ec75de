/*
 * Checks SortCanvasRenderersForBatching against a slow pairwise model of the same rule. MakeScene
 * turns a SceneCase and a seed into elements whose index is their place in the input; SortedOrder
 * runs the real sort and PairwiseOrder the model, and both answer with a list of those places,
 * which must be equal. The scenes aim at the edges of the rule: cell lines, barriers, the cell
 * limit, NaN and swapped corners, and coordinates too large for an integer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasLimits.h"

using namespace UI;

namespace overlap_sort_tests
{
// The order the overlap sort must give, straight from its rule: each element
// against every earlier one since the last barrier that shares a bucket cell
// with it and overlaps it strictly; barriers go above all before them.
std::vector<int32_t> PairwiseOrder(const std::vector<CanvasElement>& elements, int32_t bucket)
{
    // Half-open ranges of cells. With bucket 10 a box from 10 to 20 covers [1, 2) and its
    // neighbour from 20 to 30 covers [2, 3), so boxes that touch on a cell line share none.
    struct Cells
    {
        double x0, x1, y0, y1;
    };
    const double s = bucket;
    // Limits a cell to the 32-bit integer range; NaN, which does not equal itself, becomes cell 0.
    auto clampCell = [](double v) { return v == v ? std::clamp(std::trunc(v), -2147483648.0, 2147483647.0) : 0.0; };
    const int32_t count = static_cast<int32_t>(elements.size());
    std::vector<Cells> cells(count);
    std::vector<int32_t> depth(count, 0);
    std::vector<int32_t> relative(count, 0);
    std::vector<bool> barrier(count, false);
    int32_t maxDepth = 0;
    int32_t base = 0;
    int32_t run = 0;
    int32_t segment = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const CanvasElement& e = elements[i];
        const MinMaxAABB& box = e.canvasAABB;
        cells[i] = {clampCell(std::floor(box.m_Min.x / s)), clampCell(std::ceil(box.m_Max.x / s)), clampCell(std::floor(box.m_Min.y / s)),
                    clampCell(std::ceil(box.m_Max.y / s))};
        // A box with swapped corners can end before it starts: 50 to 10 with bucket 20 gives cells
        // 2 to 1. Limiting each side to 0 stops two negative sides from multiplying into a
        // positive area.
        const double covered = std::max(cells[i].x1 - cells[i].x0, 0.0) * std::max(cells[i].y1 - cells[i].y0, 0.0);
        barrier[i] = e.flat == 0 || e.nestedCanvas != 0 || covered > static_cast<double>(kCanvasMaxCellsPerElement);
        if (barrier[i])
        {
            ++run;
            // Barriers in a row stack up. With maxDepth 3, two of them get 4 and 5, and the next
            // ordinary element starts a new base at 3 + 2 + 1 = 6.
            depth[i] = maxDepth + run;
            continue;
        }
        if (run > 0)
        {
            maxDepth += run + 1;
            base = maxDepth;
            run = 0;
            // Elements from here on are compared only with each other. A later barrier moves the
            // start again before the next comparison, so the inner loop never meets a barrier.
            segment = i;
        }
        int32_t r = 0;
        for (int32_t j = segment; j < i; ++j)
        {
            const bool shareCell = std::max(cells[i].x0, cells[j].x0) < std::min(cells[i].x1, cells[j].x1) &&
                                   std::max(cells[i].y0, cells[j].y0) < std::min(cells[i].y1, cells[j].y1);
            // An element may share the depth of one it covers if nothing breaks the batch between
            // them, else it goes one higher. Covering one at 0 that breaks and one at 1 that does
            // not, it gets max(0 + 1, 1 + 0) = 1.
            if (shareCell && OverlapStrictly(e.overlap, elements[j].overlap))
                r = std::max(r, relative[j] + (GetBreakReason(elements[j], e) == kBreakNone ? 0 : 1));
        }
        relative[i] = r;
        depth[i] = base + r;
        maxDepth = std::max(maxDepth, depth[i]);
    }
    std::vector<int32_t> order(count);
    for (int32_t i = 0; i < count; ++i)
        order[i] = i;
    // Stable, so equal keys keep their input order. Materials compare signed but textures
    // unsigned: material -98 comes before 100, while texture -3 comes after 7.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        if (depth[a] != depth[b])
            return depth[a] < depth[b];
        if (elements[a].material != elements[b].material)
            return elements[a].material < elements[b].material;
        return static_cast<uint32_t>(elements[a].mainTexture) < static_cast<uint32_t>(elements[b].mainTexture);
    });
    return order;
}

std::vector<int32_t> SortedOrder(const std::vector<CanvasElement>& elements, int32_t bucket)
{
    std::vector<CanvasElement> sorted(elements.size());
    SortCanvasRenderersForBatching(elements.data(), static_cast<int32_t>(elements.size()), sorted.data(), bucket);
    std::vector<int32_t> order;
    for (const CanvasElement& e : sorted)
        order.push_back(e.index);
    return order;
}

struct SceneCase
{
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    int32_t count;
    float area;        // boxes lie in [0, area)^2
    float maxSize;     // and are up to this wide and high
    bool fractional;   // corners off the whole units
    int32_t bucket;
    int32_t barrierEvery;  // every n-th element not flat or a nested canvas (0: none)
    int32_t bigEvery;      // every n-th element a box of area^2 (bucket 1: over the cell limit)
    bool clipping;
    int32_t nanEvery;      // every n-th element with a NaN corner
    float hugeAt;          // a box this far out (0: none): clamped cell coordinates
    bool grownOverlap;     // overlap rectangles reaching past the boxes
    int32_t invertedEvery; // every n-th box with its corners swapped in x
};

std::vector<CanvasElement> MakeScene(const SceneCase& c, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(0.0f, c.area);
    std::uniform_real_distribution<float> size(0.0f, c.maxSize);
    std::uniform_int_distribution<int> pick(0, 5);
    std::vector<CanvasElement> elements(static_cast<size_t>(c.count));
    for (int32_t i = 0; i < c.count; ++i)
    {
        CanvasElement& e = elements[i];
        std::memset(static_cast<void*>(&e), 0, sizeof(e));
        float x = place(random), y = place(random), w = size(random), h = size(random);
        if (!c.fractional)
        {
            x = std::floor(x);
            y = std::floor(y);
            w = std::floor(w);
            h = std::floor(h);
        }
        if (c.bigEvery > 0 && i % c.bigEvery == c.bigEvery - 1)
        {
            x = y = 0;
            w = h = c.area;
        }
        e.canvasAABB = MinMaxAABB(Vector3f(x, y, 0), Vector3f(x + w, y + h, 0));
        // The y range then ends at cell 0 while it starts at 0 or above, so it is empty and the
        // model compares the element with nothing.
        if (c.nanEvery > 0 && i % c.nanEvery == c.nanEvery - 1)
            e.canvasAABB.m_Max.y = std::numeric_limits<float>::quiet_NaN();
        // Two overlapping boxes so far out that their cell ranges clamp to
        // nothing: they are never compared.
        const bool huge = c.hugeAt != 0 && (i == c.count / 2 || i == c.count / 2 + 1);
        if (huge)
            e.canvasAABB = MinMaxAABB(Vector3f(c.hugeAt, c.hugeAt, 0), Vector3f(c.hugeAt * 2, c.hugeAt * 2, 0));
        if (c.invertedEvery > 0 && i % c.invertedEvery == c.invertedEvery - 1)
            std::swap(e.canvasAABB.m_Min.x, e.canvasAABB.m_Max.x);
        // Taken only now, when the box has its final corners.
        e.overlap = MakeOverlapRects(e.canvasAABB);
        if (c.grownOverlap)
        {
            // Widened by the box's width on both sides in x, so that rectangles can overlap where
            // the boxes share no cell; such pairs must not be compared.
            MinMaxAABB outer = e.canvasAABB;
            outer.m_Min.x -= w;
            outer.m_Max.x += w;
            e.overlap = MakeOverlapRects(outer);
        }
        const int kind = pick(random);
        // Kinds 0 to 5 give 100, 101, 102, 100, 101 and -98.
        e.material = 100 + kind % 3 - (kind == 5 ? 200 : 0);  // one negative id
        e.mainTexture = kind < 2 ? 7 : -3;                    // one above 2^31 as unsigned
        e.flat = 1;
        if (c.barrierEvery > 0 && i % c.barrierEvery == c.barrierEvery - 1)
        {
            if (kind % 2 == 0)
                e.flat = 0;
            else
                e.nestedCanvas = 1;
        }
        if (c.clipping && kind >= 3)
        {
            e.rectClipping = 1;
            e.clipRect = Vector4f(kind == 3 ? 0.0f : 0.0000005f, 0, 50, 50);
        }
        // The first far box never has this material, so comparing the two would lift the second by
        // one depth and show in the order.
        if (huge && i == c.count / 2 + 1)
            e.material = 999;
        e.valid = 1;
        e.index = i;
    }
    return elements;
}

class CanvasOverlapSort : public ::testing::TestWithParam<SceneCase>
{
};

TEST_P(CanvasOverlapSort, GivesThePairwiseOrder)
{
    const SceneCase& c = GetParam();
    // A failure names the seed, which together with the case rebuilds the same scene.
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        const std::vector<CanvasElement> elements = MakeScene(c, seed);
        ASSERT_EQ(SortedOrder(elements, c.bucket), PairwiseOrder(elements, c.bucket)) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, CanvasOverlapSort,
    ::testing::Values(SceneCase{"SparseWholeUnits", 300, 400, 20, false, 40, 0, 0, false, 0, 0, false, 0},
                      SceneCase{"DenseWholeUnits", 300, 60, 20, false, 80, 0, 0, false, 0, 0, false, 0},
                      SceneCase{"TouchingEdgesOnTheCellLines", 400, 100, 10, false, 10, 0, 0, false, 0, 0, false, 0},
                      SceneCase{"FractionalCorners", 300, 200, 30, true, 16, 0, 0, false, 0, 0, false, 0},
                      SceneCase{"ZeroSizedBoxes", 300, 50, 1.5f, false, 3, 0, 0, false, 0, 0, false, 0},
                      SceneCase{"BarriersBetween", 300, 100, 25, true, 20, 17, 0, false, 0, 0, false, 0},
                      SceneCase{"PanelsUnderEverything", 300, 150, 15, true, 30, 0, 40, false, 0, 0, false, 0},
                      SceneCase{"PanelsOverTheCellLimit", 200, 300, 15, false, 1, 0, 50, false, 0, 0, false, 0},
                      SceneCase{"ClipRectsWithinTheTolerance", 300, 80, 20, true, 20, 0, 0, true, 0, 0, false, 0},
                      SceneCase{"NaNCorners", 300, 80, 20, true, 20, 0, 0, false, 9, 0, false, 0},
                      SceneCase{"ClampedCellCoordinates", 200, 80, 20, true, 1, 0, 0, false, 0, 4.0e9f, false, 0},
                      SceneCase{"OverlapRectanglesPastTheBoxes", 300, 80, 20, true, 20, 0, 0, false, 0, 0, true, 0},
                      SceneCase{"InvertedBoxes", 300, 80, 20, true, 20, 0, 0, false, 0, 0, false, 7},
                      SceneCase{"OneElement", 1, 10, 5, false, 1, 0, 0, false, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

TEST(CanvasOverlapSortOrder, NoElementsWritesNothing)
{
    CanvasElement untouched{};
    // A value to recognise afterwards: a sort that wrote an element despite the count of 0 would
    // replace it.
    untouched.index = 42;
    SortCanvasRenderersForBatching(nullptr, 0, &untouched, 120);
    EXPECT_EQ(untouched.index, 42);
}
} // namespace overlap_sort_tests
