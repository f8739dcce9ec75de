#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystemLimits.h"

// One read request. The caller owns it and keeps it alive and unmoved until
// it has completed; it may be queued again afterwards.
struct AsyncReadCommand
{
    enum Status : int32_t
    {
        kCompleted = 0,  // all size bytes were read
        kInProgress = 1, // queued or being read
        kFailed = 2,     // the file did not open, or fewer bytes were read
        kIdle = 3,       // never queued
    };

    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    // Looked up exactly as written: reuse of an open file compares the bytes.
    core::string path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Written under the manager's queue mutex; the final values 0 and 2 may
    // be polled without it.
    std::atomic<int32_t> status{kIdle};
    void* userData = nullptr;
    bool waiting = false;
    Semaphore done;
};

// Performs reads of (path, offset, size) into caller buffers on its own
// thread "AsyncReadManager", keeping up to ten files open between reads
// (least recently used first out). Any thread may call it. The queue mutex
// and the cache mutex are never held together.
class AsyncReadManager
{
public:
    AsyncReadManager();
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command; returns at once.
    void Request(AsyncReadCommand& command);
    // Returns once the command is no longer queued.
    void WaitForRequest(AsyncReadCommand& command);
    // Reads on the calling thread through the same file cache; nobody is signalled.
    void SyncRead(AsyncReadCommand& command);
    // Closes the cached file opened for exactly this path, if any.
    void CloseCachedFile(const char* path);

private:
    struct CachedFile
    {
        File file;
        core::string path;
        uint32_t stamp = 0;
    };

    static void* ThreadEntry(void* manager);
    void RunThread();
    void PerformQueued(dynamic_array<AsyncReadCommand*>& batch);
    void Complete(AsyncReadCommand& command, int32_t status);
    // Under cacheMutex: the open file for the path, or null after reporting.
    File* OpenCachedFile(const core::string& path);
    void CloseSlot(CachedFile& slot);
    // Under cacheMutex: 0 when all bytes were read, else 2.
    int32_t ReadThroughCache(AsyncReadCommand& command);

    dynamic_array<AsyncReadCommand*> queue;
    Mutex queueMutex;
    Thread thread;
    Semaphore wakeUp;
    CachedFile fileCache[kAsyncReadCachedFileCount];
    uint32_t useCounter = 0;
    Mutex cacheMutex;
};

// The process-wide manager, made at engine start-up (before any manager or
// asset exists) and destroyed last at clean-up; destruction performs every
// command still queued.
AsyncReadManager& GetAsyncReadManager();
bool AsyncReadManagerExists();
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
