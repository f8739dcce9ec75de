#pragma once
#include <mutex>

class JobQueue;

namespace KestuEngine::CloudWebService
{
using CloudJobFunction = void (*)(void* userData);

// Where the cloud service's work runs; one job at a time.
class ICloudJobScheduler
{
public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // The user data must live until the job has run.
    virtual bool Schedule(CloudJobFunction function, void* userData) = 0;
    virtual ~ICloudJobScheduler() = default;
};

// A job queue of its own with one low-priority worker, "Worker Thread", so
// analytics file and request work never competes with the frame's jobs.
// Start, Stop and destruction on the owner's thread; Schedule from any,
// also while the owner stops (a download finishing on a web job), when it
// refuses.
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    ~CloudJobScheduler() override { Stop(); }
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // False when already started.
    bool Start() override;
    // Joins the worker; false when not started.
    bool Stop() override;
    // False (and nothing runs) when not started.
    bool Schedule(CloudJobFunction function, void* userData) override;

    bool IsStarted() const { return started; }
    JobQueue* GetQueue() const { return queue; }

private:
    std::mutex queueLock;  // the queue pointer, between Schedule and Stop
    JobQueue* queue = nullptr;
    bool started = false;
};
} // namespace KestuEngine::CloudWebService
