#pragma once
#include <atomic>

#include "PlatformLayer/PhysX/PxFoundation.h"

// Kit work handed to the user's CPU dispatcher. A task is submitted when its
// last reference goes; the dispatcher's thread calls run and then release,
// which drops the reference the task holds on its continuation.
namespace physx
{
class PxTaskManager;

class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // After run, on the same thread.
    virtual void release() = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual PxI32 getReference() const = 0;

    PxTaskManager* getTaskManager() const { return mTm; }

protected:
    PxTaskManager* mTm = nullptr;
};

// Runs tasks. submitTask may be called from any thread the kit runs on.
class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() = default;
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

// One per scene: where its tasks go.
class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    // To the dispatcher, or run here when there is none.
    void submit(PxBaseTask& task)
    {
        if (m_Dispatcher != nullptr)
        {
            m_Dispatcher->submitTask(task);
        }
        else
        {
            task.run();
            task.release();
        }
    }

private:
    PxCpuDispatcher* m_Dispatcher;
};

// A task with a reference count and an optional continuation, which it holds
// a reference on until it is released.
class PxLightCpuTask : public PxBaseTask
{
public:
    // One reference, bound to the manager; the continuation (or null) gains one.
    void setContinuation(PxTaskManager& manager, PxBaseTask* continuation)
    {
        mTm = &manager;
        mRefCount.store(1, std::memory_order_relaxed);
        mCont = continuation;
        if (mCont != nullptr)
            mCont->addReference();
    }
    PxBaseTask* getContinuation() const { return mCont; }

    void release() override
    {
        if (mCont != nullptr)
            mCont->removeReference();
    }
    void addReference() override { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    void removeReference() override
    {
        if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            mTm->submit(*this);
    }
    PxI32 getReference() const override { return mRefCount.load(std::memory_order_relaxed); }

protected:
    PxBaseTask* mCont = nullptr;
    std::atomic<PxI32> mRefCount{0};
};
}
