/*
 * Tests how messages are numbered, matched to classes and delivered to objects. Building the table
 * sorts the message definitions and gives each its index; classes then register callbacks, and
 * resolving spreads these to derived classes and drops those whose parameter type does not fit.
 * The test receivers record each delivery in one shared list, which the tests compare after
 * sending to a component list, a single object or a reference list. The indices expected here
 * depend on the definitions in this code as well as on the built-in ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Messages other subsystems define; the fast-check ones complete the twelve.
MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D", 9, &NativeType::Collision2D);
MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D", 9, &NativeType::Collision2D);
MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D", 9, &NativeType::Collision2D);
// Option bit 8 marks a fast-check message: the twelve use 8, 9, 12 or 13, and the others here use
// 0, 1 or 5.
MessageIdentifier kOnTransformChanged("OnTransformChanged", 8, &NativeType::Int);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", 13);
// Without option bit 1 a message does not go to an all-messages handler, so only classes with a
// callback for it receive this one.
MessageIdentifier kOnLayersChanged("OnLayersChanged", 0);
MessageIdentifier kOnApplicationPause("OnApplicationPause", 1, &NativeType::Bool);
MessageIdentifier kOnPreRender("OnPreRender", 5);
// Conflicting second definitions, reported when the table is built.
MessageIdentifier kOnTriggerEnterElsewhere("OnTriggerEnter", 1, &NativeType::Rigidbody);
// Has the name of the definition with options 5 above but options 1, which makes this a conflict
// of options and not of parameters.
MessageIdentifier kOnPreRenderWithOtherOptions("OnPreRender", 1);

struct Delivery
{
    std::string receiver;
    int messageIndex;
    uint64_t value;
};
// Shared because the callbacks are static functions with no access to the fixture; SetUp empties
// it before each MessageTest.
std::vector<Delivery> s_Deliveries;
// Run after each delivery when set.
std::function<void()> s_AfterDelivery;

class TestReceiver : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(TestReceiver, EditorExtension)

public:
    explicit TestReceiver(MemoryLabel label) : EditorExtension(label) {}
    // Also serves as the callback of TestScriptLike and TestMismatch, so the name is taken from
    // the receiver's own type record. For a TestReceiverChild it is therefore the child's name
    // that is recorded.
    static void OnMessage(Object* receiver, int index, MessageData& data)
    {
        s_Deliveries.push_back({receiver->GetTypeRecord()->className, index, data.value});
        // Runs after the delivery has been recorded, so an action that takes the list apart still
        // leaves this delivery counted.
        if (s_AfterDelivery)
            s_AfterDelivery();
    }
    static void RegisterHandlers()
    {
        MessageHandler& handler = GetMessageHandler();
        // The last argument is the parameter type the callback expects. It must equal the type in
        // the message's definition, or be null for a message without a parameter, as in the next
        // call.
        handler.RegisterMessageCallback(GetTypeRecordStatic(), BuiltinMessages::kOnTriggerEnter, &OnMessage, &NativeType::Collider);
        handler.RegisterMessageCallback(GetTypeRecordStatic(), kOnLayersChanged, &OnMessage, nullptr);
    }
};

// Registers nothing: handles what its base handles.
class TestReceiverChild : public TestReceiver
{
    KESTU_TEST_OBJECT_CLASS(TestReceiverChild, TestReceiver)

public:
    explicit TestReceiverChild(MemoryLabel label) : TestReceiver(label) {}
};

class TestSilent : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(TestSilent, EditorExtension)

public:
    explicit TestSilent(MemoryLabel label) : EditorExtension(label) {}
};

// Like script components: one handler for all messages sent to scripts.
class TestScriptLike : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(TestScriptLike, EditorExtension)

public:
    explicit TestScriptLike(MemoryLabel label) : EditorExtension(label) {}
    // Answers the question whether a message would be acted on and plays no part in delivery:
    // OnTriggerEnter still reaches OnMessage although this returns false for it.
    static bool WouldAct(Object*, int index, MessageData&) { return index == kOnApplicationPause.messageID; }
    static void RegisterHandlers()
    {
        GetMessageHandler().RegisterAllMessagesHandler(GetTypeRecordStatic(), &TestReceiver::OnMessage, &WouldAct);
    }
};

// Expects the wrong parameter class: treated as not handling the message.
class TestMismatch : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(TestMismatch, EditorExtension)

public:
    explicit TestMismatch(MemoryLabel label) : EditorExtension(label) {}
    static void RegisterHandlers()
    {
        // OnTriggerEnter carries a Collider, so expecting an Int makes this callback drop out when
        // callbacks are resolved.
        GetMessageHandler().RegisterMessageCallback(GetTypeRecordStatic(), BuiltinMessages::kOnTriggerEnter, &TestReceiver::OnMessage,
                                                    &NativeType::Int);
    }
};
}

// Classes with callbacks pass their RegisterHandlers function here. TestReceiverChild passes none,
// so whatever it handles must come from its base.
KESTU_REGISTER_TEST_CLASS(TestReceiver, kFirstTestClassID + 40, false, &TestReceiver::RegisterHandlers);
KESTU_REGISTER_TEST_CLASS(TestReceiverChild, kFirstTestClassID + 41);
KESTU_REGISTER_TEST_CLASS(TestSilent, kFirstTestClassID + 42);
KESTU_REGISTER_TEST_CLASS(TestScriptLike, kFirstTestClassID + 43, false, &TestScriptLike::RegisterHandlers);
KESTU_REGISTER_TEST_CLASS(TestMismatch, kFirstTestClassID + 44, false, &TestMismatch::RegisterHandlers);

namespace
{
// The element type of the component list. The index has to be the component's own runtime type
// index, as Add() fills it in.
struct ComponentEntry
{
    uint32_t typeIndex;
    Object* component;
};

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Deliveries.clear(); }
    // The fixture owns what Add() creates and destroys it here. Reference lists that are locals of
    // a test are gone by then.
    void TearDown() override
    {
        for (const ComponentEntry& entry : m_Components)
            Object::DestroyObjectImmediately(entry.component);
    }
    template <class T>
    T* Add()
    {
        T* object = NewTestObject<T>();
        m_Components.push_back({object->GetRuntimeTypeIndex(), object});
        return object;
    }
    // Gives the class names in order of delivery, so comparing the result checks the order as well
    // as the receivers.
    std::vector<std::string> Receivers() const
    {
        std::vector<std::string> names;
        for (const Delivery& delivery : s_Deliveries)
            names.push_back(delivery.receiver);
        return names;
    }

    std::vector<ComponentEntry> m_Components;
};

TEST(MessageTable, FastCheckMessagesComeFirstWithTheListedIndices)
{
    // In name order, so the position in this array is also the expected message index.
    const char* const fastCheck[] = {"OnAnimatorIK", "OnAnimatorMove", "OnCollisionEnter", "OnCollisionEnter2D", "OnCollisionExit",
                                     "OnCollisionExit2D", "OnCollisionStay", "OnCollisionStay2D", "OnDidVelocityChange",
                                     "OnTransformChanged", "OnTriggerStay", "OnWillRenderObject"};
    // Seven of the twelve are built in and five are defined at the top, so removing one of those
    // would shift the indices after it.
    EXPECT_EQ(GetFastCheckMessageCount(), 12);
    for (int i = 0; i < 12; ++i)
    {
        ASSERT_NE(GetMessageByIndex(i), nullptr);
        EXPECT_STREQ(GetMessageByIndex(i)->messageName, fastCheck[i]) << i;
    }
    EXPECT_EQ(BuiltinMessages::kOnAnimatorIK.messageID, 0);
    EXPECT_EQ(BuiltinMessages::kOnDidVelocityChange.messageID, 8);
    EXPECT_EQ(BuiltinMessages::kOnTriggerStay.messageID, 10);

    // The others follow by name, from index 12.
    const dynamic_array<MessageIdentifier*>& list = GetMessageRegistrationList();
    // Starts at 13 because each entry is compared with the one before it, and entry 12 follows the
    // last fast-check message, where name order starts afresh.
    for (size_t i = 13; i < list.size(); ++i)
    {
        EXPECT_FALSE(list[i]->HasOption(kMessageFastCheck));
        // Equal names are allowed: a message defined twice, such as OnPreRender, keeps two
        // neighbouring entries, each with its own index.
        EXPECT_LE(std::strcmp(list[i - 1]->messageName, list[i]->messageName), 0) << list[i]->messageName;
        EXPECT_EQ(list[i]->messageID, static_cast<int>(i));
    }
    EXPECT_EQ(GetMessageByIndex(-1), nullptr);
    // The size of the list is the first index past its end, and like -1 it gives null.
    EXPECT_EQ(GetMessageByIndex(static_cast<int>(list.size())), nullptr);
}

TEST(MessageTable, TheBuiltInMessagesCarryTheirOptionsAndParameters)
{
    struct Case
    {
        const MessageIdentifier* message;
        int32_t options;
        const TypeRecord* parameter;
    };
    const Case cases[] = {
        {&BuiltinMessages::kOnAnimatorMove, 13, nullptr},
        {&BuiltinMessages::kOnAnimatorMoveBuiltin, 0, &NativeType::RootMotionData},
        {&BuiltinMessages::kOnAnimatorIK, 13, &NativeType::Int},
        {&BuiltinMessages::kOnParticleCollision, 1, &NativeType::GameObject},
        {&BuiltinMessages::kOnParticleTrigger, 1, nullptr},
        {&BuiltinMessages::kOnTriggerEnter, 1, &NativeType::Collider},
        {&BuiltinMessages::kOnTriggerExit, 1, &NativeType::Collider},
        {&BuiltinMessages::kOnTriggerStay, 9, &NativeType::Collider},
        {&BuiltinMessages::kOnCollisionEnter, 9, &NativeType::Collision},
        {&BuiltinMessages::kOnCollisionExit, 9, &NativeType::Collision},
        {&BuiltinMessages::kOnCollisionStay, 9, &NativeType::Collision},
        {&BuiltinMessages::kOnJointBreak, 1, &NativeType::Float},
        {&BuiltinMessages::kOnDidVelocityChange, 12, &NativeType::Vector3f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message->options, c.options) << c.message->messageName;
        EXPECT_EQ(c.message->parameterType, c.parameter) << c.message->messageName;
        EXPECT_EQ(c.message->scriptParameterClassName, nullptr);
        // Compares the parameter types by class ID as well. Both sides use the same fixed number
        // when there is no parameter, so a null record is never read.
        EXPECT_EQ(c.message->parameterType == nullptr ? 100000 : c.message->parameterType->classID,
                  c.parameter == nullptr ? 100000 : c.parameter->classID);
    }
    EXPECT_EQ(NativeType::Collision.classID, 100004);
    EXPECT_EQ(NativeType::RootMotionData.classID, 100006);
}

TEST(MessageTable, ConflictingDefinitionsAreReportedWhenTheTableIsBuilt)
{
    CapturedLog log;
    // Building again keeps every index: the order is already the sorted one.
    const int before = kOnLayersChanged.messageID;
    // Initialize sorts the definitions again and repeats the conflict reports, which is how the
    // test gets to see messages first logged at start-up.
    GetMessageHandler().Initialize(&TypeRegistry::Get(), &NativeType::Object);
    EXPECT_EQ(kOnLayersChanged.messageID, before);
    EXPECT_EQ(log.CountContaining("There are conflicting definitions of the message: OnTriggerEnter. The parameter of one message has to be "
                                  "the same across all definitions of that message."),
              1u);
    // Both OnTriggerEnter definitions have options 1 and differ only in their parameter, Collider
    // against Rigidbody, so no conflict of options may be reported.
    EXPECT_EQ(log.CountContaining("There are conflicting options of the message: OnTriggerEnter"), 0u);
    // The two OnPreRender definitions take no parameter and differ in options, 5 against 1, which
    // is reported once.
    EXPECT_EQ(log.CountContaining("There are conflicting options of the message: OnPreRender"), 1u);
}

TEST_F(MessageTest, AClassThatHandlesAMessageIsCalledAndOneThatDoesNotIsSkipped)
{
    Add<TestReceiver>();
    Add<TestSilent>();
    Add<TestReceiverChild>();
    Add<TestScriptLike>();
    Add<TestMismatch>();

    int collider = 0;
    // The address of an int is enough here, because the callback records the value without
    // following the pointer.
    MessageData data(&NativeType::Collider, static_cast<const void*>(&collider));
    // Of the five components three are reached: TestSilent has no handler, and the callback of
    // TestMismatch was dropped over its parameter type.
    SendMessageToComponentList(m_Components, BuiltinMessages::kOnTriggerEnter, data);
    // Option 1 reaches the script-like class through its all-messages handler.
    EXPECT_EQ(Receivers(), (std::vector<std::string>{"TestReceiver", "TestReceiverChild", "TestScriptLike"}));
    EXPECT_EQ(s_Deliveries[0].messageIndex, BuiltinMessages::kOnTriggerEnter.messageID);
    EXPECT_EQ(s_Deliveries[0].value, data.value);

    s_Deliveries.clear();
    MessageData none;
    SendMessageToComponentList(m_Components, kOnLayersChanged, none);
    // OnLayersChanged has options 0, so the script-like class is left out this time while the
    // child still receives it through its base.
    EXPECT_EQ(Receivers(), (std::vector<std::string>{"TestReceiver", "TestReceiverChild"}));

    const MessageHandler& handler = GetMessageHandler();
    EXPECT_TRUE(handler.HandlesMessage(TestReceiverChild::GetTypeRecordStatic()->runtimeTypeIndex, kOnLayersChanged.messageID));
    EXPECT_FALSE(handler.HandlesMessage(TestSilent::GetTypeRecordStatic()->runtimeTypeIndex, kOnLayersChanged.messageID));
    EXPECT_TRUE(handler.HandlesMessage(TestScriptLike::GetTypeRecordStatic()->runtimeTypeIndex, kOnApplicationPause.messageID));
    EXPECT_FALSE(handler.HandlesMessage(TestScriptLike::GetTypeRecordStatic()->runtimeTypeIndex, kOnLayersChanged.messageID));
    EXPECT_FALSE(handler.HandlesMessage(TestMismatch::GetTypeRecordStatic()->runtimeTypeIndex, BuiltinMessages::kOnTriggerEnter.messageID));
    // An index far beyond the table is answered with false.
    EXPECT_FALSE(handler.HandlesMessage(100000, 0));
}

TEST_F(MessageTest, SendingToOneObjectUsesItsOwnClassBit)
{
    TestReceiverChild* child = Add<TestReceiverChild>();
    TestSilent* silent = Add<TestSilent>();
    MessageData none;
    SendMessageAnyToObject(silent, kOnLayersChanged, none);
    SendMessageAnyToObject(child, kOnLayersChanged, none);
    // A null receiver is accepted and nothing is sent.
    SendMessageAnyToObject(nullptr, kOnLayersChanged, none);
    EXPECT_EQ(Receivers(), std::vector<std::string>{"TestReceiverChild"});
}

TEST_F(MessageTest, AReferenceListSendsToItsMutualPeersFromTheLastAndSurvivesUnlinking)
{
    ReferenceList hub;
    ReferenceList first(Add<TestReceiver>());
    ReferenceList second(Add<TestReceiverChild>());
    ReferenceList third(Add<TestReceiver>());
    ReferenceList silent(Add<TestSilent>());
    SingleReference holder;
    ReferenceList::LinkMutual(hub, first);
    ReferenceList::LinkMutual(hub, second);
    ReferenceList::LinkMutual(hub, silent);
    // A one-way link to a holder that is no message receiver. It sits between the mutual peers,
    // and the send has to pass over it.
    ReferenceList::Link(hub, holder);
    ReferenceList::LinkMutual(hub, third);

    SendMessageToReferenceList(hub, kOnLayersChanged);
    // Going back from the last link, third comes first, then the holder and silent are passed
    // over, then second and first follow.
    EXPECT_EQ(Receivers(), (std::vector<std::string>{"TestReceiver", "TestReceiverChild", "TestReceiver"}));
    // This send takes no message data, so receivers see the value 0.
    EXPECT_EQ(s_Deliveries.front().value, 0u);

    // The first receiver reached clears the whole list: nothing more is sent
    // and nothing is read past the end.
    s_Deliveries.clear();
    s_AfterDelivery = [&] { ReferenceList::Clear(hub); };
    SendMessageToReferenceList(hub, kOnLayersChanged);
    // The function object outlives this test and refers to the local hub, so it has to be reset
    // before hub goes out of scope.
    s_AfterDelivery = nullptr;
    EXPECT_EQ(s_Deliveries.size(), 1u);
    EXPECT_TRUE(hub.empty());
    // Clearing the hub also removes the links its peers held to it.
    EXPECT_TRUE(first.empty());
}

TEST_F(MessageTest, WillHandleAsksTheQueryOnlyOfScriptLikeReceivers)
{
    Add<TestSilent>();
    EXPECT_FALSE(ComponentListWillHandleMessage(m_Components, kOnLayersChanged));
    Add<TestScriptLike>();
    EXPECT_TRUE(ComponentListWillHandleMessage(m_Components, kOnApplicationPause));
    // TestScriptLike is not consulted for a message with options 0, and TestSilent has no
    // callback, so nobody would handle it.
    EXPECT_FALSE(ComponentListWillHandleMessage(m_Components, kOnLayersChanged));
    EXPECT_FALSE(ComponentListWillHandleMessage(m_Components, BuiltinMessages::kOnTriggerEnter)); // the query says no
    Add<TestReceiverChild>();
    // TestReceiverChild counts through the callback it inherits; a class with an ordinary callback
    // is not asked any further question.
    EXPECT_TRUE(ComponentListWillHandleMessage(m_Components, kOnLayersChanged));
    // Asking whether a message would be handled must not deliver it.
    EXPECT_TRUE(s_Deliveries.empty());
}

TEST_F(MessageTest, ARestrictedSendWarnsEveryTimeAndStillDelivers)
{
    Add<TestReceiver>();
    CapturedLog log;
    // Returns the restrictions that were in force, which are kept so that later tests do not run
    // under this one.
    const int32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    MessageData none;
    SendMessageToComponentList(m_Components, kOnLayersChanged, none);
    SendMessageToComponentList(m_Components, kOnLayersChanged, none);
    // Puts the old restrictions back and checks through the return value that the sends left the
    // setting alone.
    EXPECT_EQ(SetExecutionRestrictions(previous), kRestrictSendMessage);
    // One warning for each of the two sends: the report is not limited to the first time.
    EXPECT_EQ(log.CountContaining("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"), 2u);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].mode, 512u);
    EXPECT_EQ(s_Deliveries.size(), 2u);
}

TEST(MessageHandlerSetUp, BeforeResolvingNothingIsHandledAndAMismatchIsReportedWhenResolving)
{
    // A handler of its own, so the shared one keeps its callbacks. It knows only the two callbacks
    // registered below.
    MessageHandler handler;
    handler.Initialize(&TypeRegistry::Get(), &NativeType::Object);
    handler.RegisterMessageCallback(TestReceiver::GetTypeRecordStatic(), kOnLayersChanged, &TestReceiver::OnMessage, nullptr);
    handler.RegisterMessageCallback(TestMismatch::GetTypeRecordStatic(), BuiltinMessages::kOnTriggerEnter, &TestReceiver::OnMessage,
                                    &NativeType::Int);
    // A registered callback has no effect until ResolveCallbacks has run.
    EXPECT_FALSE(handler.HandlesMessage(TestReceiver::GetTypeRecordStatic()->runtimeTypeIndex, kOnLayersChanged.messageID));

    // Capturing starts after the registrations, so the report counted below can only come from
    // resolving.
    CapturedLog log;
    handler.ResolveCallbacks();
    // The child was never registered with this handler; resolving passed the callback down from
    // its base.
    EXPECT_TRUE(handler.HandlesMessage(TestReceiverChild::GetTypeRecordStatic()->runtimeTypeIndex, kOnLayersChanged.messageID));
    const std::string expected = "The message: OnTriggerEnter in the class with type index: " +
                                 std::to_string(TestMismatch::GetTypeRecordStatic()->runtimeTypeIndex) +
                                 " uses a parameter type that is different from the message's parameter type: int != Collider.";
    EXPECT_EQ(log.CountContaining(expected), 1u);
    // The handler covers the classes in Object's range and no more, so non-object types are not
    // counted.
    EXPECT_EQ(handler.GetClassCount(), static_cast<int32_t>(NativeType::Object.descendantCount));

    handler.Cleanup();
    // After Cleanup the handler can still be asked and answers false, as it did before resolving.
    EXPECT_FALSE(handler.HandlesMessage(TestReceiver::GetTypeRecordStatic()->runtimeTypeIndex, kOnLayersChanged.messageID));
}
}
