#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/Random.h"

// World matrices of 100000 transforms in 1000 trees of 100: the hierarchy's
// one pass along its depth-first list, a walk up the parent chain per
// transform, and a naive recursive composition over children lists.

namespace
{
constexpr int kTrees = 1000;
constexpr int kPerTree = 100;

struct NaiveNode
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    std::vector<int> children;
};

struct Forest
{
    std::vector<TransformHierarchy*> hierarchies;
    std::vector<std::vector<NaiveNode>> naiveTrees;

    Forest()
    {
        Rand random(12345);
        auto unit = [&] { return static_cast<float>(random.Get() >> 8) / 16777216.0f; };
        for (int t = 0; t < kTrees; ++t)
        {
            // A random tree: each node's parent is one of the earlier nodes.
            std::vector<NaiveNode> nodes(kPerTree);
            for (int i = 0; i < kPerTree; ++i)
            {
                nodes[i].position = Vector3f(unit() * 4 - 2, unit() * 4 - 2, unit() * 4 - 2);
                nodes[i].rotation = Normalize(Quaternionf(unit() - 0.5f, unit() - 0.5f, unit() - 0.5f, 1.0f));
                nodes[i].scale = Vector3f(0.5f + unit(), 0.5f + unit(), 0.5f + unit());
                if (i > 0)
                    nodes[random.Get() % i].children.push_back(i);
            }
            hierarchies.push_back(Build(nodes));
            naiveTrees.push_back(std::move(nodes));
        }
    }
    ~Forest()
    {
        for (TransformHierarchy* h : hierarchies)
            DestroyTransformHierarchy(h);
    }

    // The hierarchy in depth-first pre-order, as the engine builds it.
    static TransformHierarchy* Build(const std::vector<NaiveNode>& nodes)
    {
        TransformHierarchy* h = CreateTransformHierarchy(kPerTree, kMemTransform);
        h->firstFreeIndex = -1;
        int position = 0;
        struct Builder
        {
            TransformHierarchy* h;
            const std::vector<NaiveNode>& nodes;
            int& position;
            void Visit(int node, int parentEntry)
            {
                const int entry = position++;
                TransformTRS& trs = h->localTRS[entry];
                trs.SetPosition(nodes[node].position);
                trs.rotation = nodes[node].rotation;
                trs.SetScale(nodes[node].scale);
                h->parentIndices[entry] = parentEntry;
                for (int child : nodes[node].children)
                    Visit(child, entry);
                h->subtreeSizes[entry] = static_cast<uint32_t>(position - entry);
            }
        } builder{h, nodes, position};
        builder.Visit(0, -1);
        return h;
    }
};

// The passes take milliseconds, so on a busy machine the scheduler takes the
// thread off its core inside many iterations, and by different amounts for
// the long naive pass and the short hierarchy pass: their wall-clock ratio
// swung from 4.5x to 12x between runs while their CPU times stayed within a
// few percent. Each iteration is timed by the thread's own CPU clock instead.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Forest& GetForest()
{
    static Forest forest;
    return forest;
}

void ComposeNaive(const std::vector<NaiveNode>& nodes, int node, const Matrix4x4f& parent, Matrix4x4f*& out)
{
    Matrix4x4f local;
    local.SetTRS(nodes[node].position, nodes[node].rotation, nodes[node].scale);
    Matrix4x4f world = parent;
    world.MultiplyInPlace(local);
    *out++ = world;
    for (int child : nodes[node].children)
        ComposeNaive(nodes, child, world, out);
}

void Transforms_WorldMatrices_Hierarchy(benchmark::State& state)
{
    Forest& forest = GetForest();
    std::vector<Matrix4x4f> out(kPerTree);
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (const TransformHierarchy* h : forest.hierarchies)
        {
            ComputeHierarchyWorldMatrices(*h, out.data());
            benchmark::DoNotOptimize(out.data());
        }
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * kTrees * kPerTree);
}

void Transforms_WorldMatrices_ParentWalk(benchmark::State& state)
{
    Forest& forest = GetForest();
    std::vector<Matrix4x4f> out(kPerTree);
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (const TransformHierarchy* h : forest.hierarchies)
        {
            for (uint32_t i = 0; i < kPerTree; ++i)
                CalculateLocalToWorldMatrix(*h, i, out[i]);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * kTrees * kPerTree);
}

void Transforms_WorldMatrices_NaiveRecursive(benchmark::State& state)
{
    Forest& forest = GetForest();
    std::vector<Matrix4x4f> out(kPerTree);
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (const std::vector<NaiveNode>& nodes : forest.naiveTrees)
        {
            Matrix4x4f* cursor = out.data();
            ComposeNaive(nodes, 0, Matrix4x4f::identity, cursor);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * kTrees * kPerTree);
}
} // namespace

BENCHMARK(Transforms_WorldMatrices_Hierarchy)->Name("Transforms/WorldMatrices/Hierarchy")->UseManualTime();
BENCHMARK(Transforms_WorldMatrices_ParentWalk)->Name("Transforms/WorldMatrices/ParentWalk")->UseManualTime();
BENCHMARK(Transforms_WorldMatrices_NaiveRecursive)->Name("Transforms/WorldMatrices/NaiveRecursive")->UseManualTime();
