#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Layout/ContentSizeFitter.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutElement.h"
#include "Scripts/UI/Layout/LayoutGroupBase.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"
#include "Scripts/UI/Layout/LinearLayoutGroup.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class LinearLayoutGroup : public LayoutTest
{
protected:
    LinearLayoutGroup() { CanvasRebuildRegistry_get_shared(); }

    template <typename Group>
    static Group* AddGroupOf(RectTransform_t* rect)
    {
        return static_cast<Group*>(AddBehaviour(rect, vurdel::ClassOf<Group>()));
    }
    // A child of the group with a provider of these sizes on the main axis.
    TestProvider_t* AddChild(RectTransform_t* group, float minimum, float preferred)
    {
        RectTransform_t* child = MakeRect("child", group);
        TestProvider_t* sizes = AddProvider(child, "child");
        sizes->widthMinimum = sizes->heightMinimum = minimum;
        sizes->widthPreferred = sizes->heightPreferred = preferred;
        return sizes;
    }
    static RectTransform_t* RectOf(VurdelObject* component) { return static_cast<RectTransform_t*>(Component_get_transform(static_cast<Component_t*>(component))); }
    static Rect_t RectIn(VurdelObject* component) { return RectTransform_get_rect(RectOf(component)); }
};

TEST_F(LinearLayoutGroup, AHorizontalRowBlendsBetweenMinimumAndPreferred)
{
    struct Case
    {
        float groupWidth;
        float expectedChild;
    };
    const Case cases[] = {{300.0f, 100.0f}, {225.0f, 75.0f}, {120.0f, 50.0f}, {400.0f, 100.0f}};
    for (const Case& c : cases)
    {
        RectTransform_t* rect = MakeRect("group");
        RectTransform_set_sizeDelta(rect, Vector2_t{c.groupWidth, 40.0f});
        auto* group = AddGroupOf<HorizontalLayoutGroup_t>(rect);
        LinearLayoutGroup_set_expandChildWidth(group, false);
        std::vector<TestProvider_t*> children;
        for (int i = 0; i < 3; ++i)
            children.push_back(AddChild(rect, 50.0f, 100.0f));
        LayoutRebuildJob_RebuildNow(rect);
        float left = 0.0f;
        for (TestProvider_t* child : children)
        {
            // Positions run from the group's left edge; the rect's x is
            // relative to its pivot at the centre of its own width.
            const Rect_t placed = RectIn(child);
            EXPECT_FLOAT_EQ(placed.width, c.expectedChild) << "group width " << c.groupWidth;
            EXPECT_FLOAT_EQ(RectTransform_get_anchoredPosition(RectOf(child)).x, left + c.expectedChild * 0.5f) << "group width " << c.groupWidth;
            left += c.expectedChild;
        }
        EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rect), 300.0f);
        EXPECT_FLOAT_EQ(LayoutQuery_MinimumWidthOf(rect), 150.0f);
    }
}

TEST_F(LinearLayoutGroup, ExpandWidthSharesTheExtraEqually)
{
    RectTransform_t* rect = MakeRect("group");
    RectTransform_set_sizeDelta(rect, Vector2_t{420.0f, 40.0f});
    auto* group = AddGroupOf<HorizontalLayoutGroup_t>(rect);
    LinearLayoutGroup_set_gap(group, 10.0f);
    const float preferred[] = {50.0f, 100.0f, 150.0f};
    std::vector<TestProvider_t*> children;
    for (float p : preferred)
        children.push_back(AddChild(rect, 10.0f, p));
    LayoutRebuildJob_RebuildNow(rect);
    // 420 - (300 + 2 gaps) = 100 extra, a third to each child.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(RectIn(children[i]).width, preferred[i] + 100.0f / 3.0f, 1e-3f) << i;
    EXPECT_FLOAT_EQ(LayoutQuery_FlexibleWidthOf(rect), 3.0f);
}

TEST_F(LinearLayoutGroup, InactiveAndSkippedChildrenAreNotCounted)
{
    RectTransform_t* rect = MakeRect("group");
    RectTransform_set_sizeDelta(rect, Vector2_t{500.0f, 40.0f});
    auto* group = AddGroupOf<HorizontalLayoutGroup_t>(rect);
    LinearLayoutGroup_set_expandChildWidth(group, false);
    AddChild(rect, 0.0f, 100.0f);
    TestProvider_t* inactive = AddChild(rect, 0.0f, 100.0f);
    GameObject_SetActive(Component_get_gameObject(inactive), false);
    TestProvider_t* skipped = AddChild(rect, 0.0f, 100.0f);
    LayoutElement_set_skipsLayout(static_cast<LayoutElement_t*>(AddBehaviour(RectOf(skipped), vurdel::ClassOf<LayoutElement_t>())), true);
    TestProvider_t* kept = AddChild(rect, 0.0f, 100.0f);
    LayoutElement_set_skipsLayout(static_cast<LayoutElement_t*>(AddBehaviour(RectOf(kept), vurdel::ClassOf<LayoutElement_t>())), true);
    AddBehaviour(RectOf(kept), vurdel::ClassOf<LayoutElement_t>());  // says false
    LayoutRebuildJob_RebuildNow(rect);
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rect), 200.0f) << "the first child and the one with a skip saying false";
}

// The children a group lays out, as a rebuild collects them from what it
// keeps and as the group collects them alone from the engine: the same
// ones, for children with many skip components as for those with few.
TEST_F(LinearLayoutGroup, ARebuildCollectsTheChildrenTheGroupAloneCollects)
{
    RectTransform_t* rect = MakeRect("group");
    RectTransform_set_sizeDelta(rect, Vector2_t{500.0f, 40.0f});
    auto* group = AddGroupOf<HorizontalLayoutGroup_t>(rect);
    struct Child
    {
        const char* name;
        std::vector<bool> skips;  // each skip component's answer, in order
        bool active;
        bool laidOut;
    };
    const std::vector<bool> nineSkipping(9, true);
    std::vector<bool> lastOfNineKeeps(9, true);
    lastOfNineKeeps.back() = false;
    const Child children[] = {
        {"plain", {}, true, true},
        {"inactive", {}, false, false},
        {"one skip", {true}, true, false},
        {"skip then keep", {true, false}, true, true},
        {"keep then skip", {false, true}, true, true},
        {"nine skips", nineSkipping, true, false},
        {"nine, the last keeps", lastOfNineKeeps, true, true},
        {"inactive keeping", {false}, false, false},
    };
    std::vector<RectTransform_t*> expected;
    for (const Child& child : children)
    {
        TestProvider_t* sizes = AddChild(rect, 0.0f, 10.0f);
        for (const bool skips : child.skips)
            LayoutElement_set_skipsLayout(static_cast<LayoutElement_t*>(AddBehaviour(RectOf(sizes), vurdel::ClassOf<LayoutElement_t>())), skips);
        if (!child.active)
            GameObject_SetActive(Component_get_gameObject(sizes), false);
        if (child.laidOut)
            expected.push_back(RectOf(sizes));
    }
    auto laidOut = [group] {
        VurdelList* list = group->m_LaidOutChildren;
        std::vector<RectTransform_t*> rects;
        for (int32_t i = 0; i < list->size; ++i)
            rects.push_back(vurdel::ArrayAt<RectTransform_t*>(list->items, i));
        return rects;
    };
    for (int round = 0; round < 2; ++round)  // read, then kept
    {
        LayoutRebuildJob_RebuildNow(rect);
        EXPECT_EQ(laidOut(), expected) << "rebuild " << round;
    }
    LayoutGroupBase_CollectChildren(group);
    EXPECT_EQ(laidOut(), expected) << "alone";
}

// Across the row, a child that does not fill the group's height sits by
// the child anchor inside the margins; each child by its own height.
TEST_F(LinearLayoutGroup, ChildrenShorterThanTheRowSitByTheAnchor)
{
    struct Case
    {
        int32_t anchor;  // TextAnchor: 0 upper left, 4 middle centre, 8 lower right
        float factor;
    };
    const Case cases[] = {{0, 0.0f}, {4, 0.5f}, {8, 1.0f}};
    const float heights[] = {40.0f, 20.0f};
    for (const Case& c : cases)
    {
        RectTransform_t* rect = MakeRect("group");
        RectTransform_set_sizeDelta(rect, Vector2_t{300.0f, 100.0f});
        auto* group = AddGroupOf<HorizontalLayoutGroup_t>(rect);
        LinearLayoutGroup_set_expandChildHeight(group, false);
        LayoutGroupBase_set_childAnchor(group, c.anchor);
        RectOffset_set_top(group->m_Margins, 10);
        RectOffset_set_bottom(group->m_Margins, 6);
        std::vector<TestProvider_t*> children;
        for (float height : heights)
            children.push_back(AddChild(rect, 0.0f, height));
        LayoutRebuildJob_RebuildNow(rect);
        for (size_t i = 0; i < children.size(); ++i)
        {
            const float offset = 10.0f + (100.0f - (heights[i] + 16.0f)) * c.factor;
            EXPECT_FLOAT_EQ(RectIn(children[i]).height, heights[i]) << "anchor " << c.anchor << " child " << i;
            // From the group's top edge down to the child's, whose pivot is
            // at the centre of its own height.
            EXPECT_FLOAT_EQ(RectTransform_get_anchoredPosition(RectOf(children[i])).y, -offset - heights[i] * 0.5f) << "anchor " << c.anchor << " child " << i;
        }
    }
}

TEST_F(LinearLayoutGroup, AFitterOnAVerticalGroupTakesThePreferredHeightsWithMarginsAndGaps)
{
    RectTransform_t* rect = MakeRect("group");
    RectTransform_set_sizeDelta(rect, Vector2_t{200.0f, 10.0f});
    auto* group = AddGroupOf<VerticalLayoutGroup_t>(rect);
    LinearLayoutGroup_set_gap(group, 5.0f);
    RectOffset_set_top(group->m_Margins, 7);
    RectOffset_set_bottom(group->m_Margins, 3);
    auto* fitter = static_cast<ContentSizeFitter_t*>(AddBehaviour(rect, vurdel::ClassOf<ContentSizeFitter_t>()));
    ContentSizeFitter_set_heightFit(fitter, kUsePreferred);
    TestProvider_t* first = AddChild(rect, 10.0f, 30.0f);
    TestProvider_t* second = AddChild(rect, 10.0f, 40.0f);
    Canvas_ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(RectTransform_get_rect(rect).height, 7.0f + 30.0f + 5.0f + 40.0f + 3.0f);
    EXPECT_FLOAT_EQ(RectIn(first).height, 30.0f);
    EXPECT_FLOAT_EQ(RectIn(second).height, 40.0f);
    // The first child sits at the top margin, the second below it.
    EXPECT_FLOAT_EQ(RectTransform_get_anchoredPosition(RectOf(first)).y, -(7.0f + 15.0f));
    EXPECT_FLOAT_EQ(RectTransform_get_anchoredPosition(RectOf(second)).y, -(7.0f + 30.0f + 5.0f + 20.0f));
}
}

// A group places its children from the sizes its last sum along the axis
// found: a child list that grows between rebuilds and a placement run with
// no sum before it still place every child from its providers.
TEST_F(LinearLayoutGroup, PlacementFollowsTheChildrenAcrossRebuildsAndWithoutASum)
{
    RectTransform_t* rect = MakeRect("group");
    RectTransform_set_sizeDelta(rect, Vector2_t{300.0f, 40.0f});
    auto* group = AddGroupOf<HorizontalLayoutGroup_t>(rect);
    LinearLayoutGroup_set_expandChildWidth(group, false);
    LayoutRebuildJob_RebuildNow(rect);  // no children yet
    std::vector<TestProvider_t*> children;
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3; ++i)
            children.push_back(AddChild(rect, 10.0f, 20.0f + static_cast<float>(children.size())));
        LayoutRebuildJob_RebuildNow(rect);
        float left = 0.0f;
        for (size_t i = 0; i < children.size(); ++i)
        {
            const float width = 20.0f + static_cast<float>(i);
            EXPECT_FLOAT_EQ(RectIn(children[i]).width, width) << "round " << round << " child " << i;
            EXPECT_FLOAT_EQ(RectTransform_get_anchoredPosition(RectOf(children[i])).x, left + width * 0.5f) << "round " << round << " child " << i;
            left += width;
        }
    }
    // A second placement after a provider changed has no sum of its own
    // before it: it asks again.
    LayoutProvider_ComputeWidthInputs(group);
    LayoutDriver_ApplyWidth(group);
    children[0]->widthPreferred = 50.0f;
    LayoutDriver_ApplyWidth(group);
    EXPECT_FLOAT_EQ(RectIn(children[0]).width, 50.0f);
}

namespace
{
class LayoutGroupRelayout : public LayoutTest
{
protected:
    LayoutGroupRelayout() { CanvasRebuildRegistry_get_shared(); }

    // Whether the canvas update rebuilt the recording group's layout.
    bool PassRebuilds()
    {
        Calls().clear();
        Canvas_ForceUpdateCanvases();
        const bool rebuilt = !Calls().empty();
        Calls().clear();
        return rebuilt;
    }
};

// The recording group over a horizontal group makes every rebuild of the
// horizontal group's layout visible.
TEST_F(LayoutGroupRelayout, AChangedSettingQueuesTheLayoutAndAnUnchangedOneNothing)
{
    RectTransform_t* outer = MakeRect("outer");
    AddGroup(outer, "outer");
    RectTransform_t* rect = MakeRect("group", outer);
    auto* group = static_cast<HorizontalLayoutGroup_t*>(AddBehaviour(rect, vurdel::ClassOf<HorizontalLayoutGroup_t>()));
    PassRebuilds();

    struct Case
    {
        const char* what;
        void (*change)(HorizontalLayoutGroup_t*);
        bool queues;
    };
    const Case cases[] = {
        {"gap changed", [](HorizontalLayoutGroup_t* g) { LinearLayoutGroup_set_gap(g, 4.0f); }, true},
        {"gap unchanged", [](HorizontalLayoutGroup_t* g) { LinearLayoutGroup_set_gap(g, 4.0f); }, false},
        {"expand width off", [](HorizontalLayoutGroup_t* g) { LinearLayoutGroup_set_expandChildWidth(g, false); }, true},
        {"expand width off again", [](HorizontalLayoutGroup_t* g) { LinearLayoutGroup_set_expandChildWidth(g, false); }, false},
        {"size height unchanged", [](HorizontalLayoutGroup_t* g) { LinearLayoutGroup_set_sizeChildHeight(g, true); }, false},
        {"anchor changed", [](HorizontalLayoutGroup_t* g) { LayoutGroupBase_set_childAnchor(g, 4); }, true},
    };
    for (const Case& c : cases)
    {
        c.change(group);
        EXPECT_EQ(PassRebuilds(), c.queues) << c.what;
    }
}
}
