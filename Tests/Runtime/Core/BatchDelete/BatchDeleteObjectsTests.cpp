/*
 * Deletes probe objects through the batch API and checks how many were destroyed, on which thread,
 * and in what messages. A probe is cleaned up on the main thread when its batch is committed, and
 * its destructor then runs on the delete thread, or on the main thread when the delete thread is
 * stopped. The observer notes a pair of slot count and deleted count per message. Destructor
 * counts and messages are final once the thread has been joined, so tests call StopAndTakeMessages
 * before checking them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// The destructor counters are atomic because the delete thread raises them while the main thread
// may be running too. The cleanup counter is a plain int because it is raised just on the main
// thread.
std::atomic<int> s_Destructed{0};
std::atomic<int> s_DestructedOnMainThread{0};
int s_CleanedUpOnMainThread = 0;

// Counts where its two deletion steps ran.
class DeletionProbe : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(DeletionProbe, EditorExtension)

public:
    explicit DeletionProbe(MemoryLabel label) : EditorExtension(label) {}
    ~DeletionProbe() override
    {
        ++s_Destructed;
        // Compared with s_Destructed, this tells the two modes apart: 0 of 600 with the thread
        // running, 300 of 300 with it stopped.
        if (CurrentThreadIsMainThread())
            ++s_DestructedOnMainThread;
    }
    void MainThreadCleanup() override
    {
        if (CurrentThreadIsMainThread())
            ++s_CleanedUpOnMainThread;
        Super::MainThreadCleanup();
    }
};

std::mutex s_MessagesMutex;
std::vector<std::pair<int32_t, int32_t>> s_Messages; // (count, deleted) per message

void RecordMessage(int32_t count, int32_t deleted)
{
    // The list is shared between the thread that reports a message and the test that reads it, so
    // both sides take the lock.
    std::lock_guard<std::mutex> lock(s_MessagesMutex);
    s_Messages.emplace_back(count, deleted);
}

class BatchDeleteObjectsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counters and messages are file-wide and would carry over from the previous test. They
        // are reset while no delete thread is running, and the observer is set before the start so
        // that no message goes unrecorded.
        s_Destructed = 0;
        s_DestructedOnMainThread = 0;
        s_CleanedUpOnMainThread = 0;
        s_Messages.clear();
        SetBatchDeleteObserver(&RecordMessage);
        StartBatchDeleteThread();
    }
    void TearDown() override
    {
        // Tests that have already stopped the thread stop it a second time here, so
        // StopBatchDeleteThread has to accept that. The observer is removed after the join, when
        // no message can still be on its way to it.
        StopBatchDeleteThread();
        SetBatchDeleteObserver(nullptr);
    }

    // Joins the thread: every message published so far has been handled.
    std::vector<std::pair<int32_t, int32_t>> StopAndTakeMessages()
    {
        StopBatchDeleteThread();
        std::lock_guard<std::mutex> lock(s_MessagesMutex);
        return s_Messages;
    }

    // Begun for `capacity` objects, then every ID added and the batch committed.
    static void DeleteThroughOneBatch(const std::vector<InstanceID>& ids, int32_t capacity)
    {
        DeleteBatch batch;
        BeginDeleteBatch(batch, capacity);
        // Each ID is looked up right before it is added, so an ID whose object is already gone
        // reaches AddToDeleteBatch as null and must be skipped there.
        for (InstanceID id : ids)
            AddToDeleteBatch(Object::IDToPointer(id), batch);
        CommitDeleteBatch(batch);
    }

    // Returns IDs instead of pointers because an ID can still be looked up after its object is
    // deleted, while a pointer would dangle.
    static std::vector<InstanceID> MakeProbes(int count)
    {
        std::vector<InstanceID> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(NewTestObject<DeletionProbe>()->GetInstanceID());
        return ids;
    }
};
}

KESTU_REGISTER_TEST_CLASS(DeletionProbe, kFirstTestClassID + 1);

TEST_F(BatchDeleteObjectsTests, ManyObjectsTravelInMessagesOfAtMost256AndAreUnreachableAtOnce)
{
    const std::vector<InstanceID> ids = MakeProbes(600);
    BatchDeleteObjects(ids.data(), static_cast<int32_t>(ids.size()));

    // Unregistered and cleaned up on the main thread before the call returns.
    EXPECT_EQ(s_CleanedUpOnMainThread, 600);
    for (InstanceID id : ids)
        ASSERT_EQ(Object::IDToPointer(id), nullptr);

    // 600 objects split into 256 + 256 + 88. The last message from BatchDeleteObjects is sized to
    // what remains, unlike a batch continued by AddToDeleteBatch, which gets 256 slots again.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{256, 256}, {256, 256}, {88, 88}};
    EXPECT_EQ(StopAndTakeMessages(), expected);
    EXPECT_EQ(s_Destructed, 600);
    EXPECT_EQ(s_DestructedOnMainThread, 0);
}

TEST_F(BatchDeleteObjectsTests, UnusedAndUnregisteredSlotsAreNullAndSkipped)
{
    std::vector<InstanceID> ids = MakeProbes(2);
    // The unknown ID sits between two real ones, so the call must go on past it: three slots are
    // sent and two objects deleted.
    ids.insert(ids.begin() + 1, InstanceID(-424242)); // never registered
    BatchDeleteObjects(ids.data(), static_cast<int32_t>(ids.size()));

    // The first number of a message is the capacity the batch was begun with, not how many were
    // added: 3 objects in a batch of 10 give {10, 3}.
    DeleteThroughOneBatch(MakeProbes(3), 10);

    const std::vector<std::pair<int32_t, int32_t>> expected = {{3, 2}, {10, 3}};
    EXPECT_EQ(StopAndTakeMessages(), expected);
    EXPECT_EQ(s_Destructed, 5);
}

TEST_F(BatchDeleteObjectsTests, AFullBatchIsCommittedAndAnotherBegun)
{
    // The first batch holds 2, and the third add finds it full, commits it and begins one of 256.
    // The 298 objects left fill that one and put 42 in the next, giving {2, 2}, {256, 256}, {256,
    // 42}.
    DeleteThroughOneBatch(MakeProbes(300), 2);
    // An empty batch sends nothing, so it cannot stop the thread.
    DeleteThroughOneBatch({}, 0);
    // A batch begun for 0 objects has no room, so the first add begins one of 256 slots, seen as
    // {256, 1}.
    DeleteThroughOneBatch(MakeProbes(1), 0);

    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 2}, {256, 256}, {256, 42}, {256, 1}};
    EXPECT_EQ(StopAndTakeMessages(), expected);
    EXPECT_EQ(s_Destructed, 301);
}

TEST_F(BatchDeleteObjectsTests, AnIDGivenTwiceOrOfAnObjectInAnOpenBatchIsDeletedOnce)
{
    const std::vector<InstanceID> probes = MakeProbes(3);
    // probes[2] waits in an open batch while the call names it again.
    DeleteBatch open;
    // The batch has one slot and is full after this add, yet it stays open: a full batch is
    // committed by the next add or by an explicit commit.
    BeginDeleteBatch(open, 1);
    AddToDeleteBatch(Object::IDToPointer(probes[2]), open);

    const std::vector<InstanceID> ids = {probes[0], probes[1], probes[0], probes[2], probes[1]};
    BatchDeleteObjects(ids.data(), static_cast<int32_t>(ids.size()));
    // Two and not three: the object in the open batch is cleaned up when that batch is committed,
    // and the call must not do it early.
    EXPECT_EQ(s_CleanedUpOnMainThread, 2);
    CommitDeleteBatch(open);

    // The same object twice in one batch, and one already deleted.
    const std::vector<InstanceID> more = MakeProbes(1);
    // Of the four slots one is used, since the repeated ID and the already deleted probes[0] add
    // nothing. That is the {4, 1} below.
    DeleteThroughOneBatch({more[0], more[0], probes[0]}, 4);

    // Messages travel in the order they were begun: the open batch first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 1}, {5, 2}, {4, 1}};
    EXPECT_EQ(StopAndTakeMessages(), expected);
    EXPECT_EQ(s_Destructed, 4);
    EXPECT_EQ(s_CleanedUpOnMainThread, 4);
}

TEST_F(BatchDeleteObjectsTests, ListenersAndTheDestroyedCallbackHearOfTheObjectOnTheMainThread)
{
    // The lambdas below capture nothing, so what they write to has to be static. Statics outlive
    // the test, so they are cleared for a repeated run.
    static std::vector<InstanceID> destroyedIDs;
    static int events = 0;
    destroyedIDs.clear();
    events = 0;
    DeletionProbe* probe = NewTestObject<DeletionProbe>();
    const InstanceID id = probe->GetInstanceID();
    Object::AddEvent(
        probe, [](void*, Object*, int32_t kind) { events += kind == kObjectEventDestroyed ? 1 : 0; }, nullptr);
    Object::SetDestroyedCallback([](InstanceID destroyed) { destroyedIDs.push_back(destroyed); });

    BatchDeleteObjects(&id, 1);
    // The callback is global and would otherwise hear of objects deleted by later tests.
    Object::SetDestroyedCallback(nullptr);

    // Checked before the thread is joined, so both notifications must have been made by the time
    // BatchDeleteObjects returned.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(destroyedIDs, std::vector<InstanceID>{id});
    StopAndTakeMessages();
    EXPECT_EQ(s_Destructed, 1);
}

TEST_F(BatchDeleteObjectsTests, WithoutTheThreadObjectsAreDeletedOnTheMainThreadAtCommit)
{
    // With no thread to hand the objects to, all 300 destructors have run when the call returns
    // and the observer hears of no message, so nothing needs joining before the checks.
    StopBatchDeleteThread();
    ASSERT_FALSE(IsBatchDeleteThreadRunning());
    const std::vector<InstanceID> ids = MakeProbes(300);
    BatchDeleteObjects(ids.data(), static_cast<int32_t>(ids.size()));
    EXPECT_EQ(s_Destructed, 300);
    EXPECT_EQ(s_DestructedOnMainThread, 300);
    EXPECT_TRUE(s_Messages.empty());
}

TEST_F(BatchDeleteObjectsTests, TheThreadCanBeStartedAgainAfterAStop)
{
    // SetUp has already started the thread, so this is a full stop and restart. The zero
    // main-thread count at the end shows that the new thread does the deleting, not the fallback
    // used without one.
    StopBatchDeleteThread();
    StartBatchDeleteThread();
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    const std::vector<InstanceID> ids = MakeProbes(5);
    BatchDeleteObjects(ids.data(), static_cast<int32_t>(ids.size()));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 5}};
    EXPECT_EQ(StopAndTakeMessages(), expected);
    EXPECT_EQ(s_DestructedOnMainThread, 0);
}

namespace
{
// Records what the deletion asks of the persistent manager.
class DetachRecorder : public IPersistentManager
{
public:
    Object* ReadObject(InstanceID) override { return nullptr; }
    Object* DereferenceOnLoadingThread(InstanceID) override { return nullptr; }
    Object* FindLoadedObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailableOnDisk(InstanceID) override { return false; }
    InstanceID LocalReferenceToInstanceID(const LocalReference&) override { return kInstanceIDNone; }
    LocalReference InstanceIDToLocalReference(InstanceID) override { return {}; }
    // The one call that leaves a trace. The others answer null, false or an empty reference, so
    // the recorder supplies no objects of its own.
    void DetachObject(InstanceID instanceID, int mode) override { detached.emplace_back(instanceID, mode); }

    std::vector<std::pair<InstanceID, int>> detached;
};
}

TEST_F(BatchDeleteObjectsTests, APersistentObjectIsDetachedFromItsFileWhenAdded)
{
    DetachRecorder recorder;
    // The interface is global and the recorder lives on the stack, so it is reset to null before
    // the test ends.
    SetPersistentManagerInterface(&recorder);
    DeletionProbe* loaded = NewTestObject<DeletionProbe>();
    DeletionProbe* created = NewTestObject<DeletionProbe>();
    Object::SetIsPersistent(loaded, true);
    const InstanceID loadedID = loaded->GetInstanceID();
    DeleteThroughOneBatch({loadedID, created->GetInstanceID()}, 2);
    SetPersistentManagerInterface(nullptr);

    // One entry, although two objects were deleted: an object that is not persistent has no file
    // to be detached from. The detach is also recorded before the thread is joined, so it belongs
    // to the main-thread part.
    EXPECT_EQ(recorder.detached, (std::vector<std::pair<InstanceID, int>>{{loadedID, 1}}));
    StopAndTakeMessages();
    EXPECT_EQ(s_Destructed, 2);
}

TEST_F(BatchDeleteObjectsTests, APersistentObjectDeletedByIDStaysTiedToItsFile)
{
    DetachRecorder recorder;
    SetPersistentManagerInterface(&recorder);
    DeletionProbe* loaded = NewTestObject<DeletionProbe>();
    Object::SetIsPersistent(loaded, true);
    // A plain object goes first and the persistent one second, and both must be destroyed although
    // neither is detached.
    const InstanceID ids[] = {NewTestObject<DeletionProbe>()->GetInstanceID(), loaded->GetInstanceID()};
    BatchDeleteObjects(ids, 2);
    SetPersistentManagerInterface(nullptr);

    // Deleting by ID is the unload of unused assets: the file answers the ID
    // again with the object read afresh, so it is neither forgotten nor
    // recorded as removed.
    EXPECT_TRUE(recorder.detached.empty());
    StopAndTakeMessages();
    EXPECT_EQ(s_Destructed, 2);
}
