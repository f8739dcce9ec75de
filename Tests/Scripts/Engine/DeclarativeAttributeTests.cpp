/*
 * Runs the constructor entry points of two script attributes and reads the stored fields back,
 * then checks that a driven-properties tracker is left untouched by its calls. Attribute objects
 * come from New, after which each test calls a constructor function itself before it reads any
 * field.
 */
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

using namespace KestuEngine;

namespace declarative_attribute_tests
{
template <typename T>
T* New()
{
    return static_cast<T*>(vurdel::NewObject(vurdel::ClassOf<T>()));
}

using DeclarativeAttributeTest = ScriptEngineTest;

TEST_F(DeclarativeAttributeTest, ContextMenuItemsDefaultToPriorityOneMillion)
{
    struct Case
    {
        // Picks the constructor: 1 passes the text alone, 2 adds validate, and 3 also passes
        // priority 7. The first two rows must therefore end at the default of 1000000, the third
        // at 7.
        int arguments;
        bool validate;
        int32_t priority;
    } cases[] = {{1, false, 1000000}, {2, true, 1000000}, {3, true, 7}};
    for (const Case& c : cases)
    {
        ContextMenu_t* menu = New<ContextMenu_t>();
        VurdelString* text = vurdel::NewString("Reset");
        if (c.arguments == 1)
            ContextMenu_ctor(menu, text);
        else if (c.arguments == 2)
            ContextMenu_ctorValidate(menu, text, true);
        else
            ContextMenu_ctorPriority(menu, text, true, 7);
        EXPECT_EQ(Text(menu->menuItem), "Reset") << c.arguments;
        EXPECT_EQ(menu->validate, c.validate) << c.arguments;
        EXPECT_EQ(menu->priority, c.priority) << c.arguments;
    }
}

TEST_F(DeclarativeAttributeTest, AComponentMenuEntryWithoutOrderHasOrderZero)
{
    ComponentMenuEntry_t* plain = New<ComponentMenuEntry_t>();
    ComponentMenuEntry_ctor(plain, vurdel::NewString("Event/Event System"));
    EXPECT_EQ(Text(plain->menuPath), "Event/Event System");
    EXPECT_EQ(plain->order, 0);
    // A second object with an explicit order shows that the 0 above is a default and not a fixed
    // value.
    ComponentMenuEntry_t* ordered = New<ComponentMenuEntry_t>();
    ComponentMenuEntry_ctorOrder(ordered, vurdel::NewString("UI/Mask"), 13);
    EXPECT_EQ(ordered->order, 13);
}

TEST_F(DeclarativeAttributeTest, TheTrackersCallsChangeNothing)
{
    DrivenPropertiesTracker_t tracker{};
    // Copied before the first call, so the byte comparison at the end covers the whole struct,
    // whichever field a call might touch.
    const DrivenPropertiesTracker_t before = tracker;
    DrivenPropertiesTracker_Clear(&tracker);
    DrivenPropertiesTracker_Add(&tracker, nullptr, nullptr, -1);
    DrivenPropertiesTracker_Add(&tracker, nullptr, nullptr, 0);
    DrivenPropertiesTracker_Clear(&tracker);
    EXPECT_EQ(std::memcmp(&tracker, &before, sizeof(tracker)), 0);
}
}
