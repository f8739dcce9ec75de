/*
 * Checks that the consumed flag of an event record starts false, is set by marking and is reset by
 * clearing.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Events/EventRecord.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine::EventSystems;

namespace
{
class EventRecords : public UIEventsTest
{
};

TEST_F(EventRecords, ARecordStartsUnconsumedAndTheFlagFollowsMarkAndClear)
{
    auto* record = static_cast<EventRecord_t*>(vurdel::NewObject(PlainRecordClass()));
    EXPECT_FALSE(EventRecord_get_consumed(record));
    EventRecord_MarkConsumed(record);
    EXPECT_TRUE(EventRecord_get_consumed(record));
    // Marking is not a toggle: a second mark leaves the flag set, and a single clear undoes both.
    EventRecord_MarkConsumed(record);
    EXPECT_TRUE(EventRecord_get_consumed(record));
    EventRecord_ClearConsumed(record);
    EXPECT_FALSE(EventRecord_get_consumed(record));
}
}
