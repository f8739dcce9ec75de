/*
 * Checks how an event becomes a queued record, when a record may be posted at once, and how
 * records wait in a list. Reference counts tie the parts together: a new record starts with one
 * reference that its owner must release, and the pending list takes over the reference it is
 * given, then passes it on or drops it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Connect/ConnectEventPosting.h"
#include "Runtime/Connect/ConnectEvents.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;
using KestuEngine::CloudWebService::QueuedEvent;

namespace
{
TEST(ConnectEventPosting, RecordsCarryTheEnvelopeTheFlagsAndTheBodyForm)
{
    struct Case
    {
        int32_t protocolVersion;
        int32_t baseProtocolVersion;
        const char* text;
        int32_t kind;
    };
    // A version other than 0 builds the type from prefix, name and .v with the number, and puts
    // the fields under msg. Version 0 writes the bare name with the fields beside it.
    const Case cases[] = {
        // The client's defaults: prefixed, version 1, line form.
        {1, 0, "{\"type\":\"analytics.appStart.v1\",\"msg\":{\"ts\":1700000000123}}", KestuEngine::CloudWebService::kEventBodyLines},
        // The configuration's version 0 asks for the object form.
        {0, 1, "{\"type\":\"appStart\",\"ts\":1700000000123}", KestuEngine::CloudWebService::kEventBodyUnversioned},
        // A version equal to the base one leaves the form to the dispatcher.
        {3, 3, "{\"type\":\"analytics.appStart.v3\",\"msg\":{\"ts\":1700000000123}}", KestuEngine::CloudWebService::kEventBodyDefault},
    };
    for (const Case& c : cases)
    {
        AppStartEvent event;
        QueuedEvent* record = MakeQueuedEvent(event, "analytics", c.protocolVersion, c.baseProtocolVersion, 1700000000123ull);
        EXPECT_EQ(event.timestamp, 1700000000123ull);
        EXPECT_EQ(Std(record->text), c.text) << c.protocolVersion;
        EXPECT_EQ(record->kind, c.kind) << c.protocolVersion;
        EXPECT_EQ(record->flags, 1u);
        EXPECT_EQ(record->refCount.load(), 1);
        record->Release();
    }
    // A record takes the flags of its event: 1 for the start event above, 0 for this one.
    AppRunningEvent running(0, 0, 0, 0);
    QueuedEvent* record = MakeQueuedEvent(running, "analytics", 1, 0, 5);
    EXPECT_EQ(record->flags, 0u);
    record->Release();
}

// For ordinary posts the second argument decides: 1 and 3 pass, 0 and 2 do not. A true third
// argument lets 0 through, but without a handler even 1 is refused.
TEST(ConnectEventPosting, OnlyAHandlerTakesRecordsAndOnlyAClosingPostBeforeTheStart)
{
    EXPECT_TRUE(PostsAtOnce(true, 0, true));
    EXPECT_TRUE(PostsAtOnce(true, 1, false));
    EXPECT_TRUE(PostsAtOnce(true, 3, false));
    EXPECT_FALSE(PostsAtOnce(true, 0, false));
    EXPECT_FALSE(PostsAtOnce(true, 2, false));
    EXPECT_FALSE(PostsAtOnce(false, 1, true));
}

TEST(ConnectEventPosting, PendingRecordsAreHandedOnInOrderOrReleased)
{
    HeldEvent first("a");
    HeldEvent second("b");
    PendingEvents pending;
    // Append adds no reference of its own, so the count goes to 2 first: one for the holder and
    // one for the list.
    first->AddRef();
    second->AddRef();
    pending.Append(first);
    pending.Append(second);
    EXPECT_EQ(pending.Count(), 2u);
    std::vector<QueuedEvent*> taken = pending.TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], first.event);
    EXPECT_EQ(taken[1], second.event);
    EXPECT_EQ(pending.Count(), 0u);
    // TakeAll releases nothing, so the count is still 2 and the caller now owns the list's
    // reference.
    EXPECT_EQ(first->refCount.load(), 2);

    // The discarded references are the list's own; the holders keep theirs.
    pending.Append(taken[0]);
    pending.Append(taken[1]);
    pending.DiscardAll();
    EXPECT_EQ(pending.Count(), 0u);
    EXPECT_EQ(first->refCount.load(), 1);
    EXPECT_EQ(second->refCount.load(), 1);

    // The list releases what it still holds when it goes.
    {
        PendingEvents scoped;
        first->AddRef();
        scoped.Append(first);
    }
    EXPECT_EQ(first->refCount.load(), 1);
}
} // namespace
