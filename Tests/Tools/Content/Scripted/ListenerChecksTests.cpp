/*
 * Checks the answers of CheckListenerMethods for listeners serialized on a button's press event
 * and in an event trigger's entries. Build makes the menu objects, AddSerializedListener attaches
 * a listener by target, method name and argument mode, and Faults returns the joined fault text,
 * which is empty when nothing is wrong. The texts are compared whole, so they also fix the object
 * path, the field name and the listener's index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Game/Menu/MenuController.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Events/EventTrigger.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tools/Content/ContentChecks.h"
#include "Tools/Content/ScriptEventListeners.h"

using namespace KestuEngine;

namespace
{
// A menu controller and, two levels down, a button whose press calls it.
class ListenerChecks : public GameScriptsTest
{
protected:
    struct Menu
    {
        GameObject* root = nullptr;
        MenuController_t* controller = nullptr;
        KestuEngine::UI::Button_t* button = nullptr;
    };

    // The object names form the path "Canvas/Panel/Play" seen in the faults. The controller sits
    // on an object of its own outside the canvas, so the check, which is given the canvas as its
    // one root, meets it just as a listener's target.
    Menu Build()
    {
        Menu menu;
        menu.root = &MakeGameObject("Canvas");
        GameObject& panel = MakeGameObject("Panel", menu.root);
        menu.button = AddScript<KestuEngine::UI::Button_t>(MakeGameObject("Play", &panel));
        menu.controller = AddScript<MenuController_t>(MakeGameObject("MenuController"));
        return menu;
    }

    static std::string Faults(const Menu& menu) { return DescribeFaults(CheckListenerMethods({menu.root})); }
};

// One listener a case, on the button's press: what the check answers.
TEST_F(ListenerChecks, EachListenerFailsWithItsObjectPathAndRuleUnlessReflectionFindsItsMethod)
{
    struct Case
    {
        const char* name;
        const char* method;
        int32_t mode;
        // False leaves the listener's target null; the expected fault then names neither class nor
        // method.
        bool target;
        const char* fault;
    };
    // A method has to match in name and argument mode together: "Play" passes with the void mode,
    // printed as 1, but fails with the int mode, printed as 3.
    const Case cases[] = {
        {"a public method without arguments", "Play", kListenerModeVoid, true, ""},
        {"another one", "ShowPanelC", kListenerModeVoid, true, ""},
        {"a misspelt method", "Paly", kListenerModeVoid, true,
         "Canvas/Panel/Play: the Button.m_OnPressed listener 0 calls MenuController.Paly, which reflection does not find for its argument mode 1"},
        {"a method of another class", "Finish", kListenerModeVoid, true,
         "Canvas/Panel/Play: the Button.m_OnPressed listener 0 calls MenuController.Finish, which reflection does not find for its argument mode 1"},
        {"an argument the method does not take", "Play", kListenerModeInt, true,
         "Canvas/Panel/Play: the Button.m_OnPressed listener 0 calls MenuController.Play, which reflection does not find for its argument mode 3"},
        {"no target", "Play", kListenerModeVoid, false, "Canvas/Panel/Play: the Button.m_OnPressed listener 0 has no target"},
    };
    for (const Case& c : cases)
    {
        // A new menu for each case, so the listener added next is always number 0.
        const Menu menu = Build();
        AddSerializedListener(menu.button->m_OnPressed, c.target ? menu.controller : nullptr, c.method, c.mode);
        EXPECT_EQ(Faults(menu), c.fault) << c.name;
    }
}

TEST_F(ListenerChecks, EveryListenerOfAnEventIsCheckedAndAButtonWithoutListenersPasses)
{
    const Menu menu = Build();
    EXPECT_EQ(Faults(menu), "");
    // The first listener is valid and the second is not, so the fault must name listener 1: a
    // check that stopped after the first would answer with an empty text.
    AddSerializedListener(menu.button->m_OnPressed, menu.controller, "ClickSound", kListenerModeVoid);
    AddSerializedListener(menu.button->m_OnPressed, menu.controller, "Quit", kListenerModeVoid);
    EXPECT_EQ(Faults(menu),
              "Canvas/Panel/Play: the Button.m_OnPressed listener 1 calls MenuController.Quit, which reflection does not find for its argument mode 1");
}

// An event trigger keeps its events in its entries: each entry's listeners
// are checked as a field's are, under the entry's place in the list.
TEST_F(ListenerChecks, AnEventTriggersEntriesAreCheckedLikeEventFields)
{
    const Menu menu = Build();
    // The trigger goes on the button's own object, so the path stays the same. The button has no
    // listeners here and adds nothing to the text.
    GameObject& holder = *Native<Kestu::Component>(menu.button)->GetGameObjectPtr();
    auto* trigger = static_cast<EventSystems::EventTrigger_t*>(AddGameScript(holder, EventSystems::EventTriggerClass()));
    ASSERT_NE(trigger, nullptr);
    for (const char* method : {"Play", "Paly"})
    {
        EventSystems::EventTriggerEntry_t* entry = EventSystems::EventTriggerEntry_New();
        entry->entryKind = EventSystems::kTriggerPointerPressed;
        AddSerializedListener(entry->listeners, menu.controller, method, kListenerModeVoid);
        // The list takes the address of the element, here the entry reference itself.
        vurdel::ListAdd(EventSystems::EventTrigger_get_triggers(trigger), &entry);
    }
    // The bad method is in the second entry, hence index [1], while the listener's number starts
    // again at 0 within each entry.
    EXPECT_EQ(Faults(menu), "Canvas/Panel/Play: the EventTrigger.m_TriggerEntries[1] listener 0 calls MenuController.Paly, which reflection does not "
                            "find for its argument mode 1");
}
}
