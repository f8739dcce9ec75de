/*
 * Tests the script event from construction to finalising, mostly with tables of cases. Each event
 * refers to a native InputEvent record, which the tests fill directly and then read through the
 * Event functions. What a script reads can also depend on the GUI state of a display, such as
 * whether the mouse is inside the clip. Events made by NewEvent are listed and finalised at the
 * end of the test.
 */
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"

using namespace KestuEngine;

namespace
{
class ScriptEvent : public IMGUIScriptTest
{
protected:
    void TearDown() override
    {
        // Also reaches an event that its test has already finalised, so this loop needs a repeated
        // Event_Finalize to be harmless.
        for (Event_t* event : m_Events)
            Event_Finalize(event);
        IMGUIScriptTest::TearDown();
    }

    Event_t* NewEvent()
    {
        auto* event = static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>()));
        // Creates the native record that Native points into, so it has to come before any field is
        // written.
        Event_ctor(event);
        m_Events.push_back(event);
        return event;
    }
    // An event whose native record holds the fields.
    Event_t* NewEvent(int32_t type, int32_t modifiers, uint16_t keyCode = 0, Vector2f position = {}, uint16_t character = 0)
    {
        Event_t* event = NewEvent();
        InputEvent& native = Native(event);
        native.type = type;
        native.modifiers = modifiers;
        native.keyCode = keyCode;
        native.mousePosition = position;
        native.character = character;
        return event;
    }
    // Follows the pointer without a check. It is null once Event_Finalize has run, so Native must
    // not be used on a finalised event.
    static InputEvent& Native(Event_t* event) { return *static_cast<InputEvent*>(event->m_NativeEvent); }

private:
    std::vector<Event_t*> m_Events;
};

TEST_F(ScriptEvent, ANewEventIsAnIgnoredEventOfDisplayZeroWithoutCommand)
{
    Event_t* event = NewEvent();
    ASSERT_NE(event->m_NativeEvent, nullptr);
    EXPECT_EQ(Event_get_rawType(event), kScriptEventIgnore);
    // The type can read as ignored for a pointer event outside the clip while the raw type stays,
    // so both are checked.
    EXPECT_EQ(Event_get_type(event), kScriptEventIgnore);
    EXPECT_EQ(Native(event).displayIndex, 0);
    EXPECT_EQ(Text(Event_get_commandName(event)), "");
    EXPECT_FALSE(Event_get_isKey(event));
    EXPECT_FALSE(Event_get_isMouse(event));
    EXPECT_EQ(Text(Event_ToString(event)), "Ignore");
}

TEST_F(ScriptEvent, TheCurrentEventIsNullUntilTheFirstDeliveryThenTheOneMasterEvent)
{
    // Holds only while no earlier delivery has left a master event behind.
    EXPECT_EQ(Event_get_current(), nullptr);
    Event_Internal_MakeMasterEventCurrent(0);
    Event_t* first = Event_get_current();
    ASSERT_NE(first, nullptr);
    // The GUI state of the display points at the very record the script object holds, so native
    // code and scripts look at the same data.
    EXPECT_EQ(GetGUIStateForDisplay(0).currentEvent, first->m_NativeEvent);

    Event_Internal_MakeMasterEventCurrent(2);
    // A delivery for display 2 returns the same object; its display index changes and the state of
    // display 2 now points at its record too.
    EXPECT_EQ(Event_get_current(), first);
    EXPECT_EQ(Native(first).displayIndex, 2);
    EXPECT_EQ(GetGUIStateForDisplay(2).currentEvent, first->m_NativeEvent);
    // Events scripts make stay apart from the master event.
    EXPECT_NE(NewEvent(), first);
    EXPECT_EQ(Event_get_current(), first);
}

TEST_F(ScriptEvent, TypesSortIntoKeyAndPointerEvents)
{
    // Pointer events do not form one range: 0 to 3, 16, 20 and 21 count, while 22 does not. Key
    // events are 4 and 5, and the remaining rows are neither.
    const struct
    {
        int32_t type;
        bool key, mouse;
    } cases[] = {{0, false, true}, {1, false, true}, {2, false, true}, {3, false, true}, {4, true, false},  {5, true, false},
                 {6, false, false}, {7, false, false}, {8, false, false}, {13, false, false}, {16, false, true}, {20, false, true},
                 {21, false, true}, {22, false, false}};
    for (const auto& c : cases)
    {
        // Pointer presses read as ignored outside the clip; let the mouse in.
        GetGUIStateForDisplay(0).clip.mouseInsideClip = 1;
        Event_t* event = NewEvent(c.type, 0);
        EXPECT_EQ(Event_get_isKey(event), c.key) << c.type;
        EXPECT_EQ(Event_get_isMouse(event), c.mouse) << c.type;
    }
}

TEST_F(ScriptEvent, EqualityIgnoresModifierBit32AndComparesPositionsWithinTheVectorTolerance)
{
    // Each kind of event compares its own fields. Key events look at type, key code and modifiers
    // without bit 32, so 33 equals 1. Pointer events look at the position, and a difference in key
    // code does not matter. Layout and repaint events with identical fields are still unequal.
    const struct
    {
        const char* what;
        int32_t typeA, modifiersA, keyA;
        Vector2f positionA;
        int32_t typeB, modifiersB, keyB;
        Vector2f positionB;
        bool equal;
    } cases[] = {
        {"keys differing in bit 32 only", kScriptEventKeyDown, 1 | 32, 97, {}, kScriptEventKeyDown, 1, 97, {}, true},
        {"keys differing in bit 1", kScriptEventKeyDown, 1, 97, {}, kScriptEventKeyDown, 0, 97, {}, false},
        {"keys with other codes", kScriptEventKeyDown, 0, 97, {}, kScriptEventKeyDown, 0, 98, {}, false},
        {"key down and up", kScriptEventKeyDown, 0, 97, {}, kScriptEventKeyUp, 0, 97, {}, false},
        {"pointers within the tolerance", 2, 0, 0, {10.0f, 20.0f}, 2, 0, 0, {10.000001f, 20.0f}, true},
        {"pointers apart", 2, 0, 0, {10.0f, 20.0f}, 2, 0, 0, {10.01f, 20.0f}, false},
        {"pointers whose key codes differ", 3, 0, 1, {5.0f, 5.0f}, 3, 0, 2, {5.0f, 5.0f}, true},
        {"two layout events", kScriptEventLayout, 0, 0, {}, kScriptEventLayout, 0, 0, {}, false},
        {"two repaint events", kScriptEventRepaint, 0, 0, {}, kScriptEventRepaint, 0, 0, {}, false},
    };
    for (const auto& c : cases)
    {
        Event_t* a = NewEvent(c.typeA, c.modifiersA, static_cast<uint16_t>(c.keyA), c.positionA);
        Event_t* b = NewEvent(c.typeB, c.modifiersB, static_cast<uint16_t>(c.keyB), c.positionB);
        EXPECT_EQ(Event_Equals(a, b), c.equal) << c.what;
        // Asked in both directions, because the answer must not depend on which event comes first.
        EXPECT_EQ(Event_Equals(b, a), c.equal) << c.what;
        // An event equals itself even in the layout and repaint rows, where two alike events do
        // not.
        EXPECT_TRUE(Event_Equals(a, a)) << c.what;
    }
}

TEST_F(ScriptEvent, EqualityRefusesNullAndForeignObjectsWithoutRaising)
{
    Event_t* event = NewEvent(kScriptEventKeyDown, 0, 97);
    EXPECT_FALSE(Event_Equals(event, nullptr));
    // A string is no event, so the answer is false and no exception is raised.
    EXPECT_FALSE(Event_Equals(event, String("KeyDown")));
}

TEST_F(ScriptEvent, HashesKeepEveryModifierBit)
{
    // The position's hash: bits of 3 (0x40400000) xor bits of -2.5
    // (0xC0200000) shifted left by 2.
    const Vector2f position{3.0f, -2.5f};
    // Shifting 0xC0200000 left by 2 drops the top bits and leaves 0x00800000; xor with 0x40400000
    // gives 0x40C00000.
    constexpr uint32_t kPositionHash = 0x40C00000u;
    const struct
    {
        int32_t type, modifiers;
        uint16_t keyCode;
        // Key events hash the key code times 37, then or in the modifiers: 97 gives 3589, and with
        // modifier 32 it gives 3621. The layout row has key code 97 too but expects 37 | 2, which
        // is 39, so the key code plays no part there. The pointer row uses the position hash,
        // multiplied as unsigned so that the overflow wraps in a defined way.
        int32_t hash;
    } cases[] = {
        {kScriptEventKeyDown, 0, 97, 97 * 37},
        {kScriptEventKeyDown, 32, 97, (97 * 37) | 32},
        {kScriptEventKeyUp, 5, 0xFFFF, (0xFFFF * 37) | 5},
        {kScriptEventLayout, 2, 97, 37 | 2},
        {2, 1, 97, static_cast<int32_t>(kPositionHash * 37u) | 1},  // 0x5BC00001
    };
    for (const auto& c : cases)
        EXPECT_EQ(Event_GetHashCode(NewEvent(c.type, c.modifiers, c.keyCode, position)), c.hash) << c.type << " " << c.modifiers;
}

TEST_F(ScriptEvent, TheTextFormNamesTypeAndModifiers)
{
    const struct
    {
        int32_t type, modifiers;
        // A character of 0 selects the short key form, as in "KeyDown key 97". The second row has
        // 'b', which is 98, and gets the long form that starts with "Event" and names the
        // character.
        uint16_t keyCode, character;
        Vector2f position;
        // Modifiers are listed by bit: 3 is 1 and 2, so it prints "Shift, Control", and 4 prints
        // "Alt". The repaint row has modifier 1 set, but its text is the type alone.
        const char* text;
    } cases[] = {
        {kScriptEventKeyDown, 3, 97, 0, {}, "KeyDown key 97, modifiers Shift, Control"},
        {kScriptEventKeyUp, 0, 98, 'b', {}, "Event KeyUp, character 98, modifiers None, key 98"},
        {2, 4, 0, 0, {1.5f, 2.0f}, "MouseMove at (1.5, 2.0), modifiers Alt"},
        {kScriptEventRepaint, 1, 0, 0, {}, "Repaint"},
    };
    // NewEvent takes the position before the character, unlike the order of the fields in the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(Text(Event_ToString(NewEvent(c.type, c.modifiers, c.keyCode, c.position, c.character))), c.text);

    Event_t* command = NewEvent(kScriptEventCommandRun, 0);
    // The command name is set on the record through its own setter, since NewEvent has no
    // parameter for it.
    Native(command).SetCommandName("Copy");
    EXPECT_EQ(Text(Event_get_commandName(command)), "Copy");
    EXPECT_EQ(Text(Event_ToString(command)), "CommandRun command Copy");
}

TEST_F(ScriptEvent, PopEventOnAnEmptyQueueLeavesTheEventAlone)
{
    // Type and key code both get values of their own, so a pop that touched the record would be
    // noticed.
    Event_t* event = NewEvent(kScriptEventKeyDown, 1, 97);
    EXPECT_FALSE(Event_PopEvent(event));
    EXPECT_EQ(Event_get_type(event), kScriptEventKeyDown);
    EXPECT_EQ(Event_get_keyCode(event), 97);
}

TEST_F(ScriptEvent, AFinalisedEventRefusesReads)
{
    Event_t* event = NewEvent();
    Event_Finalize(event);
    EXPECT_EQ(event->m_NativeEvent, nullptr);
    // With the record gone, a read surfaces as a script exception instead of following the null
    // pointer.
    EXPECT_EQ(CatchScriptingException([event] { Event_get_type(event); }).className, "System.NullReferenceException");
    Event_Finalize(event);  // a second release finds nothing to free
}
}
