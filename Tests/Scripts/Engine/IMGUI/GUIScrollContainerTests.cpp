/*
 * Checks how a scroll container separates the width of its view from the width of its content.
 * Arranging horizontally decides whether the bar is shown, and measuring the height then adds the
 * bar's height, so the passes run in the order measure width, arrange horizontally, measure
 * height.
 */
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUIScrollContainer.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"

using namespace KestuEngine;

namespace
{
using ScriptGUIScrollContainer = IMGUIScriptTest;

GUILayoutNode_t* ContentOf(float width)
{
    GUILayoutNode_t* node = NewGUILayoutNode(0, 0, 0, 0, nullptr);
    VurdelArray* params = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), 1);
    vurdel::ArraySetReference(params, 0, GUIAutoLayout_Width(width));
    GUILayout_ApplyParams(node, params);
    return node;
}

TEST_F(ScriptGUIScrollContainer, WideContentGetsItsFullWidthBehindANarrowView)
{
    // The content needs 500. A scrolling view of 200 shows the bar and has a client area of 500,
    // while a view of 800 needs no bar and its client area fills it. Scrolling also lowers the
    // reported minimum from 500 to 32. Without scrolling the client area is just the arranged 200,
    // yet the fixed content stays 500 wide.
    const struct
    {
        const char* what;
        bool scrolls;
        float arrangedWidth;
        float viewMinimum, contentWidth;
        bool bar;
        float clientWidth;
    } cases[] = {
        {"too wide for the view", true, 200, 32, 500, true, 500},
        {"fitting content", true, 800, 32, 800, false, 800},
        {"not scrolling horizontally", false, 200, 500, 500, false, 200},
    };
    for (const auto& c : cases)
    {
        GUIScrollContainer_t* scroll = NewGUIScrollContainer();
        scroll->m_ScrollsHorizontally = c.scrolls;
        GUILayoutNode_t* content = ContentOf(500);
        GUILayoutContainer_Add(scroll, content);
        GUILayout_MeasureWidth(scroll);
        EXPECT_EQ(scroll->minWidth, c.viewMinimum) << c.what;
        EXPECT_EQ(scroll->m_ContentMinWidth, 500.0f) << c.what;
        GUILayout_ArrangeHorizontally(scroll, 0, c.arrangedWidth);
        EXPECT_EQ(scroll->m_ShowsHorizontalBar, c.bar) << c.what;
        EXPECT_EQ(scroll->rect.width, c.arrangedWidth) << c.what;
        EXPECT_EQ(scroll->m_ClientWidth, c.clientWidth) << c.what;
        EXPECT_EQ(content->rect.width, 500.0f) << c.what;
    }
}

TEST_F(ScriptGUIScrollContainer, TheHorizontalBarTakesItsHeightFromTheBarStyle)
{
    GUIScrollContainer_t* scroll = NewGUIScrollContainer();
    scroll->m_HorizontalBarStyle = NewGUIStyle();
    GUIStyle_set_fixedHeight(scroll->m_HorizontalBarStyle, 15);
    scroll->m_ScrollsVertically = false;
    GUILayoutContainer_Add(scroll, ContentOf(500));
    GUILayout_MeasureWidth(scroll);
    GUILayout_ArrangeHorizontally(scroll, 0, 200);
    GUILayout_MeasureHeight(scroll);
    // The content asks for no height, so the minimum and maximum of 0 + 15 come from the bar
    // alone.
    EXPECT_EQ(scroll->m_ContentMinHeight, 0.0f);
    EXPECT_EQ(scroll->minHeight, 15.0f);
    EXPECT_EQ(scroll->maxHeight, 15.0f);
}

TEST_F(ScriptGUIScrollContainer, AMissingBarStyleRaisesOnlyWhenABarNeedsIt)
{
    GUIScrollContainer_t* scroll = NewGUIScrollContainer();
    GUILayoutContainer_Add(scroll, ContentOf(500));
    GUILayout_MeasureWidth(scroll);
    // Content of 500 in a view of 200 turns the bar on here without needing its missing style; the
    // exception comes from measuring the height.
    GUILayout_ArrangeHorizontally(scroll, 0, 200);
    EXPECT_EQ(CatchScriptingException([scroll] { GUILayout_MeasureHeight(scroll); }).className, "System.NullReferenceException");
}
}
