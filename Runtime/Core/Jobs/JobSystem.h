#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class JobQueue;

// The global job queue ("Worker Thread" workers) and the background queue.
// Every scheduling call first waits for and clears the fence it is given, so
// a fence variable always refers to its latest group. Flags: 2 = no implicit
// dependency; the mode bits: 1 push the jobs now, 0 queue the group.
// Any thread may schedule and wait.

// At graphics initialisation and at shut-down (main thread).
void CreateJobSystem();
void DestroyJobSystem();
JobQueue* GetJobQueue();

// max(1, min(128, processors - 1)).
int CalculateJobWorkerCount(int processorCount);
int GetJobWorkerCount();
// The calling thread's index among the global queue's workers, or the
// worker count for any other thread (0 without a queue).
int GetJobWorkerIndex();

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags = 0);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn, int flags = 0);
// count jobs of function(userData, index), then combine(userData) once after
// all of them; count 0 schedules nothing and leaves the fence empty.
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine = nullptr, int flags = 0);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependsOn, JobFunc combine = nullptr,
                               int flags = 0);
// One group of count jobs; count 0 does nothing (the fence keeps its group).
void ScheduleMultipleJobs(JobFence& fence, const JobDescription* jobs, int count, int flags = 0);
void ScheduleMultipleJobsDepends(JobFence& fence, const JobDescription* jobs, int count, const JobFence& dependsOn, int flags = 0);

// Waits (helping) until the group is complete, then clears the fence.
void SyncFence(JobFence& fence);
void SyncFenceNoClear(const JobFence& fence);
bool IsFenceDone(const JobFence& fence);
// Runs one ready job or queued group of the global queue, if it exists.
bool ExecuteOneJob();

// Parallel-for sizing: at most 2 x workers + 2 jobs and never more than 16.
int CalculateJobCount(int count, int minimumPerJob);
int CalculateJobCountForWorkers(int workerCount, int count, int minimumPerJob);
// ranges holds at least 16 entries; answers the number of ranges.
int SplitIntoJobRanges(JobRange* ranges, int count, int minimumPerJob);
int SplitIntoJobRangesForJobCount(JobRange* ranges, int count, int jobCount);

// Groups made now and queued together by Kick (or by the destructor, or when
// maximumJobs jobs were added). A maximum of -1 is unlimited, -2 the worker count.
class JobBatchDispatcher
{
public:
    explicit JobBatchDispatcher(int flags = 0, int maximumJobs = -1);
    ~JobBatchDispatcher() { Kick(); }
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    void ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn = JobFence());
    void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine = nullptr,
                            const JobFence& dependsOn = JobFence());
    void Kick();

private:
    void Add(JobGroup* group, JobFence& fence);

    JobGroup* m_FirstGroup = nullptr;
    JobGroup* m_LastGroup = nullptr;
    JobFence m_DefaultDependency;
    int m_MaximumJobs;
    int m_JobsSinceKick = 0;
};

// A set of for-each groups waited for by one fence: Begin, Add..., Kick.
// Until it is kicked the handle holds the set itself and is no fence.
void BeginFenceSet(JobFence& handle, int capacity);
void AddToFenceSet(JobFence& handle, JobForEachFunc function, void* userData, int count, const JobFence& dependsOn, JobFunc combine = nullptr, int flags = 0);
void KickFenceSet(JobFence& handle, int flags = 0);

// The background queue (16 "BackgroundWorker" threads at minimum priority)
// and its callbacks to run on the main thread once per frame.
JobQueue* GetBackgroundJobQueue();
JobFence ScheduleBackgroundJob(JobFunc function, void* userData, const JobFence& dependsOn = JobFence());
// Any thread.
void QueueMainThreadCallback(JobFunc function, void* userData);
// Main thread, once per frame.
void RunMainThreadCallbacks();
