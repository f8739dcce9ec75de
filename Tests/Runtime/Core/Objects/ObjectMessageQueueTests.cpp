/*
 * Checks the queue that carries messages to game objects by name, from Enqueue through
 * ProcessQueuedObjectMessages to the receiver. Two function pointers stand in for the game:
 * FindTarget turns a name into a target, and Send delivers to it and records what arrived. Both
 * work on the FakeScripts that s_Fake points to. The fixture installs them before a test and
 * withdraws them afterwards, so the last test, which has no fixture, meets the queue with neither
 * in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ObjectMessageQueue.h"
#include "Runtime/Core/Objects/ScriptMessageHook.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// A managed argument as the receiver saw it, copied out at delivery: the
// managed values themselves are referenced only by the drain's stack, so
// the collector may reclaim them once it returns.
struct ReceivedValue
{
    std::string kind; // the class name, "null" for none
    int32_t intValue = 0;
    float floatValue = 0;
    std::string text;
    std::vector<ReceivedValue> items;
};

// Tells the kind by class name and calls itself for the elements of an object array. An array
// holding 1.0 and 3 becomes an Object[] with two items, a Single and an Int32. A value of a class
// not handled here keeps just its class name.
ReceivedValue Receive(ScriptingObjectPtr object)
{
    ReceivedValue value;
    if (object == nullptr)
    {
        value.kind = "null";
        return value;
    }
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    value.kind = ScriptingClassGetName(klass);
    if (value.kind == "Int32")
        value.intValue = *static_cast<const int32_t*>(ScriptingObjectUnbox(object));
    else if (value.kind == "Single")
        value.floatValue = *static_cast<const float*>(ScriptingObjectUnbox(object));
    else if (value.kind == "String")
        value.text = ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(object)).c_str();
    else if (klass == ScriptingArrayClassGet(ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "Object"), 1))
    {
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(object);
        value.kind = "Object[]";
        for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
            value.items.push_back(Receive(*ScriptingArrayGetReference(array, i)));
    }
    return value;
}

// Game objects as names, each with the methods its scripts have.
struct FakeScripts
{
    std::map<std::string, std::vector<std::string>> methodsByObject;
    std::vector<std::string> calls; // "object.method"
    std::vector<ReceivedValue> arguments;
    // Runs inside the delivery, which lets a test queue a message while the drain is still going
    // on.
    std::function<void()> onSend;
};
// Set only while a fixture test runs. FindTarget and Send use it without a null check, so they
// must not stay installed once it is cleared.
FakeScripts* s_Fake = nullptr;

// The target is not a real GameObject but the address of the map's key string, cast so that Send
// can cast it back. A std::map keeps its keys in place, so the address holds while the entry
// exists. Null means that no object has that name.
GameObject* FindTarget(const char* name)
{
    auto found = s_Fake->methodsByObject.find(name);
    return found != s_Fake->methodsByObject.end() ? reinterpret_cast<GameObject*>(const_cast<std::string*>(&found->first)) : nullptr;
}

// Returning false tells the drain that the target lacks the method, which it then prints. In that
// case nothing is recorded and onSend does not run.
bool Send(GameObject* target, const char* method, ScriptingObjectPtr argument)
{
    const std::string& name = *reinterpret_cast<std::string*>(target);
    // The name is itself a key of this map, so the lookup finds the entry and adds none.
    const std::vector<std::string>& methods = s_Fake->methodsByObject[name];
    if (std::find(methods.begin(), methods.end(), method) == methods.end())
        return false;
    s_Fake->calls.push_back(name + "." + method);
    s_Fake->arguments.push_back(Receive(argument));
    // Called after the message is recorded, so the callback already sees it in calls and
    // arguments.
    if (s_Fake->onSend)
        s_Fake->onSend();
    return true;
}

class ObjectMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Fake = &m_Fake;
        SetScriptMessageHook(&Send);
        SetQueuedMessageTargetFinder(&FindTarget);
    }
    // The hooks are withdrawn before s_Fake is cleared, since either of them would read through
    // the null pointer.
    void TearDown() override
    {
        SetScriptMessageHook(nullptr);
        SetQueuedMessageTargetFinder(nullptr);
        s_Fake = nullptr;
    }
    FakeScripts m_Fake;
    ObjectMessageQueue m_Queue;
};

TEST_F(ObjectMessageQueueTest, MessagesAreDeliveredInOrderAndMissingTargetsOrReceiversArePrinted)
{
    m_Fake.methodsByObject["Player"] = {"Hit"};
    m_Fake.methodsByObject["/Root/Door"] = {"Open"};
    m_Queue.Enqueue("Nobody", "Hit", QueuedMessageValue::MakeInt(1));
    m_Queue.Enqueue("Player", "Hit", QueuedMessageValue::MakeInt(7));
    m_Queue.Enqueue("Player", "Jump", QueuedMessageValue());
    m_Queue.Enqueue("/Root/Door", "Open", QueuedMessageValue::MakeString("now", 3));
    // A null object name is treated as an empty one, which gives the two spaces in the last
    // expected line. The target is looked up first, so the null method name is not reported.
    m_Queue.Enqueue(nullptr, nullptr, QueuedMessageValue::MakeFloat(2.5f));

    CapturedLog log;
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{"Player.Hit", "/Root/Door.Open"}));
    ASSERT_EQ(m_Fake.arguments.size(), 2u);
    EXPECT_EQ(m_Fake.arguments[0].kind, "Int32");
    EXPECT_EQ(m_Fake.arguments[0].intValue, 7);
    EXPECT_EQ(m_Fake.arguments[1].kind, "String");
    EXPECT_EQ(m_Fake.arguments[1].text, "now");
    EXPECT_EQ(log.Console(), "SendMessage: object Nobody not found!\n"
                             "SendMessage: object Player does not have receiver for function Jump!\n"
                             "SendMessage: object  not found!\n");
    EXPECT_EQ(m_Queue.GetCount(), 0u);
}

TEST_F(ObjectMessageQueueTest, ArgumentsNestedDeeperThanTenLevelsArriveAsNull)
{
    m_Fake.methodsByObject["Player"] = {"Take"};
    // Eleven levels: ten arrays, the innermost holding a number.
    QueuedMessageValue value = QueuedMessageValue::MakeFloat(1.0f);
    for (int level = 0; level < 10; ++level)
    {
        // The item block passes to the message through MakeArray and is not freed here; the drain
        // does that.
        QueuedMessageValue* items = QueuedMessageValue::AllocateItems(2);
        items[0] = value;
        items[1] = QueuedMessageValue::MakeInt(level);
        value = QueuedMessageValue::MakeArray(items, 2);
    }
    // Counted after the item blocks exist and before the message is queued, so a lower number
    // after the drain shows that the blocks were released.
    const uint64_t before = GetLiveAllocationCount(kMemManager);
    m_Queue.Enqueue("Player", "Take", value);
    ProcessQueuedObjectMessages(m_Queue);

    ASSERT_EQ(m_Fake.arguments.size(), 1u);
    const ReceivedValue* level = &m_Fake.arguments[0];
    for (int depth = 1; depth < 10; ++depth)
    {
        ASSERT_EQ(level->kind, "Object[]") << depth;
        ASSERT_EQ(level->items.size(), 2u);
        EXPECT_EQ(level->items[1].kind, "Int32") << depth;
        // The loop that built the value put the highest number outermost: depth 1 holds 9, depth 2
        // holds 8, and depth 9 holds 1.
        EXPECT_EQ(level->items[1].intValue, 10 - depth) << depth;
        level = &level->items[0];
    }
    // This array was built first, from 1.0 and 0. It still arrives with both its places, but each
    // of them reads null because its value lies one level too deep.
    ASSERT_EQ(level->kind, "Object[]"); // level 10; what it holds is level 11
    ASSERT_EQ(level->items.size(), 2u);
    EXPECT_EQ(level->items[0].kind, "null");
    EXPECT_EQ(level->items[1].kind, "null");
    // The queue freed the message with all its items.
    EXPECT_LT(GetLiveAllocationCount(kMemManager), before);
}

TEST_F(ObjectMessageQueueTest, AMessageQueuedByAReceiverRunsInTheNextDrain)
{
    m_Fake.methodsByObject["Player"] = {"Ping"};
    int sends = 0;
    m_Fake.onSend = [&] {
        ++sends;
        // Each delivery queues another message. A drain that also took messages added while it
        // runs would never end here.
        m_Queue.Enqueue("Player", "Ping", QueuedMessageValue::MakeInt(sends));
    };
    m_Queue.Enqueue("Player", "Ping", QueuedMessageValue::MakeInt(0));
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(m_Queue.GetCount(), 1u);
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_EQ(sends, 2);
    // The second argument is 1 because sends had already been raised when the first delivery
    // queued its message.
    EXPECT_EQ(m_Fake.arguments[1].intValue, 1);
    // The callback holds a reference to the local sends, so it is dropped before that variable
    // goes away.
    m_Fake.onSend = nullptr;
}

TEST_F(ObjectMessageQueueTest, EachArgumentKindArrivesAsItsManagedValue)
{
    m_Fake.methodsByObject["Player"] = {"Take"};
    QueuedMessageValue unknown;
    unknown.kind = 1;
    QueuedMessageValue negativeLength = QueuedMessageValue::MakeString("abc", 3);
    // The length is changed after the value is made, so that the drain itself meets a negative
    // length. It takes the text as empty.
    negativeLength.stringLength = -3;
    struct Case
    {
        QueuedMessageValue value;
        const char* kind;
        const char* text;
    };
    // String lengths count bytes and not characters: the accented text has two characters but a
    // length of 3.
    const Case cases[] = {
        {QueuedMessageValue::MakeInt(-5), "Int32", ""},
        {QueuedMessageValue::MakeFloat(2.5f), "Single", ""},
        {QueuedMessageValue::MakeString("h\xC3\xA9", 3), "String", "h\xC3\xA9"},
        {QueuedMessageValue::MakeString(nullptr, 0), "String", ""}, // null text arrives empty
        {negativeLength, "String", ""},
        {QueuedMessageValue::MakeArray(nullptr, 0), "Object[]", ""},
        {QueuedMessageValue(), "null", ""},
        {unknown, "null", ""},
    };
    for (const Case& c : cases)
        m_Queue.Enqueue("Player", "Take", c.value);
    ProcessQueuedObjectMessages(m_Queue);

    // An assertion that ends the test, because the loop below indexes arguments by the case
    // number.
    ASSERT_EQ(m_Fake.arguments.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(m_Fake.arguments[i].kind, cases[i].kind) << i;
        EXPECT_EQ(m_Fake.arguments[i].text, cases[i].text) << i;
        EXPECT_TRUE(m_Fake.arguments[i].items.empty()) << i;
    }
    EXPECT_EQ(m_Fake.arguments[0].intValue, -5);
    EXPECT_EQ(m_Fake.arguments[1].floatValue, 2.5f);
}

TEST_F(ObjectMessageQueueTest, WithoutTheScriptHookAFoundTargetHasNoReceiver)
{
    m_Fake.methodsByObject["Player"] = {"Hit"};
    // The target finder stays installed, so the name is still found and only the delivery fails.
    SetScriptMessageHook(nullptr);
    m_Queue.Enqueue("Player", "Hit", QueuedMessageValue::MakeInt(1));
    CapturedLog log;
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_TRUE(m_Fake.calls.empty());
    EXPECT_EQ(log.Console(), "SendMessage: object Player does not have receiver for function Hit!\n");
}

TEST(ObjectMessageQueueWithoutBridge, NoTargetIsFoundAndNothingIsDelivered)
{
    ObjectMessageQueue queue;
    queue.Enqueue("Player", "Hit", QueuedMessageValue::MakeString(nullptr, 0));
    CapturedLog log;
    ProcessQueuedObjectMessages(queue);
    EXPECT_EQ(log.Console(), "SendMessage: object Player not found!\n");
    // Both calls must answer with the same queue, or messages added through one call would be
    // missed by a drain through another.
    EXPECT_EQ(&GetObjectMessageQueue(), &GetObjectMessageQueue());
}
}
