/*
 * Sends messages to scripts by name, by engine message slot and by delayed invoke, and checks
 * which methods run and with what argument. The receivers note their calls as
 * "object:method(argument)" in the shared ScriptCalls list. Arguments that native code cannot
 * convert take a second path through InvokeMember, which has a list of its own. Sends take effect
 * within the call, whereas invokes need frames to pass before they run. Methods that return an
 * enumerator start a coroutine on the receiver, and the cases see it in the behaviour's active
 * list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/ScriptMessageHook.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptInvokes.h"
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"
#include "Tests/Runtime/Scripting/Behaviours/TestMessages.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
using Calls = std::vector<std::string>;

ScriptingObjectPtr BoxedFloat(float value) { return ScriptingObjectBox(GetCommonScriptingClasses().single, &value); }
ScriptingObjectPtr BoxedInt(int32_t value) { return ScriptingObjectBox(GetCommonScriptingClasses().int32, &value); }
// A managed string is a managed object too, so the cast changes just the pointer's type.
ScriptingObjectPtr Text(const char* text) { return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(text)); }

class Messages : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        // This list is separate from the scripts' call records and is shared by the cases, so it
        // is emptied here.
        InvokeMemberCalls().clear();
    }
    size_t Count(const std::string& call) const
    {
        const Calls& calls = ScriptCalls();
        // Whole entries are compared: "Target:Plain" does not match "Target:Plain(5)" or the same
        // call on another object.
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_F(Messages, SendMessageConvertsItsArgumentToTheOneParameter)
{
    GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, scripts.receiver);
    // The method takes an integer, so 2.7 arrives as 2: the fraction is cut off, not rounded up to
    // 3.
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Take", BoxedFloat(2.7f)));
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Take", BoxedInt(-3)));
    // A value to a method without parameters is dropped.
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Plain", BoxedInt(5)));
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Named", Text("hello")));
    EXPECT_EQ(ScriptCalls(), (Calls{"Target:Take(2)", "Target:Take(-3)", "Target:Plain", "Target:Named(hello)"}));
    // An empty list shows that all four conversions were made natively, without the slower
    // reflection call.
    EXPECT_TRUE(InvokeMemberCalls().empty());
    // The result tells whether a receiver was found, and it is the sole sign of a missing one, as
    // nothing is logged.
    EXPECT_FALSE(SendMessageToGameObject(gameObject, "Missing", nullptr));
    EXPECT_EQ(log.Entries().size(), 0u) << "a missing receiver is not reported";
}

TEST_F(Messages, AnArgumentNativeCodeCannotConvertGoesThroughInvokeMember)
{
    GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, scripts.receiver);
    // Text cannot be turned into the integer natively, so the call is handed on with the argument
    // unchanged. InvokeMember then looks for an overload that takes a string.
    SendMessageToGameObject(gameObject, "Take", Text("seven"));
    EXPECT_EQ(InvokeMemberCalls(), (std::vector<std::string>{"Take(seven)"}));
    // The scripting API's reflection call finds no Take taking a string: its
    // exception is logged.
    EXPECT_EQ(CountLogged(log, kLogModeScriptException, "MissingMethodException: Method 'Game.Receiver.Take' not found."), 1u);

    // A null argument counts as no argument, not as a value to convert, so the error is about the
    // number of parameters and InvokeMember is not the one reporting it.
    SendMessageToGameObject(gameObject, "Take", nullptr);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Failed to call function Take of class Receiver\nCalling function Take with no parameters but the function requires 1."),
              1u);
}

TEST_F(Messages, AHandlerThatDestroysItsGameObjectEndsTheSend)
{
    GameObject& gameObject = MakeGameObject("Short");
    AddScript(gameObject, scripts.receiver);
    // The second receiver is there to be missed: the first one's handler destroys the game object,
    // and the send has to stop instead of going on to a component that no longer exists.
    AddScript(gameObject, scripts.receiver);
    const InstanceID id = gameObject.GetInstanceID();
    SetScriptAction("Short:Plain", [id] { DestroyObjectChecked(Object::IDToPointer(id)); });
    // The answer is still true, since one method did run before the object went.
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Plain", nullptr));
    EXPECT_EQ(Count("Short:Plain"), 1u);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(Messages, BroadcastReachesTheChildrenAndUpwardsTheParents)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& child = MakeGameObject("Child");
    GameObject& grandchild = MakeGameObject("Grandchild");
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    grandchild.QueryComponent<Transform>()->SetParent(child.QueryComponent<Transform>());
    for (GameObject* gameObject : {&parent, &child, &grandchild})
        AddScript(*gameObject, scripts.receiver);
    // The broadcast calls the object itself first and then goes down level by level through this
    // chain; the upward send below gives the reverse order.
    EXPECT_TRUE(BroadcastMessageToGameObject(parent, "Plain", nullptr));
    EXPECT_EQ(ScriptCalls(), (Calls{"Parent:Plain", "Child:Plain", "Grandchild:Plain"}));
    ScriptCalls().clear();
    EXPECT_TRUE(SendMessageUpwardsFromGameObject(grandchild, "Plain", nullptr));
    EXPECT_EQ(ScriptCalls(), (Calls{"Grandchild:Plain", "Child:Plain", "Parent:Plain"}));
    ScriptCalls().clear();
    child.SetActive(false);
    EXPECT_FALSE(SendMessageToGameObject(child, "Plain", nullptr)) << "an inactive game object receives nothing";
}

TEST_F(Messages, SendingWhileMessagesAreRestrictedWarnsAndStillDelivers)
{
    GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, scripts.receiver);
    const int32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Plain", nullptr));
    // The restriction is global state, so the previous value is put back before the checks. A
    // failed EXPECT above does not leave the case, so this line is reached even then.
    SetExecutionRestrictions(previous);
    EXPECT_EQ(CountLogged(log, kLogModeWarning, "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate."), 1u);
    EXPECT_EQ(Count("Target:Plain"), 1u);
}

TEST_F(Messages, EngineMessagesReachTheMethodOfTheirSlotWithTheirArgument)
{
    GameObject& gameObject = MakeGameObject("Target");
    VurdelBehaviour& receiver = AddScript(gameObject, scripts.receiver);
    Transform* transform = gameObject.QueryComponent<Transform>();
    // The data carries its native type along with the pointer. The same data is sent to two slots,
    // and both methods receive the transform, noted by its object's name.
    MessageData transformData(&NativeType::Transform, static_cast<const void*>(transform));
    gameObject.SendMessageAny(kOnTestTransform, transformData);
    gameObject.SendMessageAny(kOnTestAny, transformData);
    MessageData flag(&NativeType::Bool, true);
    gameObject.SendMessageAny(kOnTestFlag, flag);
    MessageData none;
    gameObject.SendMessageAny(kOnTestPlain, none);
    EXPECT_EQ(ScriptCalls(), (Calls{"Target:OnTestTransform(Target)", "Target:OnTestAny(Target)", "Target:OnTestFlag(true)", "Target:OnTestPlain"}));

    // A disabled behaviour still receives messages, except those only for enabled ones.
    receiver.SetEnabled(false);
    ScriptCalls().clear();
    gameObject.SendMessageAny(kOnTestFlag, flag);
    gameObject.SendMessageAny(kOnTestPlain, none);
    EXPECT_EQ(ScriptCalls(), (Calls{"Target:OnTestFlag(true)"}));
}

TEST_F(Messages, AMessageMethodThatReturnsAnEnumeratorStartsACoroutine)
{
    GameObject& gameObject = MakeGameObject("Target");
    VurdelBehaviour& receiver = AddScript(gameObject, scripts.receiver);
    MessageData none;
    gameObject.SendMessageAny(kOnTestRoutine, none);
    EXPECT_EQ(receiver.GetActiveCoroutines().empty(), false);
    // This second send goes by name instead of by slot. Either way one coroutine starts, so two
    // are running at the end.
    SendMessageToGameObject(gameObject, "Routine", nullptr);
    size_t running = 0;
    for (const ListNode<Coroutine>* node = receiver.GetActiveCoroutines().front(); node != nullptr && node != receiver.GetActiveCoroutines().head();
         node = node->m_Next)
        ++running;
    EXPECT_EQ(running, 2u);
}

TEST_F(Messages, TheScriptMessageHookSendsByName)
{
    GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, scripts.receiver);
    ASSERT_NE(GetScriptMessageHook(), nullptr);
    // The hook takes the same object, name and argument as a direct send and answers true in the
    // same way when a method ran.
    EXPECT_TRUE(GetScriptMessageHook()(&gameObject, "Take", BoxedInt(9)));
    EXPECT_EQ(ScriptCalls(), (Calls{"Target:Take(9)"}));
}

TEST_F(Messages, AnInvokeRunsOnceAfterItsDelayAndARepeatingOneAtItsRate)
{
    GameObject& gameObject = MakeGameObject("Target");
    VurdelBehaviour& receiver = AddScript(gameObject, scripts.receiver);
    // At 0.02 seconds a frame, two frames reach 0.04 and the invoke is not due yet; the third
    // reaches 0.06 and runs it. The next three frames therefore contain the call.
    ScheduleInvoke(receiver, "Plain", 0.05f, 0.0f);
    EXPECT_TRUE(IsInvokingByName(receiver, "Plain"));
    EXPECT_TRUE(IsInvokingAny(receiver));
    RunFrames(2);
    EXPECT_EQ(Count("Target:Plain"), 0u);
    RunFrames(3);
    EXPECT_EQ(Count("Target:Plain"), 1u);
    RunFrames(5);
    EXPECT_EQ(Count("Target:Plain"), 1u) << "rate 0 runs once";
    EXPECT_FALSE(IsInvokingAny(receiver));

    // Invoke calls the parameterless method of the name.
    ScheduleInvoke(receiver, "Routine", 0.0f, 0.1f);
    RunFrames(10);
    // Ten frames cover 0.2 seconds. The exact number of repeats depends on how times round, so
    // just one call is required.
    EXPECT_GE(Count("Target:Routine"), 1u);
    // A repeating invoke does not run out by itself, so it stays pending until it is cancelled.
    CancelAllInvokes(receiver);
    EXPECT_FALSE(IsInvokingAny(receiver));
}

TEST_F(Messages, RepeatRatesAtOrBelowTheMinimumRaiseAndScheduleNothing)
{
    GameObject& gameObject = MakeGameObject("Target");
    VurdelBehaviour& receiver = AddScript(gameObject, scripts.receiver);
    // The first rate is positive but below the minimum of 0.00001, the second is negative. Zero is
    // not among them because it is a valid rate that means a single run.
    for (float rate : {0.000001f, -1.0f})
    {
        const CaughtScriptingException caught = CatchScriptingException([&] { ScheduleInvoke(receiver, "Plain", 0.0f, rate); });
        EXPECT_EQ(caught.className, "KestuEngine.KestuException") << rate;
        EXPECT_EQ(caught.message, "Invoke repeat rate has to be larger than 0.00001F)");
    }
    // The exception has to come before anything is scheduled, or a pending invoke would show up
    // here.
    EXPECT_FALSE(IsInvokingAny(receiver));
}

TEST_F(Messages, CancellingOneNameKeepsTheInvokesOfOthers)
{
    GameObject& gameObject = MakeGameObject("Target");
    VurdelBehaviour& receiver = AddScript(gameObject, scripts.receiver);
    ScheduleInvoke(receiver, "Plain", 0.05f, 0.0f);
    ScheduleInvoke(receiver, "Routine", 0.05f, 0.0f);
    CancelInvokeByName(receiver, "Plain");
    EXPECT_FALSE(IsInvokingByName(receiver, "Plain"));
    EXPECT_TRUE(IsInvokingByName(receiver, "Routine"));
    // Five frames make 0.1 seconds, past the delay of 0.05 that both invokes had, so the missing
    // call is due to the cancelling and not to time.
    RunFrames(5);
    EXPECT_EQ(Count("Target:Plain"), 0u);
    EXPECT_EQ(Count("Target:Routine"), 1u);
}
}
