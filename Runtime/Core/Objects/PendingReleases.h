#pragma once
#include <cstdint>

class AsyncOperation;

// A work record waiting to be released once its operation has finished with
// it. Nothing in this program adds records yet, so the sweep finds the list
// empty; the owner of a record derives from this and decides what the two
// state flags mean.
class PendingRelease
{
public:
    PendingRelease() = default;
    virtual ~PendingRelease() = default;
    PendingRelease(const PendingRelease&) = delete;
    PendingRelease& operator=(const PendingRelease&) = delete;

    bool firstState = false;   // with the second clear and an operation present: ready for release
    bool secondState = false;
    bool released = false;
    AsyncOperation* operation = nullptr;

private:
    friend class PendingReleaseList;
    PendingRelease* m_Previous = nullptr;
    PendingRelease* m_Next = nullptr;
    int32_t m_ReferenceCount = 1; // guarded by the list's mutex
};

// A circular doubly linked list of pending releases under one mutex.
class PendingReleaseList
{
public:
    // The list takes over the record's first reference; records are made with
    // KESTU_NEW(Type, kMemManager), the way the list destroys them.
    static void Add(PendingRelease* record);
    static void Retain(PendingRelease* record);
    // A record whose count reaches 0 is destroyed.
    static void Release(PendingRelease* record);
    static int32_t GetCount();

    static void Sweep();
    static void Create();
    static void Destroy();

private:
    static void Link(PendingRelease* record);
    static void Unlink(PendingRelease* record);
    static void ReleaseLocked(PendingRelease* record);
};

// Once per frame (player loop): releases every record that is ready.
void SweepPendingReleases();
