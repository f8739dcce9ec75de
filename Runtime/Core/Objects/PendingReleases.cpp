/*
 * Keeps reference-counted records in a circular list around a sentinel head, with links and counts
 * guarded by one mutex. Adding hands the list one reference; a sweep or the final clean-up unlinks
 * a record and drops that reference, and whoever brings the count to 0 destroys the record. The
 * public functions take the mutex, while the private helpers expect it to be held already.
 */
#include "Runtime/Core/Objects/PendingReleases.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
// The mutex lives from static initialisation to process exit; the list head
// from runtime initialisation to clean-up.
Mutex s_PendingReleaseMutex;
PendingRelease* s_Head = nullptr;

void CreatePendingReleaseList(void*) { PendingReleaseList::Create(); }
void DestroyPendingReleaseList(void*) { PendingReleaseList::Destroy(); }

RegisterRuntimeInitializeAndCleanup s_PendingReleaseInitialization(&CreatePendingReleaseList, &DestroyPendingReleaseList);
}

void PendingReleaseList::Create()
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    // A second call keeps the existing list and its records.
    if (s_Head != nullptr)
        return;
    s_Head = KESTU_NEW(PendingRelease, kMemManager)();
    // An empty list is the head linked to itself, so linked records never have null links and
    // linking needs no special case for the ends.
    s_Head->m_Previous = s_Head;
    s_Head->m_Next = s_Head;
}

// Inserts before the head, which is the tail of the circle, so sweeps visit records in the order
// they were added.
void PendingReleaseList::Link(PendingRelease* record)
{
    record->m_Previous = s_Head->m_Previous;
    record->m_Next = s_Head;
    s_Head->m_Previous->m_Next = record;
    s_Head->m_Previous = record;
}

void PendingReleaseList::Unlink(PendingRelease* record)
{
    // A null link means the record is in no list. Sweep and Destroy unlink a record before
    // ReleaseLocked, which unlinks again at 0, and this check makes the second call harmless.
    if (record->m_Next == nullptr)
        return;
    record->m_Previous->m_Next = record->m_Next;
    record->m_Next->m_Previous = record->m_Previous;
    record->m_Previous = nullptr;
    record->m_Next = nullptr;
}

void PendingReleaseList::ReleaseLocked(PendingRelease* record)
{
    if (--record->m_ReferenceCount == 0)
    {
        // A record may reach 0 while still linked, through Release; its neighbours must stop
        // pointing at it before it is destroyed. Its destructor runs with the mutex held.
        Unlink(record);
        KESTU_DELETE(record, kMemManager);
    }
}

void PendingReleaseList::Add(PendingRelease* record)
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    AssertMsg(s_Head != nullptr, "pending releases are added after runtime initialisation");
    if (s_Head != nullptr && record != nullptr)
        Link(record);
}

void PendingReleaseList::Retain(PendingRelease* record)
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    ++record->m_ReferenceCount;
}

void PendingReleaseList::Release(PendingRelease* record)
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    ReleaseLocked(record);
}

int32_t PendingReleaseList::GetCount()
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    int32_t count = 0;
    if (s_Head != nullptr)
    {
        for (PendingRelease* record = s_Head->m_Next; record != s_Head; record = record->m_Next)
            ++count;
    }
    return count;
}

void PendingReleaseList::Sweep()
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    if (s_Head == nullptr)
        return;
    for (PendingRelease* record = s_Head->m_Next; record != s_Head;)
    {
        // Read first, because the release below may destroy the record.
        PendingRelease* next = record->m_Next;
        if (record->firstState && !record->secondState && record->operation != nullptr)
        {
            record->released = true;
            // Out of the list even if others still hold it, so a later sweep cannot drop the
            // list's reference twice: a count of 2 becomes 1 and the record lives on until its
            // other holder releases it.
            Unlink(record);
            ReleaseLocked(record);
        }
        record = next;
    }
}

void PendingReleaseList::Destroy()
{
    Mutex::AutoLock lock(s_PendingReleaseMutex);
    if (s_Head == nullptr)
        return;
    // Moved to a temporary list first: a record may unlink itself while its
    // reference is dropped.
    PendingRelease temporary;
    temporary.m_Previous = &temporary;
    temporary.m_Next = &temporary;
    // An empty list must be skipped: its links lead back to the head, which the loop below would
    // then release as if it were a record.
    if (s_Head->m_Next != s_Head)
    {
        temporary.m_Next = s_Head->m_Next;
        temporary.m_Previous = s_Head->m_Previous;
        temporary.m_Next->m_Previous = &temporary;
        temporary.m_Previous->m_Next = &temporary;
        s_Head->m_Next = s_Head;
        s_Head->m_Previous = s_Head;
    }
    // Takes the first record afresh each time instead of remembering the next one, which might
    // have left the list meanwhile.
    while (temporary.m_Next != &temporary)
    {
        PendingRelease* record = temporary.m_Next;
        Unlink(record);
        ReleaseLocked(record);
    }
    KESTU_DELETE(s_Head, kMemManager);
    s_Head = nullptr;
}

void SweepPendingReleases()
{
    PendingReleaseList::Sweep();
}
