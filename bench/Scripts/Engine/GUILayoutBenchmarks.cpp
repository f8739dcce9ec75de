/*
 * Times a full layout of one tree shape in two implementations, the engine's managed containers
 * and a small recursive version on NaiveNode. Both trees are built before the timed loop, from the
 * same row count, leaf sizes and stretch pattern, so a change to one builder has to be made in the
 * other as well. Each pass depends on the one before it for its axis: measuring carries sizes up
 * from the leaves, and arranging hands positions down using those sizes. Leaves keep their fixed
 * sizes, so repeating the passes gives the same result each time.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "bench/Support/BenchEngineImage.h"

// GUILayout/Layout/<impl>/<nodes>: the four layout passes (widths measured
// and handed out, then heights) over one tree of the given number of nodes,
// a column of rows of nine fixed-width leaves, against a naive recursive
// layout of the same tree in plain C++ structs (no styles, no margins read
// through the records, no virtual dispatch through the managed tables).

namespace
{
using namespace KestuEngine;

constexpr int kLeavesPerRow = 9;

// A row counts as ten nodes, itself and its nine leaves, so 1000 nodes give 100 rows; the root
// comes on top and is not counted. Small values still give one row: 5 / 10 is 0, raised to 1.
int RowsFor(int64_t nodes) { return static_cast<int>(std::max<int64_t>(1, nodes / (kLeavesPerRow + 1))); }

// ---- ours ---------------------------------------------------------------------
struct ManagedTree
{
    // Keeps the root alive for the collector, and through it the rows and leaves. Whoever receives
    // the tree must free the handle, as the benchmark does after its loop.
    VurdelGCHandle handle = 0;
    GUILayoutContainer_t* root = nullptr;
};

ManagedTree BuildManagedTree(int rows)
{
    static const bool ready = [] {
        GetBenchEngineImage();
        RegisterInternalCallList();
        return true;
    }();
    (void)ready;
    ManagedTree tree;
    tree.root = GUILayoutContainer_New();
    tree.handle = vurdel_gchandle_new(tree.root, false);
    for (int r = 0; r < rows; ++r)
    {
        GUILayoutContainer_t* row = GUILayoutContainer_New();
        row->vertical = false;
        row->spacing = 2.0f;
        for (int leaf = 0; leaf < kLeavesPerRow; ++leaf)
        {
            const float width = 10.0f + static_cast<float>(leaf);
            GUILayoutNode_t* node = GUILayoutNode_New(width, width, 16.0f, 16.0f, nullptr);
            // Leaves 0, 3 and 6 may stretch, giving three shares in a row.
            node->stretchWidth = leaf % 3 == 0 ? 1 : 0;
            GUILayoutContainer_Add(row, node);
        }
        GUILayoutContainer_Add(tree.root, row);
    }
    return tree;
}

void GUILayout_Layout_Containers(benchmark::State& state)
{
    ManagedTree tree = BuildManagedTree(RowsFor(state.range(0)));
    for (auto _ : state)
    {
        GUILayoutNode_MeasureWidthVirtual(tree.root);
        GUILayoutNode_ArrangeHorizontallyVirtual(tree.root, 0.0f, 1024.0f);
        GUILayoutNode_MeasureHeightVirtual(tree.root);
        GUILayoutNode_ArrangeVerticallyVirtual(tree.root, 0.0f, 768.0f);
        benchmark::DoNotOptimize(tree.root->rect);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    vurdel_gchandle_free(tree.handle);
}

// ---- the peer -----------------------------------------------------------------
struct NaiveNode
{
    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    float x = 0, y = 0, width = 0, height = 0;
    int stretch = 0;
    // Columns are the default, which is why the naive root is never given a direction while its
    // rows switch this off.
    bool vertical = true;
    float spacing = 0;
    std::vector<std::unique_ptr<NaiveNode>> children;
};

// Works bottom up: a column takes the widest child, a row the sum of its children and gaps. A leaf
// returns early, which preserves the fixed widths it was built with.
void NaiveMeasureWidth(NaiveNode& node)
{
    if (node.children.empty())
        return;
    float minimum = 0, maximum = 0;
    for (auto& child : node.children)
    {
        NaiveMeasureWidth(*child);
        if (node.vertical)
        {
            minimum = std::max(minimum, child->minWidth);
            maximum = std::max(maximum, child->maxWidth);
        }
        else
        {
            minimum += child->minWidth + node.spacing;
            maximum += child->maxWidth + node.spacing;
        }
    }
    if (!node.vertical)
    {
        // The loop added a gap after each child, so the one behind the last is taken off again.
        // For a row here, the leaves sum to 126 and the nine gaps to 18; 144 - 2 leaves 142.
        minimum -= node.spacing;
        maximum -= node.spacing;
    }
    node.minWidth = minimum;
    node.maxWidth = maximum;
}

// Needs the widths from NaiveMeasureWidth. The rows have no stretch of their own, so the 1024
// given to the root is clamped to 142 for each of them.
void NaiveArrangeHorizontally(NaiveNode& node, float x, float width)
{
    node.x = x;
    node.width = width;
    if (node.children.empty())
        return;
    if (node.vertical)
    {
        for (auto& child : node.children)
            NaiveArrangeHorizontally(*child, x, child->stretch > 0 ? width : std::clamp(width, child->minWidth, child->maxWidth));
        return;
    }
    int shares = 0;
    for (auto& child : node.children)
        shares += child->stretch;
    // The early return for nodes without children matters here: the count is unsigned, and 0 - 1
    // would wrap to a huge number.
    const float available = width - node.spacing * static_cast<float>(node.children.size() - 1);
    const float extra = available > node.maxWidth && shares > 0 ? (available - node.maxWidth) / static_cast<float>(shares) : 0.0f;
    float running = x;
    for (auto& child : node.children)
    {
        const float w = child->minWidth + extra * static_cast<float>(child->stretch);
        // Only the values handed down are rounded. The running position keeps its fraction, so
        // rounding errors do not add up along the row. With widths 10, 11, 12 and a gap of 2, the
        // leaves start at 0, 12 and 25.
        NaiveArrangeHorizontally(*child, std::nearbyint(running), std::nearbyint(w));
        running += w + node.spacing;
    }
}

// Mirrors the width pass with the axes swapped: a column adds heights and a row takes the tallest.
// Spacing is left out of the sum, which makes no difference for this tree because its column has a
// spacing of 0.
void NaiveMeasureHeight(NaiveNode& node)
{
    if (node.children.empty())
        return;
    float minimum = 0, maximum = 0;
    for (auto& child : node.children)
    {
        NaiveMeasureHeight(*child);
        if (node.vertical)
        {
            minimum += child->minHeight;
            maximum += child->maxHeight;
        }
        else
        {
            minimum = std::max(minimum, child->minHeight);
            maximum = std::max(maximum, child->maxHeight);
        }
    }
    node.minHeight = minimum;
    node.maxHeight = maximum;
}

void NaiveArrangeVertically(NaiveNode& node, float y, float height)
{
    node.y = y;
    node.height = height;
    float running = y;
    for (auto& child : node.children)
    {
        if (node.vertical)
        {
            // Children of a column get their minimum height whatever height the column was given.
            // With 100 rows of 16 the stack reaches 1600, past the 768 passed to the root.
            NaiveArrangeVertically(*child, std::nearbyint(running), std::nearbyint(child->minHeight));
            running += child->minHeight;
        }
        else
            NaiveArrangeVertically(*child, y, std::clamp(height, child->minHeight, child->maxHeight));
    }
}

void GUILayout_Layout_NaiveRecursive(benchmark::State& state)
{
    NaiveNode root;
    for (int r = 0; r < RowsFor(state.range(0)); ++r)
    {
        auto row = std::make_unique<NaiveNode>();
        row->vertical = false;
        row->spacing = 2.0f;
        for (int leaf = 0; leaf < kLeavesPerRow; ++leaf)
        {
            auto node = std::make_unique<NaiveNode>();
            node->minWidth = node->maxWidth = 10.0f + static_cast<float>(leaf);
            node->minHeight = node->maxHeight = 16.0f;
            node->stretch = leaf % 3 == 0 ? 1 : 0;
            row->children.push_back(std::move(node));
        }
        root.children.push_back(std::move(row));
    }
    for (auto _ : state)
    {
        NaiveMeasureWidth(root);
        NaiveArrangeHorizontally(root, 0.0f, 1024.0f);
        NaiveMeasureHeight(root);
        NaiveArrangeVertically(root, 0.0f, 768.0f);
        benchmark::DoNotOptimize(root.width);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(GUILayout_Layout_Containers)->Name("GUILayout/Layout/Containers")->Arg(1000)->Arg(10000);
BENCHMARK(GUILayout_Layout_NaiveRecursive)->Name("GUILayout/Layout/NaiveRecursive")->Arg(1000)->Arg(10000);
