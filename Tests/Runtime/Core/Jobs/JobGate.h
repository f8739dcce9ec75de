#pragma once
#include <atomic>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Jobs/PollFor.h"

// A job that holds one worker until the test opens the gate, so that the
// test decides what the other threads find.
struct JobGate
{
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};

    // Schedules the gate job and returns its fence once a worker holds it
    // (the empty fence when none took it within seconds).
    JobFence HoldAWorker(JobQueue& queue)
    {
        JobGroup* group = queue.CreateGroup(1, nullptr, 0);
        queue.SetSingleJob(group, [](void* data) {
            JobGate* gate = static_cast<JobGate*>(data);
            gate->started = true;
            while (!gate->open.load())
                Thread::Sleep(0.0002);
        }, this);
        const JobFence fence = queue.ScheduleGroup(group, kJobModePushJobs);
        return PollFor(5.0, 0.0002, [&] { return started.load(); }) ? fence : JobFence();
    }
};
