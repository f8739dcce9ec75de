/*
 * Performs file reads on one background thread or directly on the caller's, both through a small
 * cache of open files. Request queues a command and wakes the thread, which takes the queue in
 * batches, reads each command and publishes its status; WaitForRequest blocks until then. One
 * mutex guards the queue and the handover of status, the other guards the cached files and is held
 * during a read. The two are not held together here, so neither side can block the other in a
 * cycle.
 */
#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
AsyncReadManager* s_Manager = nullptr;
}

AsyncReadManager::AsyncReadManager() : queue(kMemFile)
{
    queue.reserve(kAsyncReadQueueReserve);
    thread.SetName("AsyncReadManager");
    thread.Run(&AsyncReadManager::ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    // The thread performs what is still queued before it leaves its loop.
    thread.SignalQuit();
    // Must follow SignalQuit: a thread woken earlier could find no quit signal and go back to
    // waiting, and WaitForExit would not return.
    wakeUp.Signal();
    thread.WaitForExit();
    Mutex::AutoLock guard(cacheMutex);
    for (CachedFile& slot : fileCache)
        CloseSlot(slot);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->RunThread();
    return nullptr;
}

void AsyncReadManager::RunThread()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(kAsyncReadQueueReserve);
    while (!thread.IsQuitSignaled())
    {
        wakeUp.WaitForSignal();
        PerformQueued(batch);
    }
    // A request made while the last batch was being read is still performed.
    PerformQueued(batch);
}

void AsyncReadManager::PerformQueued(dynamic_array<AsyncReadCommand*>& batch)
{
    // One wake-up takes every queued command; later signals find an empty queue.
    queueMutex.Lock();
    // Copying the pointers out lets the queue lock go before the slow reads, so Request is not
    // held up by them.
    batch.assign(queue.begin(), queue.end());
    queue.clear();
    queueMutex.Unlock();
    for (AsyncReadCommand* command : batch)
    {
        // Locked anew for each command, so that SyncRead and CloseCachedFile can get in between
        // two reads of a long batch.
        cacheMutex.Lock();
        const int32_t status = ReadThroughCache(*command);
        cacheMutex.Unlock();
        Complete(*command, status);
    }
    batch.clear();
}

// Only the pointer is queued: the command and its buffer must stay alive until the status leaves
// kInProgress.
void AsyncReadManager::Request(AsyncReadCommand& command)
{
    queueMutex.Lock();
    // Set before the command can be seen in the queue; set later, it could overwrite the final
    // status and leave a waiter blocked.
    command.status = AsyncReadCommand::kInProgress;
    queue.push_back(&command);
    queueMutex.Unlock();
    wakeUp.Signal();
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int32_t status)
{
    Mutex::AutoLock guard(queueMutex);
    // Once the final status is stored, a poller may destroy the command: read
    // everything needed before, and touch it afterwards only to wake a waiter,
    // who cannot leave before that signal.
    const bool waiting = command.waiting;
    command.status = status;
    if (waiting)
        command.done.Signal();
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand& command)
{
    if (command.status != AsyncReadCommand::kInProgress)
        return;
    queueMutex.Lock();
    // Checked again under the lock that Complete stores the status under. Either the final status
    // is seen here, or Complete sees the waiting flag and signals, so the wake-up cannot be
    // missed.
    if (command.status != AsyncReadCommand::kInProgress)
    {
        queueMutex.Unlock();
        return;
    }
    command.waiting = true;
    queueMutex.Unlock();
    command.done.WaitForSignal();
    // Complete signals while holding this lock, so taking it means Complete has finished with the
    // command, and the caller may destroy it on return.
    Mutex::AutoLock guard(queueMutex);
    command.waiting = false;
}

// Reads on the calling thread, ahead of whatever is queued, but waits for a read already in
// progress.
void AsyncReadManager::SyncRead(AsyncReadCommand& command)
{
    Mutex::AutoLock guard(cacheMutex);
    command.status = ReadThroughCache(command);
}

int32_t AsyncReadManager::ReadThroughCache(AsyncReadCommand& command)
{
    File* file = OpenCachedFile(command.path);
    if (file == nullptr)
        return AsyncReadCommand::kFailed;
    const uint64_t bytesRead = file->Read(command.offset, command.buffer, command.size);
    // A short read counts as failed: 60 bytes of 100 asked for give kFailed, though the buffer may
    // already have been written to.
    return bytesRead == command.size ? AsyncReadCommand::kCompleted : AsyncReadCommand::kFailed;
}

// Call with cacheMutex held, and use the result only while holding it, since a later open may give
// the slot to another file.
File* AsyncReadManager::OpenCachedFile(const core::string& path)
{
    ++useCounter;
    for (CachedFile& slot : fileCache)
    {
        if (slot.file.IsOpen() && slot.path == path)
        {
            slot.stamp = useCounter;
            return &slot.file;
        }
    }
    // Least recently used; among equal stamps the lowest slot.
    CachedFile* victim = &fileCache[0];
    for (CachedFile& slot : fileCache)
    {
        if (slot.stamp < victim->stamp)
            victim = &slot;
    }
    if (victim->file.IsOpen())
        victim->file.Close();
    if (victim->file.Open(path.c_str(), kFileModeRead, kFileOpenNoFlags))
    {
        victim->stamp = useCounter;
        victim->path = path;
        return &victim->file;
    }
    ErrorString(Format("Could not open file %s for read", path.c_str()));
    // A zero stamp puts the closed slot first in line for the next open.
    victim->stamp = 0;
    victim->path.deallocate();
    return nullptr;
}

void AsyncReadManager::CloseSlot(CachedFile& slot)
{
    slot.file.Close();
    slot.path.deallocate();
    slot.stamp = 0;
}

// Waits for a read in progress, then closes the file; a later read of the path opens it again. One
// match is enough, because an open path is reused and not opened in a second slot.
void AsyncReadManager::CloseCachedFile(const char* path)
{
    Mutex::AutoLock guard(cacheMutex);
    for (CachedFile& slot : fileCache)
    {
        if (slot.file.IsOpen() && slot.path == path)
        {
            CloseSlot(slot);
            return;
        }
    }
}

AsyncReadManager& GetAsyncReadManager()
{
    AssertMsg(s_Manager != nullptr, "the read manager is used before CreateAsyncReadManager");
    return *s_Manager;
}

bool AsyncReadManagerExists()
{
    return s_Manager != nullptr;
}

void CreateAsyncReadManager()
{
    if (s_Manager == nullptr)
        s_Manager = KESTU_NEW(AsyncReadManager, kMemFile)();
}

void DestroyAsyncReadManager()
{
    // The destructor finishes the queued reads first, and the pointer stays set until it is done.
    KESTU_DELETE(s_Manager, kMemFile);
    s_Manager = nullptr;
}
