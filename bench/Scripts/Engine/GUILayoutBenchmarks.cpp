#include <benchmark/benchmark.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/IMGUI/GUILayoutNodes.h"
#include "bench/Support/BenchEngineImage.h"

// GUILayout/Layout/<nodes>: the four layout passes (widths measured and
// arranged, then heights) over a vertical root of horizontal rows of ten
// fixed-width nodes, 1000 and 10000 nodes in all. The passes walk each child
// list once, so the larger tree should take about ten times the smaller.

namespace
{
using namespace KestuEngine;

constexpr int kNodesPerRow = 10;

GUILayoutContainer_t* BuildTree(int nodes)
{
    GetBenchEngineImage();
    static const bool registered = [] {
        RegisterInternalCallList();
        return true;
    }();
    (void)registered;
    VurdelArray* width = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), 1);
    vurdel::ArraySetReference(width, 0, GUIAutoLayout_Width(12.5f));
    GUILayoutContainer_t* root = NewGUILayoutContainer(true);
    for (int row = 0; row < nodes / kNodesPerRow; ++row)
    {
        GUILayoutContainer_t* line = NewGUILayoutContainer(false);
        line->spacing = 2.0f;
        for (int i = 0; i < kNodesPerRow; ++i)
        {
            GUILayoutNode_t* node = NewGUILayoutNode(0, 0, 10, 10, nullptr);
            GUILayout_ApplyParams(node, width);
            GUILayoutContainer_Add(line, node);
        }
        GUILayoutContainer_Add(root, line);
    }
    return root;
}

void LayOut(benchmark::State& state, int nodes)
{
    GUILayoutContainer_t* root = BuildTree(nodes);
    for (auto _ : state)
    {
        GUILayout_MeasureWidth(root);
        GUILayout_ArrangeHorizontally(root, 0.0f, 1024.0f);
        GUILayout_MeasureHeight(root);
        GUILayout_ArrangeVertically(root, 0.0f, 768.0f);
        benchmark::DoNotOptimize(root->rect);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * nodes);
}

void GUILayout_Layout_1000(benchmark::State& state) { LayOut(state, 1000); }
void GUILayout_Layout_10000(benchmark::State& state) { LayOut(state, 10000); }
}

BENCHMARK(GUILayout_Layout_1000)->Name("GUILayout/Layout/1000");
BENCHMARK(GUILayout_Layout_10000)->Name("GUILayout/Layout/10000");
