/*
 * Checks the script-facing calls for GUI events, windows, GUI state, the copy buffer and the
 * default skin against the native objects behind them. A typical case makes a managed event with
 * NewEvent, reaches its InputEvent through NativeEvent, changes one side and reads the other. The
 * GUI state of a display, the event queue and the copy buffer outlive a single call, so cases set
 * up the parts they depend on before checking them. Ownership is checked as well: an event can be
 * current in a state while its managed object still owns it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/Module/GUIWindows.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
using IMGUIEventBindings = IMGUIBindingsTest;

TEST_F(IMGUIEventBindings, EveryNameOfBothFamiliesResolvesToItsBody)
{
    // The counts are compared at compile time, so adding or dropping a name in either table stops
    // the build until the number here is changed as well. The loops below then look each name up
    // at run time.
    static_assert(InternalCallTable<IMGUIEventsInternalCalls>::count == 24);
    static_assert(InternalCallTable<GUIStyleInternalCalls>::count == 59);
    for (const char* name : InternalCallTable<IMGUIEventsInternalCalls>::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
    for (const char* name : InternalCallTable<GUIStyleInternalCalls>::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(IMGUIEventBindings, ANewEventIsAnIgnoreEventHoweverItsDisplaysStateFiltersTypes)
{
    ScriptingObjectPtr event = NewEvent(2);
    EXPECT_EQ(NativeEvent(event).displayIndex, 2);
    EXPECT_EQ(EventBindings::get_rawType(event), kEventIgnore);
    // The event was made for display 2, so this is the state that get_type consults. All four
    // pairs of enabled and mouseInsideClip are tried, and none may turn an ignore event into
    // something else.
    GUIState& state = GetGUIStateForDisplay(2);
    for (const int32_t enabled : {0, 1})
        for (const int32_t inside : {0, 1})
        {
            state.enabled = enabled;
            state.clip.mouseInsideClip = inside;
            EXPECT_EQ(EventBindings::get_type(event), kEventIgnore) << "enabled " << enabled << ", mouse inside " << inside;
        }
}

TEST_F(IMGUIEventBindings, TheTypeScriptsSeeComesFromTheStateOfTheEventsDisplay)
{
    ScriptingObjectPtr event = NewEvent(1);
    NativeEvent(event).type = kEventMouseDown;
    // With display 0 disabled and the mouse inside the clip of display 1, one mouse-down event
    // reads differently by display: as mouse down while its index is 1, as ignore once the index
    // is 0. The raw type stays mouse down, so the filter changes the answer and not the event.
    GetGUIStateForDisplay(0).enabled = 0;
    GetGUIStateForDisplay(1).clip.mouseInsideClip = 1;
    EXPECT_EQ(EventBindings::get_type(event), kEventMouseDown);
    EventBindings::set_displayIndex(event, 0);
    EXPECT_EQ(EventBindings::get_type(event), kEventIgnore);
    EXPECT_EQ(EventBindings::get_rawType(event), kEventMouseDown);
}

TEST_F(IMGUIEventBindings, TheEventsFieldsReadAsStoredAndAMissingCommandNameReadsEmpty)
{
    ScriptingObjectPtr event = NewEvent(0);
    // This read has to come before SetCommandName, while the event still has no name.
    EXPECT_EQ(ScriptingStringToString(EventBindings::get_commandName(event)), "");
    InputEvent& native = NativeEvent(event);
    native.SetCommandName("Copy");
    native.mousePosition = Vector2f(3.5f, 4.0f);
    // The modifiers, character and key code all differ, so a getter that read a neighbouring field
    // would fail here.
    native.modifiers = 6;
    native.character = 'x';
    native.keyCode = 273;
    EXPECT_EQ(ScriptingStringToString(EventBindings::get_commandName(event)), "Copy");
    Vector2f position;
    EventBindings::Internal_GetMousePosition(event, &position);
    EXPECT_EQ(position, Vector2f(3.5f, 4.0f));
    EXPECT_EQ(EventBindings::get_modifiers(event), 6);
    EXPECT_EQ(EventBindings::get_character(event), 'x');
    EXPECT_EQ(EventBindings::get_keyCode(event), 273);
}

TEST_F(IMGUIEventBindings, PoppingAnEmptyQueueAnswersFalseAndLeavesTheEventAsItWas)
{
    // The manager is reached through a global accessor and may still hold events, so it is emptied
    // for the first PopEvent to meet an empty queue.
    GetGUIEventManager().ClearEvents();
    ScriptingObjectPtr event = NewEvent(0);
    // A type other than a new event's ignore type is stored, so a failed pop that reset the event
    // would be noticed.
    NativeEvent(event).type = kEventKeyDown;
    NativeEvent(event).mousePosition = Vector2f(1, 2);
    EXPECT_FALSE(EventBindings::PopEvent(event));
    EXPECT_EQ(NativeEvent(event).type, kEventKeyDown);
    EXPECT_EQ(NativeEvent(event).mousePosition, Vector2f(1, 2));

    InputEvent queued(0);
    queued.type = kEventMouseUp;
    queued.SetCommandName("Paste");
    GetGUIEventManager().QueueEvent(queued);
    // A successful pop overwrites the event's earlier type and brings the command name along, and
    // it takes the entry out of the queue, whose count falls from 1 to 0.
    EXPECT_TRUE(EventBindings::PopEvent(event));
    EXPECT_EQ(NativeEvent(event).type, kEventMouseUp);
    EXPECT_EQ(ScriptingStringToString(EventBindings::get_commandName(event)), "Paste");
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u);
}

TEST_F(IMGUIEventBindings, AnEventWithoutNativeEventRaisesGetRef)
{
    // Made straight from the class without Init, so no native event stands behind it.
    ScriptingObjectPtr bare = ScriptingObjectNew(GetIMGUIBindingTestImage().event);
    const std::vector<std::pair<const char*, std::function<void(ScriptingObjectPtr)>>> calls = {
        {"get_rawType", [](ScriptingObjectPtr e) { EventBindings::get_rawType(e); }},
        {"get_type", [](ScriptingObjectPtr e) { EventBindings::get_type(e); }},
        {"Internal_GetMousePosition", [](ScriptingObjectPtr e) { Vector2f p; EventBindings::Internal_GetMousePosition(e, &p); }},
        {"get_modifiers", [](ScriptingObjectPtr e) { EventBindings::get_modifiers(e); }},
        {"get_character", [](ScriptingObjectPtr e) { EventBindings::get_character(e); }},
        {"get_keyCode", [](ScriptingObjectPtr e) { EventBindings::get_keyCode(e); }},
        {"get_commandName", [](ScriptingObjectPtr e) { EventBindings::get_commandName(e); }},
        {"set_displayIndex", [](ScriptingObjectPtr e) { EventBindings::set_displayIndex(e, 1); }},
        {"PopEvent", [](ScriptingObjectPtr e) { EventBindings::PopEvent(e); }},
    };
    // Each call runs once on the object without a native event and once on null. Both must end in
    // the same exception, so scripts can't tell the two apart.
    for (const auto& entry : calls)
        for (ScriptingObjectPtr self : {bare, static_cast<ScriptingObjectPtr>(nullptr)})
        {
            const CaughtScriptingException caught = CatchScriptingException([&] { entry.second(self); });
            EXPECT_EQ(caught.className, "System.NullReferenceException") << entry.first;
            EXPECT_EQ(caught.message, "GetRef") << entry.first;
        }
    // Cleanup of nothing frees nothing.
    EXPECT_FALSE(CatchScriptingException([&] { EventBindings::Cleanup(bare); EventBindings::Cleanup(nullptr); }).Raised());
}

TEST_F(IMGUIEventBindings, ANativeEventBecomesCurrentInItsDisplaysStateAndANullOneChangesNothing)
{
    GUIState& state = GetGUIStateForDisplay(3);
    InputEvent* own = state.currentEvent;
    EventBindings::Internal_SetNativeEvent(nullptr);
    EXPECT_EQ(state.currentEvent, own);

    ScriptingObjectPtr event = NewEvent(3);
    EventBindings::Internal_SetNativeEvent(&NativeEvent(event));
    EXPECT_EQ(state.currentEvent, &NativeEvent(event));
    // The state only borrows this event, which the managed object's Cleanup frees. If the state
    // claimed it too, the event could be freed from both sides.
    EXPECT_FALSE(state.ownsEvent);
    // Freed, it stops being current: the state has an event of its own again.
    EventBindings::Cleanup(event);
    // Cleanup also clears the cached pointer, so the managed object doesn't keep pointing at freed
    // memory.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(event), nullptr);
    EXPECT_TRUE(state.ownsEvent);
}

TEST_F(IMGUIEventBindings, InitAgainFreesTheEarlierEventFirst)
{
    ScriptingObjectPtr event = NewEvent(0);
    InputEvent* first = &NativeEvent(event);
    // Being current makes the release visible from outside: when a current event is freed, its
    // state goes back to one of its own. After the second Init this pointer may only be compared,
    // not followed.
    EventBindings::Internal_SetNativeEvent(first);
    EventBindings::Init(event, 0);
    // The state let go of the freed event: the first event was freed, not leaked.
    EXPECT_NE(GetGUIStateForDisplay(0).currentEvent, first);
    EXPECT_TRUE(GetGUIStateForDisplay(0).ownsEvent);
    EXPECT_EQ(EventBindings::get_rawType(event), kEventIgnore);
}

TEST_F(IMGUIEventBindings, WindowRectsAreZeroForUnknownIDsAndOnlyAChangedRectMarksAMove)
{
    GUIWindowList* list = KESTU_NEW(GUIWindowList, kMemManager)();
    // The list is attached both to the persistent data of display 0 and to the current GUI state.
    manager().GetPersistent(0).windows = list;
    GetGUIState().windows = list;
    GUIWindow* window = KESTU_NEW(GUIWindow, kMemManager)();
    window->id = 5;
    window->rect = Rectf(1, 2, 30, 40);
    list->AddWindow(window);

    // Starts out non-zero, so an unknown ID has to write zeros and can't pass by leaving the
    // rectangle alone.
    Rectf rect(9, 9, 9, 9);
    GUILayoutUtilityBindings::INTERNAL_CALL_Internal_GetWindowRect(6, &rect);
    EXPECT_EQ(rect, Rectf(0, 0, 0, 0));
    GUILayoutUtilityBindings::INTERNAL_CALL_Internal_GetWindowRect(5, &rect);
    EXPECT_EQ(rect, Rectf(1, 2, 30, 40));

    // Three moves are told apart: window 5 to the rectangle it already has leaves moved off,
    // unknown window 6 doesn't touch window 5, and window 5 from x = 1 to x = 10 stores the
    // rectangle and sets moved.
    const Rectf same(1, 2, 30, 40);
    GUILayoutUtilityBindings::INTERNAL_CALL_Internal_MoveWindow(5, &same);
    EXPECT_FALSE(window->moved);
    const Rectf moved(10, 2, 30, 40);
    GUILayoutUtilityBindings::INTERNAL_CALL_Internal_MoveWindow(6, &moved);
    EXPECT_FALSE(window->moved);
    GUILayoutUtilityBindings::INTERNAL_CALL_Internal_MoveWindow(5, &moved);
    EXPECT_TRUE(window->moved);
    EXPECT_EQ(window->rect, moved);
    GetGUIState().windows = nullptr;
}

TEST_F(IMGUIEventBindings, TheStateCallsReadAndWriteTheCurrentStateAndTheSharedHotControl)
{
    GUIState& state = GetGUIState();
    GUIBindings::set_changed(true);
    EXPECT_EQ(state.changed, 1);
    GUIBindings::set_changed(false);
    EXPECT_EQ(state.changed, 0);
    state.pixelsPerPoint = 2.0f;
    state.keyboardControl = 12;
    // The hot control is reached through the state's global pointer, while the keyboard control is
    // a field of the state itself.
    state.global->hotControl = 7;
    EXPECT_EQ(GUIUtilityBindings::Internal_GetPixelsPerPoint(), 2.0f);
    EXPECT_EQ(GUIUtilityBindings::Internal_GetKeyboardControl(), 12);
    EXPECT_EQ(GUIUtilityBindings::Internal_GetHotControl(), 7);
    EXPECT_EQ(GUIUtilityBindings::Internal_GetGUIDepth(), 0) << "outside OnGUI";
    EXPECT_EQ(GUISettingsBindings::Internal_GetCursorFlashSpeed(), 2.0f);
    GUIUtilityBindings::Internal_ExitGUI();
}

TEST_F(IMGUIEventBindings, TheCopyBufferKeepsWhatScriptsPutThere)
{
    GUIUtilityBindings::set_systemCopyBuffer(ScriptingStringNew("abc"));
    EXPECT_EQ(ScriptingStringToString(GUIUtilityBindings::get_systemCopyBuffer()), "abc");
    // A null string replaces the earlier text, so the buffer reads as empty afterwards and no
    // longer as "abc".
    GUIUtilityBindings::set_systemCopyBuffer(nullptr);
    EXPECT_EQ(ScriptingStringToString(GUIUtilityBindings::get_systemCopyBuffer()), "");
}

TEST_F(IMGUIEventBindings, TheDefaultSkinIsTheBuiltInSkinsManagedObjectWhateverTheMode)
{
    // Has to run before MakeBuiltinSkin, which puts the resources in place. Until then the answer
    // is null and not an exception.
    EXPECT_EQ(GUIUtilityBindings::Internal_GetDefaultSkin(0), nullptr) << "no built-in resources yet";
    ScriptingObjectPtr skin = MakeBuiltinSkin();
    EXPECT_EQ(GUIUtilityBindings::Internal_GetDefaultSkin(0), skin);
    EXPECT_EQ(GUIUtilityBindings::Internal_GetDefaultSkin(1), skin);
}
} // namespace
