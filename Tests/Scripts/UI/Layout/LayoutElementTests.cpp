/*
 * Checks that a layout element overrides the sizes other providers on its object report, and that
 * changing it makes the parent group lay out again. Two cases read the outcome through the layout
 * queries or a rebuilt row, one goes through the element's setters and the provider interface, and
 * the last uses the canvas update to see what was queued. An unset size is -1, which the queries
 * pass over in favour of the next provider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Layout/LayoutElement.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"
#include "Scripts/UI/Layout/LinearLayoutGroup.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class LayoutElement : public LayoutTest
{
protected:
    LayoutElement() { CanvasRebuildRegistry_get_shared(); }

    static LayoutElement_t* AddElement(RectTransform_t* rect) { return static_cast<LayoutElement_t*>(AddBehaviour(rect, vurdel::ClassOf<LayoutElement_t>())); }

    // The canvas update, with what the layout drivers did in it.
    std::vector<std::string> RunPass()
    {
        // Clearing first leaves out anything logged since the last pass. The log is copied before
        // it is cleared again, so the caller's list stays intact.
        Calls().clear();
        Canvas_ForceUpdateCanvases();
        std::vector<std::string> calls = Calls();
        Calls().clear();
        return calls;
    }
};

TEST_F(LayoutElement, ItsSetSizesOverrideALowerPriorityProviderUntilDisabled)
{
    RectTransform_t* rect = MakeRect("label");
    // Stands in for a text: priority 0, as a text reports.
    TestProvider_t* text = AddProvider(rect, "text");
    // This must stay below the element's starting priority of 1, or the larger value would decide
    // instead.
    text->priority = 0;
    text->widthPreferred = 120.0f;
    text->heightPreferred = 30.0f;
    LayoutElement_t* element = AddElement(rect);
    // The other five sizes stay unset, so for the height the element gives way even though its
    // priority is higher.
    LayoutElement_set_widthPreferred(element, 200.0f);

    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rect), 200.0f);
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredHeightOf(rect), 30.0f) << "an unset height is left to the text";
    EXPECT_FLOAT_EQ(LayoutQuery_FlexibleWidthOf(rect), 0.0f);
    SetEnabled(element, false);
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rect), 120.0f);
}

// The text measures its twelve 10-unit glyphs: 120 wide, until the element
// of priority 1 says 200.
TEST_F(LayoutElement, ATextsChildIsAsWideAsItsElementSaysUntilTheElementIsDisabled)
{
    RectTransform_t* row = MakeRect("row");
    RectTransform_set_sizeDelta(row, Vector2_t{500.0f, 40.0f});
    auto* group = static_cast<HorizontalLayoutGroup_t*>(AddBehaviour(row, vurdel::ClassOf<HorizontalLayoutGroup_t>()));
    // With expansion on, the row would hand its spare width to the label, and the label would no
    // longer show its preferred width.
    LinearLayoutGroup_set_expandChildWidth(group, false);
    RectTransform_t* label = MakeRect("label", row);
    Text_t* text = AddText(label);
    Text_set_font(text, MakeFixedFont(10));
    Text_set_text(text, vurdel_string_new_wrapper("twelve chars"));
    LayoutElement_t* element = AddElement(label);
    LayoutElement_set_widthPreferred(element, 200.0f);

    LayoutRebuildJob_RebuildNow(row);
    EXPECT_FLOAT_EQ(RectTransform_get_rect(label).width, 200.0f);
    SetEnabled(element, false);
    // The row is rebuilt explicitly, since the case runs no canvas update that would do it.
    LayoutRebuildJob_RebuildNow(row);
    EXPECT_FLOAT_EQ(RectTransform_get_rect(label).width, 120.0f);
}

TEST_F(LayoutElement, StartsUnsetAtPriorityOneAndReportsItsFields)
{
    LayoutElement_t* element = AddElement(MakeRect("rect"));
    // The values are read through the provider interface, as a layout query would see them, and
    // not from the element's fields.
    for (float (*get)(VurdelObject*) : {&LayoutProvider_get_widthMinimum, &LayoutProvider_get_widthPreferred, &LayoutProvider_get_widthFlexible,
                                        &LayoutProvider_get_heightMinimum, &LayoutProvider_get_heightPreferred, &LayoutProvider_get_heightFlexible})
        EXPECT_FLOAT_EQ(get(element), -1.0f);
    EXPECT_EQ(LayoutProvider_get_providerPriority(element), 1);
    EXPECT_FALSE(LayoutSkip_get_skipsLayout(element));

    struct Case
    {
        void (*set)(LayoutElement_t*, float);
        float (*get)(VurdelObject*);
    };
    const Case cases[] = {
        {&LayoutElement_set_widthMinimum, &LayoutProvider_get_widthMinimum},       {&LayoutElement_set_widthPreferred, &LayoutProvider_get_widthPreferred},
        {&LayoutElement_set_widthFlexible, &LayoutProvider_get_widthFlexible},     {&LayoutElement_set_heightMinimum, &LayoutProvider_get_heightMinimum},
        {&LayoutElement_set_heightPreferred, &LayoutProvider_get_heightPreferred}, {&LayoutElement_set_heightFlexible, &LayoutProvider_get_heightFlexible},
    };
    // The values run from 10 to 60 without repeating, so a getter that reads a size set by an
    // earlier row gives a different number.
    float value = 10.0f;
    for (const Case& c : cases)
    {
        c.set(element, value);
        EXPECT_FLOAT_EQ(c.get(element), value);
        value += 10.0f;
    }
    LayoutElement_set_providerPriority(element, 4);
    EXPECT_EQ(LayoutProvider_get_providerPriority(element), 4);
    LayoutElement_set_skipsLayout(element, true);
    EXPECT_TRUE(LayoutSkip_get_skipsLayout(element));
}

TEST_F(LayoutElement, AChangeQueuesItsGroupsLayoutOnceAndAnUnchangedValueNothing)
{
    RectTransform_t* group = MakeRect("group");
    AddGroup(group, "group");
    RectTransform_t* child = MakeRect("child", group);
    LayoutElement_t* element = AddElement(child);
    // Adding the group and the element may queue layout of its own; this pass uses it up so that
    // the next one shows the setters' work alone.
    RunPass();

    LayoutElement_set_widthPreferred(element, 50.0f);
    LayoutElement_set_heightFlexible(element, 1.0f);
    // Two changes on different axes still give one pass over the group, width before height.
    const std::vector<std::string> rebuilt = {"group:apply-width", "group:apply-height"};
    EXPECT_EQ(RunPass(), rebuilt);

    LayoutElement_set_widthPreferred(element, 50.0f);
    EXPECT_TRUE(RunPass().empty()) << "the same value queues nothing";

    SetEnabled(element, false);
    // Takes whatever the disabling itself queued, so that the empty pass below speaks for the
    // setter.
    RunPass();
    LayoutElement_set_widthPreferred(element, 70.0f);
    EXPECT_TRUE(RunPass().empty()) << "a disabled element queues nothing";
}
}
