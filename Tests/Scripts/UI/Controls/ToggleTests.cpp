/*
 * Checks how toggles change value, alone and in a group, by sending them clicks and submits or
 * calling their setters and then reading the journal, the group's member list and the check mark's
 * alpha. Each toggle has its own listener, labelled like the toggle, so the journal shows both who
 * raised a change and in which order. Most group tests start from the same pair, A on and B off,
 * with the journal already cleared. The fade tests also depend on the fixture's clock, which moves
 * on when RunFor is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Controls/ToggleGroup.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"
#include "Tests/Scripts/UI/Controls/TestControls.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
using Journal = std::vector<std::string>;

class ToggleTest : public ControlsTest
{
protected:
    // A toggle whose onValueChanged calls a listener of the label, with a
    // check mark on a child object.
    Toggle_t* NewToggle(const char* label)
    {
        auto* toggle = static_cast<Toggle_t*>(AddControl("Toggle", label));
        GameObject& mark = MakeUIObject("check mark", &NativeObject(toggle));
        AddComponentByName(mark, "CanvasRenderer", nullptr);
        // The mark is written straight into the field, which does not touch its colour. The call
        // that follows brings it in line with the toggle, which is off, so that its alpha starts
        // at 0.
        toggle->m_CheckMark = static_cast<Graphic_t*>(
            static_cast<VurdelBehaviour*>(AddComponent(mark, &NativeType::VurdelBehaviour, PlainGraphicClass()))->GetInstance());
        Toggle_ShowCheckMark(toggle, true);
        ListenTo(toggle->onValueChanged, AddListener(NativeObject(toggle), label), "Switched", kListenerModeEventDefined);
        return toggle;
    }
    ToggleGroup_t* NewGroup(bool permitAllOff = false)
    {
        GameObject& holder = MakeUIObject("group", canvasObject);
        auto* group = static_cast<ToggleGroup_t*>(
            static_cast<VurdelBehaviour*>(AddComponent(holder, &NativeType::VurdelBehaviour, ClassNamed("ToggleGroup")))->GetInstance());
        // The setting is in place before any toggle joins, so it holds from the first switch
        // onwards.
        group->m_PermitAllOff = permitAllOff;
        return group;
    }
    // A group of A (on) and B (off), the journal cleared.
    std::pair<Toggle_t*, Toggle_t*> Pair(ToggleGroup_t* group)
    {
        // Both toggles join while off, so joining changes neither of them. Switching A on then
        // raises "A:true", which the clear removes so that a test sees just its own events.
        Toggle_t* a = NewToggle("A");
        Toggle_t* b = NewToggle("B");
        Toggle_set_owningGroup(a, group);
        Toggle_set_owningGroup(b, group);
        Toggle_set_switchedOn(a, true);
        ControlJournal().clear();
        return {a, b};
    }
    // Only the click itself is delivered, with no press or release before it.
    void Click(Toggle_t* toggle, int32_t button = kLeftButton) { Deliver(toggle, PointerRecord(button, toggle), kIPointerClickReceiver); }
    // The alpha is read from the canvas renderer, because that is where showing and fading the
    // mark take effect.
    static float MarkAlpha(Toggle_t* toggle) { return CanvasRenderer_GetColor(Graphic_get_cachedCanvasRenderer(toggle->m_CheckMark)).a; }
};

TEST_F(ToggleTest, ClickingTheMemberThatIsOnKeepsItOnUnlessTheGroupPermitsAllOff)
{
    struct Case
    {
        bool permitAllOff;
        Journal raised;
        bool staysOn;
    };
    // When all off is not permitted, clicking A leaves it on but still raises "A:true", so
    // listeners hear of the refused change. When it is permitted, A goes off and raises "A:false".
    for (const Case& test : {Case{false, {"A:true"}, true}, Case{true, {"A:false"}, false}})
    {
        SCOPED_TRACE(test.permitAllOff);
        auto [a, b] = Pair(NewGroup(test.permitAllOff));
        Click(a);
        EXPECT_EQ(ControlJournal(), test.raised);
        EXPECT_EQ(a->m_SwitchedOn, test.staysOn);
        EXPECT_FALSE(b->m_SwitchedOn);
    }
}

TEST_F(ToggleTest, SwitchingAMemberOnSwitchesTheOtherOffFirst)
{
    auto [a, b] = Pair(NewGroup());
    Click(b);
    // The order matters here: A reports going off before B reports going on, so a listener
    // following the events never counts two members on.
    EXPECT_EQ(ControlJournal(), (Journal{"A:false", "B:true"}));
    EXPECT_FALSE(a->m_SwitchedOn);
    EXPECT_TRUE(b->m_SwitchedOn);
}

TEST_F(ToggleTest, RightClicksAndNonInteractableTogglesAreIgnored)
{
    Toggle_t* toggle = NewToggle("T");
    ControlJournal().clear();
    Click(toggle, kRightButton);
    Selectable_set_interactionEnabled(toggle, false);
    Click(toggle);
    Deliver(toggle, BasicEventRecord_New(system), kISubmitReceiver);
    // One check covers three attempts: a right click on an enabled toggle, then a left click and a
    // submit on a disabled one.
    EXPECT_TRUE(ControlJournal().empty());
    Selectable_set_interactionEnabled(toggle, true);
    Deliver(toggle, BasicEventRecord_New(system), kISubmitReceiver);
    EXPECT_EQ(ControlJournal(), Journal{"T:true"}) << "a submit flips";
}

TEST_F(ToggleTest, SwitchAllOffSwitchesEveryMemberOffAndKeepsTheSetting)
{
    ToggleGroup_t* group = NewGroup();
    auto [a, b] = Pair(group);
    // This group does not permit all off, yet the call must still switch A off. The setting is
    // checked afterwards because the call must not leave it changed.
    ToggleGroup_SwitchAllOff(group);
    EXPECT_FALSE(a->m_SwitchedOn);
    EXPECT_FALSE(b->m_SwitchedOn);
    EXPECT_FALSE(group->m_PermitAllOff);
    EXPECT_EQ(ControlJournal(), Journal{"A:false"}) << "B was off already";
    EXPECT_FALSE(ToggleGroup_AnyMemberOn(group));
}

TEST_F(ToggleTest, TheSameValueTwiceRaisesOnce)
{
    Toggle_t* toggle = NewToggle("T");
    ControlJournal().clear();
    Toggle_set_switchedOn(toggle, true);
    Toggle_set_switchedOn(toggle, true);
    // This call does change the value, from on to off. The final false is what keeps it out of the
    // journal.
    Toggle_AssignSwitch(toggle, false, false);
    EXPECT_EQ(ControlJournal(), Journal{"T:true"}) << "the silent form raises nothing";
}

TEST_F(ToggleTest, JoiningAGroupWhileOnSwitchesItsOtherMembersOff)
{
    ToggleGroup_t* first = NewGroup();
    ToggleGroup_t* second = NewGroup();
    auto [a, b] = Pair(second);
    Toggle_t* c = NewToggle("C");
    Toggle_set_owningGroup(c, first);
    // C is switched on in its first group, so it arrives in the second one already on, while A is
    // on there.
    Toggle_set_switchedOn(c, true);
    ControlJournal().clear();
    Toggle_set_owningGroup(c, second);
    // The newcomer wins and A gives way. C's own value does not change, so C raises nothing.
    EXPECT_EQ(ControlJournal(), Journal{"A:false"});
    EXPECT_TRUE(c->m_SwitchedOn);
    EXPECT_EQ(second->m_Members->size, 3);
    EXPECT_EQ(first->m_Members->size, 0) << "the old group lost it";
}

TEST_F(ToggleTest, DisabledTogglesLeaveTheGroupAndRejoinWhenEnabled)
{
    ToggleGroup_t* group = NewGroup();
    auto [a, b] = Pair(group);
    Behaviour_set_enabled(b, false);
    EXPECT_EQ(group->m_Members->size, 1);
    // Disabling takes B off the member list but leaves its reference to the group, and through
    // that reference it can rejoin when enabled again.
    EXPECT_EQ(b->m_OwningGroup, group);
    Behaviour_set_enabled(b, true);
    EXPECT_EQ(group->m_Members->size, 2);
}

TEST_F(ToggleTest, TheCheckMarkSnapsOrFadesOnUnscaledTime)
{
    struct Case
    {
        int32_t transition;
        bool shownAtOnce;
    };
    for (const Case& test : {Case{kCheckMarkSnap, true}, Case{kCheckMarkCrossFade, false}})
    {
        SCOPED_TRACE(test.transition);
        Toggle_t* toggle = NewToggle("T");
        toggle->m_CheckMarkTransition = test.transition;
        // With scaled time stopped, a fade can finish only if it runs on unscaled time.
        time.SetTimeScale(0);
        EXPECT_EQ(MarkAlpha(toggle), 0.0f);
        Toggle_set_switchedOn(toggle, true);
        // The comparison covers both cases: a snap must be at full alpha straight away, and a
        // cross fade must not be there yet.
        EXPECT_EQ(MarkAlpha(toggle) == 1.0f, test.shownAtOnce);
        // This is long enough for the fade to finish, so both transitions must now agree.
        RunFor(0.2);
        EXPECT_EQ(MarkAlpha(toggle), 1.0f);
        Toggle_set_switchedOn(toggle, false);
        EXPECT_EQ(MarkAlpha(toggle) == 0.0f, test.shownAtOnce);
        RunFor(0.2);
        EXPECT_EQ(MarkAlpha(toggle), 0.0f);
        // Normal time is restored before the next case builds its toggle.
        time.SetTimeScale(1);
    }
}

TEST_F(ToggleTest, MembersOnIsReadWhenEnumeratedAndANonMemberIsRefused)
{
    // All off has to be permitted, because A is switched off below before B is switched on, which
    // leaves a moment with no member on.
    ToggleGroup_t* group = NewGroup(true);
    auto [a, b] = Pair(group);
    // The sequence is requested while A is on but walked after the switch to B. Finding just B
    // proves that members are tested during the walk; a list made here would hold A.
    VurdelObject* on = ToggleGroup_MembersOn(group);
    Toggle_set_switchedOn(a, false);
    Toggle_set_switchedOn(b, true);
    static const VurdelMethod* getEnumerator = vurdel::FindMethod(vurdel_object_get_class(on), "GetEnumerator", 0);
    // The script methods are looked up by name and called through their native bodies, with the
    // object as the first argument. The cast has to match the method's real signature.
    VurdelObject* enumerator = reinterpret_cast<VurdelObject* (*)(VurdelObject*)>(getEnumerator->body)(on);
    auto moveNext = reinterpret_cast<bool (*)(VurdelObject*)>(vurdel::FindMethod(vurdel_object_get_class(enumerator), "MoveNext", 0)->body);
    auto current = reinterpret_cast<VurdelObject* (*)(VurdelObject*)>(vurdel::FindMethod(vurdel_object_get_class(enumerator), "get_Current", 0)->body);
    std::vector<VurdelObject*> seen;
    // MoveNext comes before each read of the current item, since an enumerator starts in front of
    // its first element.
    while (moveNext(enumerator))
        seen.push_back(current(enumerator));
    EXPECT_EQ(seen, std::vector<VurdelObject*>{b});

    // This toggle is never given a group, so reporting it to this one has to raise an exception.
    Toggle_t* stranger = NewToggle("S");
    const CaughtScriptingException refused = CatchScriptingException([&] { ToggleGroup_MemberSwitchedOn(group, stranger); });
    EXPECT_EQ(refused.className, "System.ArgumentException");
    EXPECT_NE(refused.message.find("S"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("group"), std::string::npos) << refused.message;
    EXPECT_TRUE(b->m_SwitchedOn) << "nothing was switched";
}

// An animation that showed the check mark of a toggle that is off: the
// value wins and is raised again, and the mark fades back out.
TEST_F(ToggleTest, AnAnimatedCheckMarkIsBroughtBackToTheValue)
{
    Toggle_t* toggle = NewToggle("T");
    ControlJournal().clear();
    // The colour is set on the renderer directly, as an animation would do it, so the mark shows
    // at full alpha while the toggle still holds false.
    CanvasRenderer_SetColor(Graphic_get_cachedCanvasRenderer(toggle->m_CheckMark), Color_t{1, 1, 1, 1});
    auto applied = reinterpret_cast<void (*)(Toggle_t*)>(vurdel::FindMethod(ToggleClass(), "OnDidApplyAnimationProperties", 0)->body);
    applied(toggle);
    EXPECT_FALSE(toggle->m_SwitchedOn);
    EXPECT_EQ(ControlJournal(), Journal{"T:false"});
    RunFor(0.2);
    EXPECT_EQ(MarkAlpha(toggle), 0.0f);
    // The alpha is now 0 and matches the off value, so the second call finds nothing to correct
    // and the journal keeps its single entry.
    applied(toggle);
    EXPECT_EQ(ControlJournal(), Journal{"T:false"}) << "a mark that agrees changes nothing";
}
}
