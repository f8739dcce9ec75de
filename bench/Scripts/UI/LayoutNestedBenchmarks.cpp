#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Scripts/UI/Layout/LayoutElement.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"
#include "Scripts/UI/Layout/LinearLayoutGroup.h"
#include "bench/Support/BenchEngineImage.h"

// UI/LayoutNested1000/<impl>: one complete layout of 1000 rects in nested
// groups: a vertical group of 9 rows, each a horizontal group of 10 columns,
// each a vertical group of 10 leaves whose layout elements give preferred
// sizes; every group expands and sizes its children. kestu: the layout
// rebuild of the translated UI over the engine's rect transforms (sizes
// queried through the components, children placed through their
// transforms). direct: the same sizes and placements computed by one plain
// recursive function over a plain tree, each placement written into a rect
// transform of a second hierarchy of the same shape, as the layout's must
// be: a layout's result is the rect transforms it leaves, which the canvas
// reads, and the transforms' own upkeep on a write is part of placing a
// child either way. Reports rects per second; the set-up checks that both
// give every leaf the same rectangle.

namespace
{
using namespace KestuEngine;
using namespace KestuEngine::UI;

constexpr int kRows = 9;
constexpr int kColumns = 10;
constexpr int kLeaves = 10;
constexpr int kRects = 1 + kRows + kRows * kColumns + kRows * kColumns * kLeaves;
static_assert(kRects == 1000);
constexpr float kRootWidth = 2400.0f;
constexpr float kRootHeight = 1800.0f;

float LeafWidth(int index) { return 10.0f + static_cast<float>(index % 7) * 3.0f; }
float LeafHeight(int index) { return 4.0f + static_cast<float>(index % 5) * 2.0f; }

// ---- direct ----------------------------------------------------------------

struct Node
{
    bool vertical = false;  // a group's direction; leaves have no children
    float preferred[2] = {0.0f, 0.0f};
    float minimum[2] = {0.0f, 0.0f};
    float flexible[2] = {0.0f, 0.0f};
    float position[2] = {0.0f, 0.0f};  // from the parent's left and top edges
    float size[2] = {0.0f, 0.0f};
    std::vector<Node> children;
    RectTransform* rect = nullptr;  // where the placement is written
};

// The edge placement a group makes (the left edge for the width, the top
// edge for the height), written with the rect transform's own setters.
void WritePlacement(RectTransform& rect, int axis, float inset, float size)
{
    const float end = axis == 0 ? 0.0f : 1.0f;
    Vector2f anchorMin = rect.GetAnchorMin();
    anchorMin[axis] = end;
    rect.SetAnchorMin(anchorMin);
    Vector2f anchorMax = rect.GetAnchorMax();
    anchorMax[axis] = end;
    rect.SetAnchorMax(anchorMax);
    Vector2f sizeDelta = rect.GetSizeDelta();
    sizeDelta[axis] = size;
    rect.SetSizeDelta(sizeDelta);
    Vector2f position = rect.GetAnchoredPosition();
    const float along = rect.GetPivot()[axis];
    position[axis] = axis == 0 ? inset + size * along : -inset - (1.0f - along) * size;
    rect.SetAnchoredPosition(position);
}

// A child's flexible size under an expanding group is at least 1.
float ExpandedFlexible(const Node& child, int axis) { return std::max(child.flexible[axis], 1.0f); }

void SizeAlong(Node& node, int axis)
{
    for (Node& child : node.children)
        SizeAlong(child, axis);
    if (node.children.empty())
        return;
    const bool mainAxis = (axis == 1) == node.vertical;
    float minimum = 0.0f, preferred = 0.0f, flexible = 0.0f;
    for (const Node& child : node.children)
    {
        if (mainAxis)
        {
            minimum += child.minimum[axis];
            preferred += child.preferred[axis];
            flexible += ExpandedFlexible(child, axis);
        }
        else
        {
            minimum = std::max(child.minimum[axis], minimum);
            preferred = std::max(child.preferred[axis], preferred);
            flexible = std::max(ExpandedFlexible(child, axis), flexible);
        }
    }
    node.minimum[axis] = minimum;
    node.preferred[axis] = std::max(minimum, preferred);
    node.flexible[axis] = flexible;
}

void PlaceAlong(Node& node, int axis)
{
    const float own = node.size[axis];
    if ((axis == 1) != node.vertical)
    {
        for (Node& child : node.children)
        {
            const float limit = ExpandedFlexible(child, axis) > 0.0f ? own : child.preferred[axis];
            child.size[axis] = own < child.minimum[axis] ? child.minimum[axis] : std::min(own, limit);
            child.position[axis] = 0.0f;
        }
    }
    else
    {
        const float totalMinimum = node.minimum[axis], totalPreferred = node.preferred[axis], totalFlexible = node.flexible[axis];
        const float blend = totalMinimum != totalPreferred ? std::clamp((own - totalMinimum) / (totalPreferred - totalMinimum), 0.0f, 1.0f) : 0.0f;
        const float perFlexible = own > totalPreferred && totalFlexible > 0.0f ? (own - totalPreferred) / totalFlexible : 0.0f;
        float position = 0.0f;
        for (Node& child : node.children)
        {
            const float size = child.minimum[axis] + (child.preferred[axis] - child.minimum[axis]) * blend + ExpandedFlexible(child, axis) * perFlexible;
            child.position[axis] = position;
            child.size[axis] = size;
            position += size;
        }
    }
    for (Node& child : node.children)
    {
        if (child.rect != nullptr)
            WritePlacement(*child.rect, axis, child.position[axis], child.size[axis]);
        PlaceAlong(child, axis);
    }
}

void LayOut(Node& root)
{
    SizeAlong(root, 0);
    PlaceAlong(root, 0);
    SizeAlong(root, 1);
    PlaceAlong(root, 1);
}

Node MakeTree()
{
    Node root;
    root.vertical = true;
    root.size[0] = kRootWidth;
    root.size[1] = kRootHeight;
    int leaf = 0;
    for (int r = 0; r < kRows; ++r)
    {
        Node& row = root.children.emplace_back();
        row.vertical = false;
        for (int c = 0; c < kColumns; ++c)
        {
            Node& column = row.children.emplace_back();
            column.vertical = true;
            for (int l = 0; l < kLeaves; ++l, ++leaf)
            {
                Node& cell = column.children.emplace_back();
                cell.preferred[0] = LeafWidth(leaf);
                cell.preferred[1] = LeafHeight(leaf);
            }
        }
    }
    return root;
}

// ---- kestu -----------------------------------------------------------------

struct UIWorld
{
    RectTransform_t* root = nullptr;
    std::vector<RectTransform_t*> leaves;

    UIWorld()
    {
        GetBenchEngineImage();
        VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName);
        AddBenchScriptImage(vurdel_assembly_get_image(ui));
        RegisterInternalCallList();
        if (GetVurdelManagerPtr() == nullptr)
            Object::CreateFromType(VurdelManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        GetVurdelManagerPtr()->RebuildNativeTypeMap();

        GameObject& rootObject = MakeRect("root", nullptr);
        rootObject.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(kRootWidth, kRootHeight));
        AddScript(rootObject, vurdel::ClassOf<VerticalLayoutGroup_t>());
        root = static_cast<RectTransform_t*>(GetOrCreateScriptingWrapper(rootObject.QueryComponent<RectTransform>()));
        int leaf = 0;
        for (int r = 0; r < kRows; ++r)
        {
            GameObject& row = MakeRect("row", &rootObject);
            AddScript(row, vurdel::ClassOf<HorizontalLayoutGroup_t>());
            for (int c = 0; c < kColumns; ++c)
            {
                GameObject& column = MakeRect("column", &row);
                AddScript(column, vurdel::ClassOf<VerticalLayoutGroup_t>());
                for (int l = 0; l < kLeaves; ++l, ++leaf)
                {
                    GameObject& cell = MakeRect("cell", &column);
                    auto* element = static_cast<LayoutElement_t*>(AddScript(cell, vurdel::ClassOf<LayoutElement_t>()));
                    LayoutElement_set_widthPreferred(element, LeafWidth(leaf));
                    LayoutElement_set_heightPreferred(element, LeafHeight(leaf));
                    leaves.push_back(static_cast<RectTransform_t*>(GetOrCreateScriptingWrapper(cell.QueryComponent<RectTransform>())));
                    vurdel_gchandle_new(leaves.back(), false);  // the collector does not scan this vector
                }
            }
        }
        vurdel_gchandle_new(root, false);
    }

    static GameObject& MakeRect(const char* name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
        if (parent != nullptr)
            gameObject->QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
        return *gameObject;
    }
    static VurdelObject* AddScript(GameObject& gameObject, VurdelClass* klass)
    {
        return static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass))->GetInstance();
    }
};

UIWorld& World()
{
    static UIWorld world;
    return world;
}

// Every leaf's size as both lay it out.
bool SameLeafSizes(UIWorld& world, const Node& tree)
{
    size_t leaf = 0;
    for (const Node& row : tree.children)
        for (const Node& column : row.children)
            for (const Node& cell : column.children)
            {
                const Rect_t rect = RectTransform_get_rect(world.leaves[leaf++]);
                if (std::fabs(rect.width - cell.size[0]) > 1e-3f || std::fabs(rect.height - cell.size[1]) > 1e-3f)
                    return false;
            }
    return true;
}

void Layout_Kestu(benchmark::State& state)
{
    UIWorld& world = World();
    LayoutRebuildJob_RebuildNow(world.root);
    Node tree = MakeTree();
    LayOut(tree);
    if (!SameLeafSizes(world, tree))
        state.SkipWithError("the layouts disagree");
    for (auto _ : state)
        LayoutRebuildJob_RebuildNow(world.root);
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(Layout_Kestu)->Name("UI/LayoutNested1000/kestu");

// A rect transform for every node of the tree, parented as the tree is;
// the root keeps its own size.
void GiveRects(Node& node, GameObject* parent)
{
    GameObject& gameObject = UIWorld::MakeRect("direct", parent);
    node.rect = gameObject.QueryComponent<RectTransform>();
    if (parent == nullptr)
    {
        node.rect->SetSizeDelta(Vector2f(node.size[0], node.size[1]));
        node.rect = nullptr;  // not placed by any group
    }
    for (Node& child : node.children)
        GiveRects(child, &gameObject);
}

bool RectsHoldSizes(const Node& node)
{
    if (node.rect != nullptr)
    {
        const Rectf& rect = node.rect->GetRect();
        if (std::fabs(rect.width - node.size[0]) > 1e-3f || std::fabs(rect.height - node.size[1]) > 1e-3f)
            return false;
    }
    for (const Node& child : node.children)
        if (!RectsHoldSizes(child))
            return false;
    return true;
}

void Layout_Direct(benchmark::State& state)
{
    World();  // the engine, as the kestu rows have it
    Node tree = MakeTree();
    GiveRects(tree, nullptr);
    LayOut(tree);
    if (!RectsHoldSizes(tree))
        state.SkipWithError("the rect transforms disagree with the layout");
    for (auto _ : state)
    {
        LayOut(tree);
        benchmark::DoNotOptimize(tree.children.back().children.back().children.back().size[1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(Layout_Direct)->Name("UI/LayoutNested1000/direct");
}
