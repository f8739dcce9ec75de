#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ObjectMessageQueue.h"
#include "Runtime/Core/Objects/StandIns/ScriptingBridge.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Script values as tagged records; game objects as names.
struct FakeValue
{
    std::string kind;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string text;
    std::vector<FakeValue*> items;
};

struct FakeScripting
{
    std::vector<FakeValue*> values;
    std::map<std::string, std::vector<std::string>> methodsByObject; // game objects with their script methods
    std::vector<std::string> calls;                                  // "object.method"
    std::vector<FakeValue*> arguments;
    std::function<void()> onSend;
};
FakeScripting* s_Fake = nullptr;

ScriptingObjectPtr Make(FakeValue* value)
{
    s_Fake->values.push_back(value);
    return reinterpret_cast<ScriptingObjectPtr>(value);
}
FakeValue* ValueOf(ScriptingObjectPtr object) { return reinterpret_cast<FakeValue*>(object); }

GameObject* FindTarget(const char* name)
{
    auto found = s_Fake->methodsByObject.find(name);
    return found != s_Fake->methodsByObject.end() ? reinterpret_cast<GameObject*>(const_cast<std::string*>(&found->first)) : nullptr;
}

bool Send(GameObject* target, const char* method, ScriptingObjectPtr argument)
{
    const std::string& name = *reinterpret_cast<std::string*>(target);
    const std::vector<std::string>& methods = s_Fake->methodsByObject[name];
    if (std::find(methods.begin(), methods.end(), method) == methods.end())
        return false;
    s_Fake->calls.push_back(name + "." + method);
    s_Fake->arguments.push_back(ValueOf(argument));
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
        QueuedMessageScripting scripting = {};
        scripting.sendScriptingMessage = &Send;
        scripting.newBoxedInt32 = [](int32_t v) { FakeValue* value = new FakeValue{"int"}; value->intValue = v; return Make(value); };
        scripting.newBoxedSingle = [](float v) { FakeValue* value = new FakeValue{"float"}; value->floatValue = v; return Make(value); };
        scripting.newString = [](const char* bytes, int32_t length) { FakeValue* value = new FakeValue{"string"}; value->text.assign(bytes, length); return Make(value); };
        scripting.newObjectArray = [](int32_t length) { FakeValue* value = new FakeValue{"array"}; value->items.resize(length); return Make(value); };
        scripting.arraySetReference = [](ScriptingObjectPtr array, int32_t index, ScriptingObjectPtr item) { ValueOf(array)->items[index] = ValueOf(item); };
        SetQueuedMessageScripting(scripting);
        SetQueuedMessageTargetFinder(&FindTarget);
    }
    void TearDown() override
    {
        SetQueuedMessageScripting({});
        SetQueuedMessageTargetFinder(nullptr);
        for (FakeValue* value : m_Fake.values)
            delete value;
        s_Fake = nullptr;
    }
    FakeScripting m_Fake;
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
    m_Queue.Enqueue(nullptr, nullptr, QueuedMessageValue::MakeFloat(2.5f));

    CapturedLog log;
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{"Player.Hit", "/Root/Door.Open"}));
    ASSERT_EQ(m_Fake.arguments.size(), 2u);
    EXPECT_EQ(m_Fake.arguments[0]->kind, "int");
    EXPECT_EQ(m_Fake.arguments[0]->intValue, 7);
    EXPECT_EQ(m_Fake.arguments[1]->text, "now");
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
        QueuedMessageValue* items = QueuedMessageValue::AllocateItems(2);
        items[0] = value;
        items[1] = QueuedMessageValue::MakeInt(level);
        value = QueuedMessageValue::MakeArray(items, 2);
    }
    const uint64_t before = GetLiveAllocationCount(kMemManager);
    m_Queue.Enqueue("Player", "Take", value);
    ProcessQueuedObjectMessages(m_Queue);

    ASSERT_EQ(m_Fake.arguments.size(), 1u);
    FakeValue* level = m_Fake.arguments[0];
    for (int depth = 1; depth < 10; ++depth)
    {
        ASSERT_EQ(level->kind, "array") << depth;
        ASSERT_EQ(level->items.size(), 2u);
        EXPECT_EQ(level->items[1]->intValue, 10 - depth) << depth;
        level = level->items[0];
    }
    ASSERT_EQ(level->kind, "array"); // level 10; what it holds is level 11
    EXPECT_EQ(level->items[0], nullptr);
    EXPECT_EQ(level->items[1], nullptr);
    // The queue freed the message with all its items.
    EXPECT_LT(GetLiveAllocationCount(kMemManager), before);
}

TEST_F(ObjectMessageQueueTest, AMessageQueuedByAReceiverRunsInTheNextDrain)
{
    m_Fake.methodsByObject["Player"] = {"Ping"};
    int sends = 0;
    m_Fake.onSend = [&] {
        ++sends;
        m_Queue.Enqueue("Player", "Ping", QueuedMessageValue::MakeInt(sends));
    };
    m_Queue.Enqueue("Player", "Ping", QueuedMessageValue::MakeInt(0));
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(m_Queue.GetCount(), 1u);
    ProcessQueuedObjectMessages(m_Queue);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(m_Fake.arguments[1]->intValue, 1);
    m_Fake.onSend = nullptr;
}

TEST(ObjectMessageQueueWithoutBridge, NoTargetIsFoundAndNothingIsDelivered)
{
    ObjectMessageQueue queue;
    queue.Enqueue("Player", "Hit", QueuedMessageValue::MakeString(nullptr, 0));
    CapturedLog log;
    ProcessQueuedObjectMessages(queue);
    EXPECT_EQ(log.Console(), "SendMessage: object Player not found!\n");
    EXPECT_EQ(&GetObjectMessageQueue(), &GetObjectMessageQueue());
}
}
