/*
 * Checks how layout trees are kept per owner and when the layout runs on them. In a layout event
 * an owner's tree is filled by adding nodes to the current root, and a later repaint event finds
 * the same tree again under the same id. The tests step through a frame by changing the type of
 * the current event by hand. Which tree is current is shared state that beginning, selecting or
 * ending a layout can change.
 */
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUILayoutUtility.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"

using namespace KestuEngine;

namespace
{
// The GUI states with the master event current, on a 1024 x 768 screen of
// one pixel per point.
class ScriptGUILayoutUtility : public IMGUIScriptTest
{
protected:
    void SetUp() override
    {
        IMGUIScriptTest::SetUp();
        InitScreenManager();
        SetScreenSize(1024, 768);
        GetGUIStateForDisplay(0).pixelsPerPoint = 1.0f;
        // The tests set the event type through the current event, so the master event has to be
        // made current first.
        Event_Internal_MakeMasterEventCurrent(0);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        IMGUIScriptTest::TearDown();
    }
    static void SetEventType(int32_t type) { static_cast<InputEvent*>(Event_get_current()->m_NativeEvent)->type = type; }
    // The root depends on which owner is selected, so a test that compares trees keeps its own
    // pointer and reads this again after a begin call.
    static GUILayoutContainer_t* CurrentRoot() { return GUILayoutUtility_get_current()->m_Root; }
    static int32_t ChildCountOf(GUILayoutContainer_t* container) { return container->children->size; }
    static GUILayoutNode_t* NodeOfWidth(float width)
    {
        GUILayoutNode_t* node = NewGUILayoutNode(0, 0, 0, 0, nullptr);
        VurdelArray* params = vurdel::NewArray(vurdel::ClassOf<GUILayoutParam_t>(), 1);
        vurdel::ArraySetReference(params, 0, GUIAutoLayout_Width(width));
        GUILayout_ApplyParams(node, params);
        return node;
    }
};

TEST_F(ScriptGUILayoutUtility, OwnersKeepSeparateTreesAcrossTheEventsOfAFrame)
{
    SetEventType(kScriptEventLayout);
    GUILayoutUtility_BeginLayout(101);
    GUILayoutContainer_t* first = CurrentRoot();
    GUILayoutContainer_Add(first, NodeOfWidth(10));
    GUILayoutUtility_BeginLayout(102);
    GUILayoutContainer_t* second = CurrentRoot();
    EXPECT_NE(second, first);
    EXPECT_EQ(ChildCountOf(second), 0);

    // In the repaint event owner 101 gets back the tree it built, with its one node. Owner 103 had
    // no layout event, so it gets an empty root with a maximum width of 0.
    SetEventType(kScriptEventRepaint);
    GUILayoutUtility_BeginLayout(101);
    EXPECT_EQ(CurrentRoot(), first);
    EXPECT_EQ(ChildCountOf(first), 1);
    GUILayoutUtility_BeginLayout(103);
    EXPECT_EQ(ChildCountOf(CurrentRoot()), 0);
    EXPECT_EQ(CurrentRoot()->maxWidth, 0.0f);
}

TEST_F(ScriptGUILayoutUtility, AnOwnersRootIsArrangedNoWiderThanTheScreen)
{
    // At one pixel per point the screen is 1024 points wide: content of 300 keeps its width and
    // content of 2000 is cut to 1024.
    const struct
    {
        float content, arranged;
    } cases[] = {{300, 300}, {2000, 1024}};
    for (const auto& c : cases)
    {
        SetEventType(kScriptEventLayout);
        GUILayoutUtility_BeginLayout(201);
        GUILayoutContainer_Add(CurrentRoot(), NodeOfWidth(c.content));
        GUILayoutUtility_RunLayout();
        EXPECT_EQ(CurrentRoot()->rect.width, c.arranged) << c.content;
    }
}

TEST_F(ScriptGUILayoutUtility, AFreeContainerTakesItsSizeFromTheLimitsItWasMadeWith)
{
    SetEventType(kScriptEventLayout);
    GUILayoutUtility_BeginLayout(301);
    // The area is made without any width request, so it is arranged 0 wide although its child asks
    // for 50. The x of 40 set beforehand survives the layout.
    GUILayoutContainer_t* area = NewGUILayoutContainer(true);
    area->rect.x = 40;
    GUILayoutContainer_Add(area, NodeOfWidth(50));
    GUILayoutContainer_Add(GUILayoutUtility_get_current()->m_FreeContainers, area);
    GUILayoutUtility_RunLayout();
    EXPECT_EQ(area->rect.x, 40.0f);
    EXPECT_EQ(area->rect.width, 0.0f);
    EXPECT_EQ(GUILayoutUtility_get_current()->m_FreeContainers->nextChild, 0);
}

TEST_F(ScriptGUILayoutUtility, AHolderChildThatIsNoContainerRaisesTheInvalidCast)
{
    SetEventType(kScriptEventLayout);
    GUILayoutUtility_BeginLayout(401);
    GUILayoutContainer_t* holder = GUILayoutUtility_get_current()->m_FreeContainers;
    GUILayoutContainer_Add(holder, NodeOfWidth(5));
    // A finished run leaves nextChild at 0, as the test above shows. Starting from 1 makes it
    // visible that the exception skips that reset.
    holder->nextChild = 1;
    EXPECT_EQ(CatchScriptingException([holder] { GUILayoutUtility_LayoutFreeContainers(holder); }).className, "System.InvalidCastException");
    EXPECT_EQ(holder->nextChild, 1);
}

// The end of a callback runs the layout its type names, only in the layout
// pass, then selects the owner's cache again and clears the temporaries.
TEST_F(ScriptGUILayoutUtility, EndingACallbackRunsOnlyTheLayoutItsTypeNames)
{
    const struct
    {
        int32_t layoutType, eventType;
        bool laidOut;
    } cases[] = {{1, kScriptEventLayout, true}, {2, kScriptEventLayout, true}, {0, kScriptEventLayout, false}, {5, kScriptEventLayout, false},
                 {1, kScriptEventRepaint, false}};
    int32_t owner = 500;
    for (const auto& c : cases)
    {
        // A new id per case gives a new tree whose root starts with width 0, so a nonzero width
        // afterwards means that the layout ran.
        ++owner;
        StaticsOf<GUIUtility_t>().s_ActiveInstanceID = owner;
        SetEventType(kScriptEventLayout);
        GUILayoutUtility_BeginLayout(owner);
        GUILayoutContainer_t* root = CurrentRoot();
        GUILayoutContainer_Add(root, NodeOfWidth(30));
        // Where no layout runs, another tree is active: the end selects the owner's again.
        if (!c.laidOut)
            GUILayoutUtility_SelectCache(owner + 1000, false);
        GUIContent_TempText(String("temporary"));
        // The tree is built under a layout event before the event changes to the one of the case.
        // The repaint case therefore ends with a filled tree that stays unarranged.
        SetEventType(c.eventType);
        GUIUtility_EndGUI(c.layoutType);
        EXPECT_EQ(root->rect.width != 0.0f, c.laidOut) << c.layoutType << " in " << c.eventType;
        EXPECT_EQ(CurrentRoot(), root) << c.layoutType << " in " << c.eventType;
        EXPECT_EQ(GUIContent_TempText(nullptr)->m_Tooltip != nullptr, true);
        EXPECT_EQ(StaticsOf<GUIContent_t>().s_Text->m_Text, nullptr);
    }
}
}
