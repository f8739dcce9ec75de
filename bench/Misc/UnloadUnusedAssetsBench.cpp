/*
 * Builds one long-lived graph of nodes, then times two ways of finding and deleting the nodes that
 * nothing refers to. The graph is shared by both benchmarks and survives each pass, because its
 * roots keep the trees alive. Before each pass a fresh batch of loose nodes is added with the
 * clock stopped, and the pass deletes that batch, which brings the object count back to where it
 * was. The collector works from the hide flag on the roots, while the plain version starts from
 * the root list kept in Graph.
 */
#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "bench/Support/BenchObjectModel.h"

// One collection over 100000 runtime objects, each referencing up to two
// others (binary trees under 1000 roots kept by hide flag 32), 10 % of them
// referenced by nothing, against the same collection done plainly: the
// objects listed, a recursive mark into a hash set, the unmarked deleted.
// Both find, mark and delete the same objects. Reports objects per second.

namespace
{
constexpr int kObjectCount = 100000;
// This leaves 90000 nodes for the trees, or 90 in each of the 1000 trees. The counts must divide
// evenly, or the nodes left over would belong to no tree.
constexpr int kUnreferencedCount = kObjectCount / 10;
constexpr int kTreeCount = 1000;

class BenchNode : public NamedObject
{
    KESTU_DECLARE_OBJECT_CLASS(BenchNode, NamedObject, &s_TypeRecord)
    KESTU_DECLARE_TRANSFER()

public:
    static TypeRecord s_TypeRecord;
    explicit BenchNode(MemoryLabel label) : NamedObject(label) {}
    PPtr<Object> children[2];
};

// Both references have to be passed on here; a child left out would be invisible to code that
// discovers references through the transfer.
template <class TransferFunction>
void BenchNode::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(children[0], "m_Left");
    transfer.Transfer(children[1], "m_Right");
}
KESTU_IMPLEMENT_TRANSFER(BenchNode)
TypeRecord BenchNode::s_TypeRecord = kUnregisteredTypeRecord;
// Registers the class during static initialisation, before main. It stands below the type record
// because initialisers in one source file run in order of definition, and the registrar needs the
// record already set up.
const BenchClassRegistrar s_BenchNodeRegistrar(&BenchNode::s_TypeRecord, 32300, "BenchNode", &NativeType::NamedObject,
                                               &ProduceNativeObject<BenchNode>, sizeof(BenchNode));

BenchNode* NewNode()
{
    return static_cast<BenchNode*>(Object::CreateFromType(&BenchNode::s_TypeRecord, kInstanceIDNone));
}

struct Graph
{
    std::vector<InstanceID> roots;
    std::vector<InstanceID> all;

    Graph()
    {
        StartBenchObjectModel();
        const int referenced = kObjectCount - kUnreferencedCount;
        std::vector<BenchNode*> nodes;
        nodes.reserve(referenced);
        for (int i = 0; i < referenced; ++i)
            nodes.push_back(NewNode());
        const int perTree = referenced / kTreeCount;
        for (int tree = 0; tree < kTreeCount; ++tree)
        {
            BenchNode** first = nodes.data() + tree * perTree;
            first[0]->SetHideFlags(32);
            roots.push_back(first[0]->GetInstanceID());
            // Lays each tree out like a binary heap: node i hangs under node (i - 1) / 2, odd i on
            // the left and even i on the right. Nodes 1 and 2 go under 0, node 3 is the left child
            // of 1, and the last node, 89, is the left child of 44.
            for (int i = 1; i < perTree; ++i)
                first[(i - 1) / 2]->children[(i - 1) % 2] = PPtr<Object>(first[i]);
        }
        for (BenchNode* node : nodes)
            all.push_back(node->GetInstanceID());
    }
};

Graph& GetGraph()
{
    static Graph graph;
    return graph;
}

// The returned pointers are dropped on purpose: with no root flag and no reference to them, these
// nodes are what a pass has to find.
void AddUnreferenced()
{
    for (int i = 0; i < kUnreferencedCount; ++i)
        NewNode();
}

void BM_UnloadUnusedAssets(benchmark::State& state)
{
    GetGraph();
    // Done once ahead of the loop, so its cost is not part of the first timed pass.
    CollectSkipReferenceMarkingTypes();
    for (auto _ : state)
    {
        state.PauseTiming();
        AddUnreferenced();
        state.ResumeTiming();
        UnloadUnusedAssets(false);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_UnloadUnusedAssets)->Name("Unload/UnusedAssets/Collector")->Unit(benchmark::kMillisecond);

// The id is inserted before its children are visited, so a node reached twice, or through a cycle,
// stops at the failed insert. An id with no live object ends the walk too. Recursion stays
// shallow, as a tree of 90 nodes has 7 levels.
void MarkRecursively(InstanceID id, std::unordered_set<InstanceID>& marked)
{
    if (id == kInstanceIDNone || !marked.insert(id).second)
        return;
    auto* node = static_cast<BenchNode*>(Object::IDToPointer(id));
    if (node == nullptr)
        return;
    MarkRecursively(node->children[0].GetInstanceID(), marked);
    MarkRecursively(node->children[1].GetInstanceID(), marked);
}

void BM_NaiveRecursiveMark(benchmark::State& state)
{
    Graph& graph = GetGraph();
    for (auto _ : state)
    {
        state.PauseTiming();
        AddUnreferenced();
        state.ResumeTiming();
        // The unreferenced objects are found only by listing every object.
        dynamic_array<Object*> all(kMemTempAlloc);
        Object::FindObjectsOfType(&BenchNode::s_TypeRecord, all);
        std::unordered_set<InstanceID> marked;
        for (InstanceID root : graph.roots)
            MarkRecursively(root, marked);
        // The deletion takes ids, so the unmarked ones are gathered first and the object list is
        // not changed while it is being walked.
        dynamic_array<InstanceID> unmarked(kMemTempAlloc);
        for (Object* object : all)
            if (marked.count(object->GetInstanceID()) == 0)
                unmarked.push_back(object->GetInstanceID());
        BatchDeleteObjects(unmarked.data(), static_cast<int32_t>(unmarked.size()));
        benchmark::DoNotOptimize(unmarked.size());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_NaiveRecursiveMark)->Name("Unload/UnusedAssets/NaiveRecursiveMark")->Unit(benchmark::kMillisecond);
} // namespace
