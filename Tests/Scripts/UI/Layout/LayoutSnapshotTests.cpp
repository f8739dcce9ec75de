#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Layout/LayoutElement.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"
#include "Scripts/UI/Layout/LinearLayoutGroup.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

// What a rebuild reads of the rects' components and children is kept from
// one rebuild to the next: every change to what it read must show in the
// next rebuild exactly as it shows in a rebuild of a tree that never had one.
namespace layout_kept_reads_cases
{
// root (vertical group) > three rows (horizontal groups) > three cells
// each, every cell with a layout element of its own sizes; the sixth cell
// holds one more rect with an element, which no group places.
struct Tree
{
    RectTransform_t* root = nullptr;
    std::vector<RectTransform_t*> rows;
    std::vector<RectTransform_t*> cells;  // row by row
    RectTransform_t* inner = nullptr;  // in the sixth cell
    std::vector<LayoutElement_t*> elements;  // the cells'
    std::vector<LinearLayoutGroup_t*> groups;  // the rows'
};

std::vector<RectTransform_t*> RectsOf(const Tree& tree)
{
    std::vector<RectTransform_t*> all = tree.rows;
    all.insert(all.end(), tree.cells.begin(), tree.cells.end());
    all.push_back(tree.inner);
    return all;
}

// Every rect back to one size and place: one the layout does not place
// then reads the same in any tree, whatever was laid out before.
void Unplace(const Tree& tree)
{
    for (RectTransform_t* rect : RectsOf(tree))
    {
        if (Object_op_Equality(rect, nullptr))
            continue;
        RectTransform_set_anchorMin(rect, Vector2_t{0.5f, 0.5f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.5f, 0.5f});
        RectTransform_set_sizeDelta(rect, Vector2_t{1.0f, 1.0f});
        RectTransform_set_anchoredPosition(rect, Vector2_t{0.0f, 0.0f});
    }
}

// Every rect's size and place, and the root's preferred sizes, in tree order.
std::vector<float> Result(const Tree& tree)
{
    std::vector<float> values{LayoutQuery_PreferredWidthOf(tree.root), LayoutQuery_PreferredHeightOf(tree.root)};
    for (RectTransform_t* rect : RectsOf(tree))
    {
        if (Object_op_Equality(rect, nullptr))
        {
            values.insert(values.end(), {-1.0f, -1.0f, -1.0f, -1.0f});
            continue;
        }
        const Rect_t placed = RectTransform_get_rect(rect);
        const Vector2_t position = RectTransform_get_anchoredPosition(rect);
        values.insert(values.end(), {placed.width, placed.height, position.x, position.y});
    }
    return values;
}

class LayoutKeptReads : public LayoutTest
{
protected:
    LayoutKeptReads() { CanvasRebuildRegistry_get_shared(); }

    template <typename T>
    static T* Add(RectTransform_t* rect)
    {
        return static_cast<T*>(AddBehaviour(rect, vurdel::ClassOf<T>()));
    }
    static LayoutElement_t* AddElement(RectTransform_t* rect, float width, float height)
    {
        auto* element = Add<LayoutElement_t>(rect);
        LayoutElement_set_widthPreferred(element, width);
        LayoutElement_set_heightPreferred(element, height);
        return element;
    }
    Tree MakeTree()
    {
        Tree tree;
        tree.root = MakeRect("root");
        RectTransform_set_sizeDelta(tree.root, Vector2_t{600.0f, 400.0f});
        Add<VerticalLayoutGroup_t>(tree.root);
        for (int r = 0; r < 3; ++r)
        {
            RectTransform_t* row = MakeRect("row", tree.root);
            tree.rows.push_back(row);
            auto* group = Add<HorizontalLayoutGroup_t>(row);
            LinearLayoutGroup_set_expandChildWidth(group, false);
            tree.groups.push_back(group);
            for (int c = 0; c < 3; ++c)
            {
                RectTransform_t* cell = MakeRect("cell", row);
                tree.cells.push_back(cell);
                tree.elements.push_back(AddElement(cell, 20.0f + 10.0f * static_cast<float>(c + r), 5.0f + 3.0f * static_cast<float>(c)));
            }
        }
        tree.inner = MakeRect("inner", tree.cells[5]);
        AddElement(tree.inner, 12.0f, 14.0f);
        return tree;
    }
    static GameObject_t* ObjectOf(RectTransform_t* rect) { return Component_get_gameObject(rect); }
};

TEST_F(LayoutKeptReads, AChangeBetweenRebuildsShowsAsInAFreshRebuild)
{
    struct Case
    {
        const char* change;
        std::function<void(Tree&)> apply;
    };
    const Case cases[] = {
        {"a cell's element disabled", [](Tree& t) { SetEnabled(t.elements[1], false); }},
        {"a row's group disabled", [](Tree& t) { SetEnabled(t.groups[2], false); }},
        {"a cell's object deactivated", [](Tree& t) { GameObject_SetActive(ObjectOf(t.cells[4]), false); }},
        {"a row's object deactivated", [](Tree& t) { GameObject_SetActive(ObjectOf(t.rows[0]), false); }},
        {"a second element added to a cell",
         [](Tree& t) {
             auto* extra = AddElement(t.cells[2], 90.0f, 30.0f);
             LayoutElement_set_providerPriority(extra, 2);
         }},
        {"a cell's only element told to skip the layout", [](Tree& t) { LayoutElement_set_skipsLayout(t.elements[3], true); }},
        {"a cell added to a row", [this](Tree& t) { AddElement(MakeRect("late", t.rows[2]), 50.0f, 60.0f); }},
        {"a group added to a cell", [](Tree& t) { Add<VerticalLayoutGroup_t>(t.cells[5]); }},
        {"a cell's element destroyed", [](Tree& t) { Object_DestroyImmediate1(t.elements[6]); }},
        {"a cell's object destroyed", [](Tree& t) { Object_DestroyImmediate1(ObjectOf(t.cells[7])); }},
        {"a cell moved to another row", [](Tree& t) { Transform_SetParent(t.cells[0], t.rows[1]); }},
        {"a cell taken out of the tree", [](Tree& t) { Transform_SetParent(t.cells[8], nullptr); }},
        {"a cell made its row's first", [](Tree& t) { Transform_SetAsFirstSibling(t.cells[5]); }},
        {"a row copied into the root", [](Tree& t) { Object_InstantiateParent(ObjectOf(t.rows[1]), t.root); }},
    };
    for (const Case& c : cases)
    {
        // One tree laid out before the change and again after; one that
        // never was laid out before it.
        Tree kept = MakeTree();
        Tree fresh = MakeTree();
        LayoutRebuildJob_RebuildNow(kept.root);
        const std::vector<float> before = Result(kept);
        c.apply(kept);
        c.apply(fresh);
        Unplace(kept);
        Unplace(fresh);
        LayoutRebuildJob_RebuildNow(kept.root);
        LayoutRebuildJob_RebuildNow(fresh.root);
        EXPECT_EQ(Result(kept), Result(fresh)) << c.change;
        EXPECT_NE(Result(kept), before) << c.change << ": the change moves something";
        Object_DestroyImmediate1(ObjectOf(kept.root));
        Object_DestroyImmediate1(ObjectOf(fresh.root));
        for (RectTransform_t* rect : {kept.cells[8], fresh.cells[8]})  // taken out
            if (!Object_op_Equality(rect, nullptr) && Object_op_Equality(Transform_get_parent(rect), nullptr))
                Object_DestroyImmediate1(ObjectOf(rect));
    }
}

TEST_F(LayoutKeptReads, ARebuildWithNothingChangedGivesTheSameResult)
{
    Tree tree = MakeTree();
    LayoutRebuildJob_RebuildNow(tree.root);
    const std::vector<float> first = Result(tree);
    // A size a provider gives is asked again: only what it read is kept.
    LayoutElement_set_widthPreferred(tree.elements[0], 200.0f);
    LayoutRebuildJob_RebuildNow(tree.root);
    const std::vector<float> changed = Result(tree);
    EXPECT_NE(changed, first);
    LayoutRebuildJob_RebuildNow(tree.root);
    EXPECT_EQ(Result(tree), changed);
}
}
