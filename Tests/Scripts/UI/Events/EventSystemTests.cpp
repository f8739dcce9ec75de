/*
 * Checks how EventSystem picks and runs its input modules, how it changes the selected object, and
 * how it merges the hits of several raycasters. Stub modules and test receivers write to the same
 * ReceiverJournal, so the order of the lines shows the order of the calls. The EventSystems
 * fixture supplies systems, modules and single frames; Selection builds on it with a ready system
 * and two objects that take selection events. The order in which components are added matters,
 * because the first system and the first suitable module win.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Tests/Scripts/UI/Events/TestReceivers.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;
using Journal = std::vector<std::string>;

namespace
{
class EventSystems : public UIEventsTest
{
protected:
    EventSystem_t* AddSystem(GameObject& holder) { return static_cast<EventSystem_t*>(AddScriptComponent(holder, EventSystemClass())); }

    // The module is already attached when its fields are filled in, so no frame may run before
    // this method returns. The tests change supported and wants between frames to steer which
    // module is chosen.
    StubModule_t* AddModule(GameObject& holder, const char* label, bool supported = true, bool wants = false)
    {
        VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "StubModule");
        auto* module = static_cast<StubModule_t*>(AddScriptComponent(holder, klass));
        module->label = vurdel::NewString(label);
        module->supported = supported;
        module->wants = wants;
        return module;
    }

    // The journal is emptied first, so the result holds the lines of this one frame and none left
    // by setup or by earlier frames.
    Journal Frame()
    {
        ReceiverJournal().clear();
        RunFrame();
        return ReceiverJournal();
    }
};

TEST_F(EventSystems, OfTwoEnabledSystemsTheFirstRunsAndNoneTakesOverWhenItIsDisabled)
{
    GameObject& first = MakeGameObject("first");
    EventSystem_t* current = AddSystem(first);
    AddModule(first, "first module", true, true);
    GameObject& second = MakeGameObject("second");
    AddSystem(second);
    AddModule(second, "second module", true, true);

    EXPECT_EQ(EventSystem_get_current(), current);
    // The frame that activates a module does not process it yet; ProcessFrame comes with the next
    // frame.
    EXPECT_EQ(Frame(), (Journal{"first module:Activate"}));
    EXPECT_EQ(Frame(), (Journal{"first module:ProcessFrame"}));
    Behaviour_set_enabled(current, false);
    // The disabling happened outside Frame, so the line of the last frame is still in the journal.
    // Deactivate follows it at once, without waiting for another frame.
    EXPECT_EQ(ReceiverJournal(), (Journal{"first module:ProcessFrame", "first module:Deactivate"}));
    EXPECT_EQ(EventSystem_get_current(), nullptr);
    EXPECT_TRUE(Frame().empty()) << "the second system stays idle";
}

TEST_F(EventSystems, TheFirstWantingModuleInComponentOrderWinsAndTheFrameOfAChangeProcessesNothing)
{
    GameObject& holder = MakeGameObject("system");
    AddSystem(holder);
    StubModule_t* a = AddModule(holder, "a", true, true);
    StubModule_t* b = AddModule(holder, "b", true, true);

    EXPECT_EQ(Frame(), (Journal{"a:Activate"}));
    EXPECT_EQ(Frame(), (Journal{"a:ProcessFrame"}));
    a->wants = false;
    // The change takes a single frame: the old module is deactivated before the new one is
    // activated, and neither is processed.
    EXPECT_EQ(Frame(), (Journal{"a:Deactivate", "b:Activate"}));
    EXPECT_EQ(Frame(), (Journal{"b:ProcessFrame"}));
    b->wants = false;
    EXPECT_EQ(Frame(), (Journal{"b:ProcessFrame"})) << "with none wanting, the active module stays";
    a->wants = true;
    b->wants = true;
    // Being active gives b no advantage while both want to run. The choice goes by component order
    // again, so a takes over.
    EXPECT_EQ(Frame(), (Journal{"b:Deactivate", "a:Activate"}));
}

TEST_F(EventSystems, WithNoneWantingTheFirstSupportedModuleIsSwitchedToAndNoneSupportedLeavesNoModule)
{
    GameObject& holder = MakeGameObject("system");
    EventSystem_t* system = AddSystem(holder);
    // This module comes first and wants to run, but support is required as well, so it is passed
    // over for the plain one, which does not even ask.
    StubModule_t* unsupported = AddModule(holder, "unsupported", false, true);
    StubModule_t* plain = AddModule(holder, "plain", true, false);

    EXPECT_EQ(Frame(), (Journal{"plain:Activate"}));
    EXPECT_EQ(system->m_ActiveModule, plain);
    EXPECT_EQ(Frame(), (Journal{"plain:ProcessFrame"}));

    // Disabling the system lets go of the active module, so the choice starts afresh once it is
    // enabled again, now with no supported module left.
    Behaviour_set_enabled(system, false);
    plain->supported = false;
    (void)unsupported;
    Behaviour_set_enabled(system, true);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(system->m_ActiveModule, nullptr);
    // With no active module there is nothing to ask about the pointer, and the answer has to be
    // false rather than a failure.
    EXPECT_FALSE(EventSystem_IsPointerOverObject(system, -1));
}

TEST_F(EventSystems, ADisabledModuleLeavesTheListAndADestroyedActiveOneIsReplaced)
{
    GameObject& holder = MakeGameObject("system");
    EventSystem_t* system = AddSystem(holder);
    StubModule_t* a = AddModule(holder, "a", true, true);
    StubModule_t* b = AddModule(holder, "b", true, false);
    // Modules join the list as soon as they are attached and enabled, so both are in it before any
    // frame has run.
    EXPECT_EQ(system->m_AttachedModules->size, 2);
    Behaviour_set_enabled(b, false);
    EXPECT_EQ(system->m_AttachedModules->size, 1);
    Behaviour_set_enabled(b, true);
    EXPECT_EQ(Frame(), (Journal{"a:Activate"}));
    // The active module goes away between two frames. The next frame must not touch it and falls
    // back on b, which does not want to run but is supported.
    Object_DestroyImmediate1(a);
    EXPECT_EQ(Frame(), (Journal{"b:Activate"}));
}

class Selection : public EventSystems
{
protected:
    void SetUp() override
    {
        EventSystems::SetUp();
        system = AddSystem(MakeGameObject("system"));
        AddReceiver(first, "SelectReceiver");
        AddReceiver(second, "SelectReceiver");
    }
    // Member initialisers run before SetUp, so both references are bound by the time SetUp
    // attaches receivers to them, even though they are declared below it.
    GameObject& first = MakeGameObject("first");
    GameObject& second = MakeGameObject("second");
    EventSystem_t* system = nullptr;

    Journal Select(GameObject_t* target)
    {
        ReceiverJournal().clear();
        EventSystem_SelectShared(system, target);
        return ReceiverJournal();
    }
};

TEST_F(Selection, TheSelectedObjectSendsNothingAndNoneOnlyADeselect)
{
    EXPECT_EQ(Select(Managed(first)), (Journal{"first:HandleSelected"}));
    EXPECT_EQ(Select(Managed(first)), Journal{});
    // On a change the old object hears of its deselection before the new one hears that it is
    // selected.
    EXPECT_EQ(Select(Managed(second)), (Journal{"first:HandleDeselected", "second:HandleSelected"}));
    EXPECT_EQ(Select(nullptr), (Journal{"second:HandleDeselected"}));
    EXPECT_EQ(system->m_SelectedObject, nullptr);
    EXPECT_EQ(Select(nullptr), Journal{});
}

TEST_F(Selection, SelectingFromInsideASelectReceiverIsLoggedAndLeavesTheOuterSelection)
{
    // The hook runs while the first object is handling its selection and asks for the second
    // through the record, so the request arrives in the middle of the outer selection.
    TestReceiverHook() = [&](ReceiverKind kind, TestReceiver_t*, BasicEventRecord_t* record) {
        if (kind == kISelectReceiver)
            BasicEventRecord_set_selection(record, Managed(second));
    };
    EXPECT_EQ(Select(Managed(first)), (Journal{"first:HandleSelected"}));
    EXPECT_EQ(system->m_SelectedObject, Managed(first));
    // The flag has to be down again after the outer selection, or the system would look as if it
    // were still selecting.
    EXPECT_FALSE(system->m_IsSelecting);
    EXPECT_EQ(log.CountContaining("second (KestuEngine.GameObject) was to be selected while another selection was under way"), 1u);
}

TEST_F(EventSystems, RaycastingEverythingClearsTheListAndSortsTheLiveRaycastersHits)
{
    EventSystem_t* system = AddSystem(MakeGameObject("system"));
    GameObject_t* low = Managed(MakeGameObject("low"));
    GameObject_t* high = Managed(MakeGameObject("high"));
    GameObject_t* hidden = Managed(MakeGameObject("hidden"));
    // The pointer at (50, 50) lies inside this rectangle but outside the one from 200 to 210. The
    // hidden area would sort first with 9 if its disabled raycaster were asked.
    const Rect_t screen{0, 0, 100, 100};
    AddHitArea(low, screen, 1);
    AddHitArea(high, screen, 3);
    Behaviour_set_enabled(AddHitArea(hidden, screen, 9), false);
    AddHitArea(Managed(MakeGameObject("elsewhere")), Rect_t{200, 200, 10, 10}, 5);

    VurdelList* results = vurdel::NewList(RaycastResultClass());
    // An entry left over from before: if the raycast only appended, the list would hold three
    // results instead of two.
    RaycastResult_t stale{};
    vurdel::ListAdd(results, &stale);
    PointerEventRecord_t* record = PointerEventRecord_New(system);
    record->m_ScreenPoint = Vector2_t{50, 50};
    EventSystem_RaycastEverything(system, record, results);
    ASSERT_EQ(results->size, 2);
    const auto* sorted = static_cast<const RaycastResult_t*>(vurdel::ListElementAddress(results, 0));
    EXPECT_EQ(sorted[0].m_GameObject, high);
    // The higher of the two order values, 3, sorts first. The hit keeps the 1 it got as the second
    // one gathered, so sorting does not renumber hitOrder.
    EXPECT_EQ(sorted[0].hitOrder, 1.0f);
    EXPECT_EQ(sorted[1].m_GameObject, low);
}
}
