/*
 * Builds small trees of layout nodes and containers, runs the measuring and arranging passes on
 * them and compares the resulting sizes and positions. Parameters set a node's limits and stretch
 * weight, while styles supply margins and padding. Measuring collects the children's needs into
 * the container's limits, and arranging then hands a given width down to the children, so the
 * passes must run in that order.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUILayoutNodes.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"

using namespace KestuEngine;

namespace
{
using ScriptGUILayout = IMGUIScriptTest;

// Copies the parameters into a runtime array in the same order, null entries included. Order
// matters because a later parameter can alter a limit set by an earlier one.
VurdelArray* Params(std::vector<GUILayoutParam_t*> params)
{
    VurdelArray* array = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), static_cast<intptr_t>(params.size()));
    for (size_t i = 0; i < params.size(); ++i)
        vurdel::ArraySetReference(array, static_cast<intptr_t>(i), params[i]);
    return array;
}
// The value travels boxed, and the box must have the type that the parameter kind expects, or
// applying the parameter raises an invalid cast.
GUILayoutParam_t* FloatParam(int32_t type, float value) { return NewGUILayoutParam(type, vurdel::Box(vurdel::Corlib().single, &value)); }
GUILayoutParam_t* IntParam(int32_t type, int32_t value) { return NewGUILayoutParam(type, vurdel::Box(vurdel::Corlib().int32, &value)); }

// A node of a fixed width, stretching by the weight, with the style's margins.
GUILayoutNode_t* FixedNode(float width, int32_t stretch = 0, GUIStyle_t* style = nullptr)
{
    GUILayoutNode_t* node = NewGUILayoutNode(0, 0, 0, 0, style);
    GUILayout_ApplyParams(node, Params({GUIAutoLayout_Width(width), IntParam(6, stretch)}));
    return node;
}
GUIStyle_t* MarginStyle(int32_t left, int32_t right)
{
    GUIStyle_t* style = NewGUIStyle();
    // The margins are written straight into the native style record behind the script object.
    GUIStyle& native = *static_cast<GUIStyle*>(style->m_NativeStyle);
    native.m_Margin.m_Left = left;
    native.m_Margin.m_Right = right;
    return style;
}
void LayOutWidth(GUILayoutContainer_t* container, float x, float width)
{
    GUILayout_MeasureWidth(container);
    GUILayout_ArrangeHorizontally(container, x, width);
}
GUILayoutNode_t* Child(GUILayoutContainer_t* container, int32_t index)
{
    return *static_cast<GUILayoutNode_t**>(vurdel::ListElementAddress(container->children, index));
}

TEST_F(ScriptGUILayout, SideBySideChildrenAddUpWithSpacingAndStretchByWeight)
{
    // In the first case the row needs 10 + 4 + 20 = 34, the second child starts at 10 + 4 = 14,
    // and the rest of the 50 stays unused. With weights 1 and 3, the excess of 60 - 20 = 40 splits
    // into 10 and 30, giving widths of 20 and 40. In the last two cases a half goes to the even
    // neighbour, so 2.5 becomes 2 and 3.5 becomes 4, while the measured sums stay unrounded.
    const struct
    {
        const char* what;
        std::vector<float> widths;
        std::vector<int32_t> stretches;
        float spacing, arrangedWidth, measured;
        std::vector<float> xs, arranged;
    } cases[] = {
        {"fixed children", {10, 20}, {0, 0}, 4, 50, 34, {0, 14}, {10, 20}},
        {"stretching by weight", {10, 10}, {1, 3}, 0, 60, 20, {0, 20}, {20, 40}},
        {"no stretching child leaves the excess", {10, 10}, {0, 0}, 0, 60, 20, {0, 10}, {10, 10}},
        {"a child at 2.5 lands at 2", {2.5f, 1}, {0, 0}, 0, 10, 3.5f, {0, 2}, {2, 1}},
        {"a child at 3.5 lands at 4", {3.5f, 1}, {0, 0}, 0, 10, 4.5f, {0, 4}, {4, 1}},
    };
    for (const auto& c : cases)
    {
        // Passing false lays the children side by side; the tests below pass true for a column.
        GUILayoutContainer_t* row = NewGUILayoutContainer(false);
        row->spacing = c.spacing;
        for (size_t i = 0; i < c.widths.size(); ++i)
            GUILayoutContainer_Add(row, FixedNode(c.widths[i], c.stretches[i]));
        LayOutWidth(row, 0, c.arrangedWidth);
        EXPECT_EQ(row->minWidth, c.measured) << c.what;
        for (size_t i = 0; i < c.widths.size(); ++i)
        {
            EXPECT_EQ(Child(row, static_cast<int32_t>(i))->rect.x, c.xs[i]) << c.what << " child " << i;
            EXPECT_EQ(Child(row, static_cast<int32_t>(i))->rect.width, c.arranged[i]) << c.what << " child " << i;
        }
    }
}

TEST_F(ScriptGUILayout, AContainerPassesItsChildrenMarginsOnOrAbsorbsThemAsPadding)
{
    // The wider child needs 2 + 20 + 8 = 30 with its margins. If the smallest margins, 2 on the
    // left and 6 on the right, are passed on, the column itself keeps 30 - 8 = 22. If they are
    // absorbed, it keeps the full 30 and its outer margins are 0.
    const struct
    {
        const char* what;
        GUILayoutParam_t* param;
        float minWidth;
        int32_t outerLeft, outerRight;
    } cases[] = {
        {"no style passes the smallest margins on", nullptr, 22, 2, 6},
        {"a width request still passes them on", GUIAutoLayout_Width(0), 22, 2, 6},
        {"a height request absorbs them", GUIAutoLayout_Height(5), 30, 0, 0},
    };
    for (const auto& c : cases)
    {
        GUILayoutContainer_t* column = NewGUILayoutContainer(true);
        if (c.param != nullptr)
            GUILayout_ApplyParams(column, Params({c.param}));
        GUILayoutContainer_Add(column, FixedNode(10, 0, MarginStyle(4, 6)));
        GUILayoutContainer_Add(column, FixedNode(20, 0, MarginStyle(2, 8)));
        GUILayout_MeasureWidth(column);
        EXPECT_EQ(column->minWidth, c.minWidth) << c.what;
        EXPECT_EQ(RectOffset_get_left(column->m_OuterMargin), c.outerLeft) << c.what;
        EXPECT_EQ(RectOffset_get_right(column->m_OuterMargin), c.outerRight) << c.what;
    }
}

TEST_F(ScriptGUILayout, AnEmptyContainerMeasuresItsStylesPadding)
{
    GUIStyle_t* style = NewGUIStyle();
    GUIStyle& native = *static_cast<GUIStyle*>(style->m_NativeStyle);
    // Left and right give 3 + 4 = 7, top and bottom 5 + 7 = 12. With no child to add anything,
    // minimum and maximum are equal.
    native.m_Padding = RectOffset{3, 4, 5, 7};
    GUILayoutContainer_t* container = NewGUILayoutContainer(true);
    GUILayoutNode_set_style(container, style);
    GUILayout_MeasureWidth(container);
    GUILayout_MeasureHeight(container);
    EXPECT_EQ((std::vector<float>{container->minWidth, container->maxWidth, container->minHeight, container->maxHeight}),
              (std::vector<float>{7, 7, 12, 12}));
}

TEST_F(ScriptGUILayout, ParametersKeepTheLimitsInOrder)
{
    // Kind 2 sets the minimum width and kind 3 the maximum, and the one applied later wins. A
    // maximum of 30 pulls a minimum of 40 down to 30, and a minimum of 50 lifts the maximum from 0
    // to 50. Kinds 9 and 12 leave the limits at 5.
    const struct
    {
        const char* what;
        std::vector<GUILayoutParam_t*> params;
        float minWidth, maxWidth;
    } cases[] = {
        {"a maximum below the minimum lowers it", {FloatParam(2, 40), FloatParam(3, 30)}, 30, 30},
        {"a minimum above an unset maximum raises it", {FloatParam(2, 50)}, 50, 50},
        {"a fixed width sets both", {GUIAutoLayout_Width(12)}, 12, 12},
        {"accepted kinds without effect", {FloatParam(2, 5), IntParam(9, 1), IntParam(12, 1)}, 5, 5},
    };
    for (const auto& c : cases)
    {
        GUILayoutNode_t* node = NewGUILayoutNode(0, 0, 0, 0, nullptr);
        GUILayout_ApplyParams(node, Params(c.params));
        EXPECT_EQ(node->minWidth, c.minWidth) << c.what;
        EXPECT_EQ(node->maxWidth, c.maxWidth) << c.what;
    }
    GUILayoutContainer_t* container = NewGUILayoutContainer(false);
    // Kind 13 sets the spacing of a container; the int 6 ends up as the float 6.
    GUILayout_ApplyParams(container, Params({IntParam(13, 6)}));
    EXPECT_EQ(container->spacing, 6.0f);
}

TEST_F(ScriptGUILayout, AParameterOfTheWrongValueTypeRaisesAfterTheEarlierOnesApplied)
{
    GUILayoutNode_t* node = NewGUILayoutNode(0, 0, 0, 0, nullptr);
    // Parameters apply one by one with no rollback: the minimum of 8 is already stored when the
    // int box for kind 0 raises, and it stays.
    VurdelArray* params = Params({FloatParam(2, 8), IntParam(0, 5)});
    EXPECT_EQ(CatchScriptingException([&] { GUILayout_ApplyParams(node, params); }).className, "System.InvalidCastException");
    EXPECT_EQ(node->minWidth, 8.0f);
    EXPECT_EQ(CatchScriptingException([&] { GUILayout_ApplyParams(node, Params({nullptr})); }).className, "System.NullReferenceException");
}

TEST_F(ScriptGUILayout, TheSpacerStyleIsOneObjectThatNeverStretches)
{
    GUIStyle_t* spacer = GUILayoutUtility_get_spacerStyle();
    GUIStyle_set_stretchWidth(spacer, true);
    EXPECT_EQ(GUILayoutUtility_get_spacerStyle(), spacer);
    EXPECT_FALSE(GUIStyle_get_stretchWidth(spacer));
}
}

namespace
{
TEST_F(ScriptGUILayout, TheTextDumpIndentsChildrenAndRestoresTheIndentation)
{
    GUILayoutContainer_t* row = NewGUILayoutContainer(false);
    GUILayoutContainer_Add(row, FixedNode(10, 1));
    // No height pass runs, so the heights print as 0-0. The indentation is static, so a dump that
    // did not put it back to 0 would shift the next one.
    LayOutWidth(row, 0, 10);
    const std::string text = Text(vurdel::ObjectToString(row));
    EXPECT_EQ(text,
              " GUILayoutContainer x 0-10 y 0-0, width 10-10 stretching, height 0-0, children at least 100 high {\n"
              "     GUILayoutNode x 0-10 y 0-0, width 10-10 stretching, height 0-0\n"
              "}");
    EXPECT_EQ(StaticsOf<GUILayoutNode_t>().s_Indent, 0);
}
}
