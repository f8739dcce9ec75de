#pragma once
// Stand-in: the lock types of the object model, until the engine's own thread
// primitives (Mutex, ReadWriteLock in Runtime/Core/Threads/) exist. Only this
// header names the std types; swapping them is a change here.
#include <mutex>
#include <shared_mutex>

// Recursive: the thread that holds it may lock it again.
using ObjectModelMutex = std::recursive_mutex;
using ObjectModelMutexAutoLock = std::lock_guard<std::recursive_mutex>;

// Readers share, a writer excludes.
using ObjectModelReadWriteLock = std::shared_mutex;
using ObjectModelReadLock = std::shared_lock<std::shared_mutex>;
using ObjectModelWriteLock = std::unique_lock<std::shared_mutex>;
