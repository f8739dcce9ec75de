/*
 * Checks which pending records a sweep lets go and when they are destroyed. Four records differ in
 * their state, operation and reference count, and a shared counter in their destructor shows which
 * are gone. A sweep drops only the list's reference, so a retained record leaves the list but
 * lives until its last Release.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/PendingReleases.h"

namespace
{
int s_Destroyed = 0;

class CountedRecord : public PendingRelease
{
public:
    ~CountedRecord() override { ++s_Destroyed; }
};

// Only being non-null matters here. No object lies at address 16, so it must not be dereferenced.
AsyncOperation* const kSomeOperation = reinterpret_cast<AsyncOperation*>(uintptr_t(16));

TEST(PendingReleases, TheSweepReleasesOnlyReadyRecordsAndDestroysThemAtCountZero)
{
    // The counter is a global and would keep its value if the test were repeated in one process.
    s_Destroyed = 0;
    EXPECT_EQ(PendingReleaseList::GetCount(), 0);
    SweepPendingReleases(); // an empty list is the usual case

    CountedRecord* ready = KESTU_NEW(CountedRecord, kMemManager)();
    ready->firstState = true;
    ready->operation = kSomeOperation;
    CountedRecord* held = KESTU_NEW(CountedRecord, kMemManager)(); // ready, but someone else holds a reference
    held->firstState = true;
    held->operation = kSomeOperation;
    CountedRecord* busy = KESTU_NEW(CountedRecord, kMemManager)();
    busy->firstState = true;
    busy->secondState = true;
    busy->operation = kSomeOperation;
    CountedRecord* noOperation = KESTU_NEW(CountedRecord, kMemManager)();
    noOperation->firstState = true;

    for (CountedRecord* record : {ready, held, busy, noOperation})
        PendingReleaseList::Add(record);
    PendingReleaseList::Retain(held);
    EXPECT_EQ(PendingReleaseList::GetCount(), 4);

    SweepPendingReleases();
    // Only ready reached zero, and its pointer now dangles. held has left the list but keeps the
    // reference taken by Retain.
    EXPECT_EQ(s_Destroyed, 1);
    EXPECT_TRUE(held->released);
    EXPECT_FALSE(busy->released);
    EXPECT_EQ(PendingReleaseList::GetCount(), 2);

    PendingReleaseList::Release(held);
    EXPECT_EQ(s_Destroyed, 2);
    // Neither was swept, so the remaining reference is dropped by hand, which also takes them off
    // the list.
    for (CountedRecord* record : {busy, noOperation})
        PendingReleaseList::Release(record);
    EXPECT_EQ(s_Destroyed, 4);
    EXPECT_EQ(PendingReleaseList::GetCount(), 0);
}
}
