#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIStandIns.h"

using namespace KestuEngine;

namespace
{
class LayoutScripts : public IMGUIScriptTest
{
protected:
    void TearDown() override
    {
        if (m_Event != nullptr)
        {
            StaticsOf<Event_t>().s_Current = nullptr;
            vurdel::Invoke(LibraryMethod(vurdel::ClassOf<Event_t>(), "Cleanup", 0), m_Event, nullptr);
        }
        IMGUIScriptTest::TearDown();
    }
    VurdelArray* Params(std::initializer_list<GUILayoutParam_t*> params)
    {
        VurdelArray* array = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), static_cast<intptr_t>(params.size()));
        intptr_t i = 0;
        for (GUILayoutParam_t* param : params)
            vurdel::ArraySetReference(array, i++, param);
        return array;
    }
    GUILayoutParam_t* Stretch(int32_t weight) { return GUILayoutParam_New(kLayoutStretchWidth, vurdel::Box(vurdel::Corlib().int32, &weight)); }
    // A node of fixed width, no style.
    GUILayoutNode_t* Fixed(float width, GUIStyle_t* style = nullptr)
    {
        GUILayoutNode_t* node = Keep(GUILayoutNode_New(0, 0, 0, 0, style));
        GUILayoutNode_ApplyParamsVirtual(node, Params({GUIAutoLayout_Width(width)}));
        return node;
    }
    GUILayoutContainer_t* Row(float spacing, std::initializer_list<GUILayoutNode_t*> children)
    {
        GUILayoutContainer_t* row = Keep(GUILayoutContainer_New());
        row->vertical = false;
        row->spacing = spacing;
        for (GUILayoutNode_t* child : children)
            GUILayoutContainer_Add(row, child);
        return row;
    }
    GUIStyle_t* MarginStyle(int32_t left, int32_t right)
    {
        GUIStyle_t* style = Keep(GUIStyle_New());
        static_cast<::GUIStyle*>(style->m_NativeStyle)->m_Margin = RectOffset{left, right, 0, 0};
        return style;
    }
    void InEvent(int32_t type)
    {
        if (m_Event == nullptr)
        {
            m_Event = Keep(static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>())));
            Event_ctor(m_Event);
        }
        NativeEvent(m_Event).type = type;
        StaticsOf<Event_t>().s_Current = m_Event;
    }

private:
    Event_t* m_Event = nullptr;
};

TEST_F(LayoutScripts, FixedChildrenOfARowMeasureTheirSumAndSpacingAndSitOneAfterAnother)
{
    GUILayoutNode_t* a = Fixed(10);
    GUILayoutNode_t* b = Fixed(20);
    GUILayoutContainer_t* row = Row(4, {a, b});
    GUILayoutNode_MeasureWidthVirtual(row);
    EXPECT_EQ(row->minWidth, 34.0f);
    GUILayoutNode_ArrangeHorizontallyVirtual(row, 0, 50);
    EXPECT_EQ(a->rect.x, 0.0f);
    EXPECT_EQ(a->rect.width, 10.0f);
    EXPECT_EQ(b->rect.x, 14.0f);
    EXPECT_EQ(b->rect.width, 20.0f);
}

TEST_F(LayoutScripts, ExcessWidthGoesToStretchingChildrenByWeight)
{
    GUILayoutNode_t* a = Fixed(10);
    GUILayoutNode_t* b = Fixed(10);
    GUILayoutNode_t* c = Fixed(10);
    GUILayoutNode_ApplyParamsVirtual(a, Params({Stretch(1)}));
    GUILayoutNode_ApplyParamsVirtual(b, Params({Stretch(3)}));
    GUILayoutContainer_t* row = Row(0, {a, b, c});
    GUILayoutNode_MeasureWidthVirtual(row);
    GUILayoutNode_ArrangeHorizontallyVirtual(row, 0, 110);
    EXPECT_EQ(a->rect.width, 30.0f);
    EXPECT_EQ(b->rect.width, 70.0f);
    EXPECT_EQ(b->rect.x, 30.0f);
    EXPECT_EQ(c->rect.x, 100.0f);
    EXPECT_EQ(c->rect.width, 10.0f);
}

TEST_F(LayoutScripts, PlacementRoundsHalvesToTheEvenNeighbour)
{
    const std::pair<float, float> cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}};
    for (auto [spacing, expected] : cases)
    {
        GUILayoutNode_t* first = Fixed(0);
        GUILayoutNode_t* second = Fixed(10);
        GUILayoutContainer_t* row = Row(spacing, {first, second});
        GUILayoutNode_MeasureWidthVirtual(row);
        GUILayoutNode_ArrangeHorizontallyVirtual(row, 0, 100);
        EXPECT_EQ(second->rect.x, expected) << spacing;
    }
}

TEST_F(LayoutScripts, AnUnstyledColumnPassesItsChildrensSmallestMarginsOn)
{
    GUILayoutNode_t* a = Fixed(10, MarginStyle(3, 5));
    GUILayoutNode_t* b = Fixed(20, MarginStyle(1, 7));
    GUILayoutContainer_t* column = Keep(GUILayoutContainer_New());
    GUILayoutContainer_Add(column, a);
    GUILayoutContainer_Add(column, b);
    GUILayoutNode_MeasureWidthVirtual(column);
    EXPECT_EQ(RectOffset_get_left(column->m_OuterMargin), 1);
    EXPECT_EQ(RectOffset_get_right(column->m_OuterMargin), 5);
    EXPECT_EQ(column->minWidth, 22.0f);
}

TEST_F(LayoutScripts, AWidthParameterPassesMarginsOnAndAHeightParameterAbsorbsThem)
{
    struct Case
    {
        bool fixedWidth;
        int32_t outerLeft;
        float minWidth;
    };
    for (const Case c : {Case{true, 4, 100.0f}, Case{false, 0, 30.0f}})
    {
        GUILayoutContainer_t* column = Keep(GUILayoutContainer_New());
        GUILayoutContainer_Add(column, Fixed(20, MarginStyle(4, 6)));
        GUILayoutNode_ApplyParamsVirtual(column, Params({c.fixedWidth ? GUIAutoLayout_Width(100) : GUIAutoLayout_Height(50)}));
        GUILayoutNode_MeasureWidthVirtual(column);
        EXPECT_EQ(RectOffset_get_left(column->m_OuterMargin), c.outerLeft) << c.fixedWidth;
        EXPECT_EQ(column->minWidth, c.minWidth) << c.fixedWidth;
    }
}

TEST_F(LayoutScripts, ParametersAdjustTheOtherLimitAndAContainerWithoutChildrenMeasuresItsPadding)
{
    GUILayoutNode_t* node = Keep(GUILayoutNode_New(0, 0, 0, 0, nullptr));
    float fifty = 50.0f;
    float thirty = 30.0f;
    GUILayoutNode_ApplyParamsVirtual(node, Params({GUILayoutParam_New(kLayoutMinWidth, vurdel::Box(vurdel::Corlib().single, &fifty))}));
    EXPECT_EQ(node->maxWidth, 50.0f);
    GUILayoutNode_ApplyParamsVirtual(node, Params({GUILayoutParam_New(kLayoutMaxWidth, vurdel::Box(vurdel::Corlib().single, &thirty))}));
    EXPECT_EQ(node->minWidth, 30.0f);
    GUIStyle_t* padded = Keep(GUIStyle_New());
    static_cast<::GUIStyle*>(padded->m_NativeStyle)->m_Padding = RectOffset{3, 4, 5, 6};
    GUILayoutContainer_t* empty = Keep(GUILayoutContainer_New());
    GUILayoutNode_set_style(empty, padded);
    GUILayoutNode_MeasureWidthVirtual(empty);
    GUILayoutNode_MeasureHeightVirtual(empty);
    EXPECT_EQ(empty->minWidth, 7.0f);
    EXPECT_EQ(empty->maxWidth, 7.0f);
    EXPECT_EQ(empty->minHeight, 11.0f);
}

TEST_F(LayoutScripts, WideScrollContentMeasuresASmallViewAndIsLaidOutWholeWithABar)
{
    GUILayoutNode_t* content = Fixed(500);
    GUIScrollContainer_t* scroll = Keep(GUIScrollContainer_New());
    GUILayoutContainer_Add(scroll, content);
    GUILayoutNode_MeasureWidthVirtual(scroll);
    EXPECT_EQ(scroll->minWidth, 32.0f);
    EXPECT_EQ(scroll->m_ContentMinWidth, 500.0f);
    GUILayoutNode_ArrangeHorizontallyVirtual(scroll, 0, 200);
    EXPECT_TRUE(scroll->m_ShowsHorizontalBar);
    EXPECT_EQ(scroll->rect.width, 200.0f);
    EXPECT_EQ(content->rect.width, 500.0f);
    EXPECT_EQ(scroll->m_ClientWidth, 500.0f);
    GUILayoutNode_ArrangeHorizontallyVirtual(scroll, 0, 600);
    EXPECT_FALSE(scroll->m_ShowsHorizontalBar);
    EXPECT_EQ(scroll->m_ClientWidth, 600.0f);
}

TEST_F(LayoutScripts, TwoOwnersKeepSeparateTrees)
{
    InEvent(kGUIEventLayout);
    GUILayoutUtility_BeginLayout(101);
    GUILayoutContainer_t* first = GUILayoutUtility_get_current()->m_Root;
    GUILayoutUtility_BeginLayout(102);
    GUILayoutContainer_t* second = GUILayoutUtility_get_current()->m_Root;
    EXPECT_NE(first, second);
    InEvent(kGUIEventRepaint);
    GUILayoutUtility_BeginLayout(101);
    EXPECT_EQ(GUILayoutUtility_get_current()->m_Root, first);
    GUILayoutUtility_BeginLayout(103);
    EXPECT_EQ(GUILayoutUtility_get_current()->m_Root->children->size, 0);
}

TEST_F(LayoutScripts, RunLayoutGivesAnOwnersRootTheSmallerOfScreenAndItsMaximum)
{
    InEvent(kGUIEventLayout);
    for (auto [width, arranged] : {std::pair{300.0f, 300.0f}, std::pair{2000.0f, 1024.0f}})
    {
        GUILayoutUtility_BeginLayout(110);
        GUILayoutContainer_t* root = GUILayoutUtility_get_current()->m_Root;
        GUILayoutContainer_Add(root, Fixed(width));
        GUILayoutUtility_RunLayout();
        EXPECT_EQ(root->rect.width, arranged) << width;
    }
}

TEST_F(LayoutScripts, TheSpacerStyleIsOneObjectWhoseStretchFlagIsClearedAtEveryAccess)
{
    GUIStyle_t* spacer = GUILayoutUtility_get_spacerStyle();
    GUIStyle_set_stretchWidth(spacer, true);
    EXPECT_EQ(GUILayoutUtility_get_spacerStyle(), spacer);
    EXPECT_FALSE(GUIStyle_get_stretchWidth(spacer));
}
}
