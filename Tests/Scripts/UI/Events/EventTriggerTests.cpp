/*
 * Checks EventTrigger, a component that takes events of many kinds and fires the entries in its
 * list whose trigger kind matches. The fixture attaches one trigger to an object, and AddEntry
 * gives it entries whose listeners journal their number. Events then arrive through
 * EventDispatch_DeliverTo, as they would for other receivers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventTrigger.h"
#include "Tests/Scripts/UI/Events/TestReceivers.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;
using Journal = std::vector<std::string>;

namespace
{
class EventTriggers : public UIEventsTest
{
protected:
    EventTrigger_t* trigger = nullptr;
    GameObject* holder = nullptr;

    void SetUp() override
    {
        UIEventsTest::SetUp();
        holder = &MakeGameObject("trigger");
        trigger = static_cast<EventTrigger_t*>(AddScriptComponent(*holder, EventTriggerClass()));
    }

    // The list is fetched through the getter, which creates it when the field is null, so entries
    // can be added to a new trigger or after the field was reset. ListAdd takes the address of the
    // element, here the address of the reference itself.
    void AddEntry(EventTriggerKind kind, int listener)
    {
        EventTriggerEntry_t* entry = EventTriggerEntry_New();
        entry->entryKind = kind;
        KestuTypedEvent1_AddListener(entry->listeners, TriggerListenerCallback(listener));
        vurdel::ListAdd(EventTrigger_get_triggers(trigger), &entry);
    }
};

TEST_F(EventTriggers, ANewEntryListensToClicksAndTheEntriesListIsMadeOnFirstRead)
{
    EXPECT_EQ(EventTriggerEntry_New()->entryKind, kTriggerPointerClicked);
    EXPECT_NE(EventTriggerEntry_New()->listeners, nullptr);
    // The field is read directly, and before the getter is called, because the getter would create
    // the list.
    EXPECT_EQ(trigger->m_TriggerEntries, nullptr);
    VurdelList* entries = EventTrigger_get_triggers(trigger);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->size, 0);
    // A second read must return the same list, or entries added through the first would be lost.
    EXPECT_EQ(EventTrigger_get_triggers(trigger), entries);
}

TEST_F(EventTriggers, EveryEntryOfTheDeliveredKindFiresInListOrder)
{
    AddEntry(kTriggerPointerClicked, 0);
    AddEntry(kTriggerPointerClicked, 1);
    // A third entry of another kind: it stays silent on the click and is the only one to fire on
    // the press.
    AddEntry(kTriggerPointerPressed, 2);
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);

    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(*holder), record, kIPointerClickReceiver));
    EXPECT_EQ(ReceiverJournal(), (Journal{"listener 0", "listener 1"}));
    ReceiverJournal().clear();
    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(*holder), record, kIPointerDownReceiver));
    EXPECT_EQ(ReceiverJournal(), (Journal{"listener 2"}));
}

TEST_F(EventTriggers, EachReceiverKindFiresTheEntriesOfItsOwnTriggerKind)
{
    struct Case
    {
        ReceiverKind receiver;
        EventTriggerKind trigger;
    };
    // The two numberings differ from the drag kinds on.
    const Case cases[] = {
        {kIPointerEnterReceiver, kTriggerPointerEntered}, {kIInitializePotentialDragReceiver, kTriggerPotentialDragStarted},
        {kIBeginDragReceiver, kTriggerDragBegan},         {kIDragReceiver, kTriggerDragged},
        {kIEndDragReceiver, kTriggerDragEnded},           {kIMoveReceiver, kTriggerMoved},
        {kISubmitReceiver, kTriggerSubmitted},            {kICancelReceiver, kTriggerCancelled},
    };
    for (const Case& c : cases)
    {
        // Starting without a list leaves one entry per round. Otherwise an entry from an earlier
        // round, which journals the same "listener 0", could hide a wrong pairing.
        trigger->m_TriggerEntries = nullptr;
        AddEntry(c.trigger, 0);
        // Moving takes an axis record. The other kinds listed here accept a pointer record, which
        // is also a basic record.
        BasicEventRecord_t* record = c.receiver == kIMoveReceiver ? static_cast<BasicEventRecord_t*>(AxisEventRecord_New(nullptr))
                                                                  : PointerEventRecord_New(nullptr);
        ReceiverJournal().clear();
        EventDispatch_DeliverTo(Managed(*holder), record, c.receiver);
        EXPECT_EQ(ReceiverJournal(), (Journal{"listener 0"})) << "receiver kind " << c.receiver;
    }
    // These two values pin the numbering, so a kind inserted or moved before them is noticed.
    EXPECT_EQ(kTriggerPotentialDragStarted, 12);
    EXPECT_EQ(kTriggerCancelled, 16);
}
}
