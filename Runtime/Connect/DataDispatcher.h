#pragma once
#include <atomic>
#include <cstdint>
#include <map>

#include "Runtime/Connect/CloudRetryTimer.h"
#include "Runtime/Connect/DispatchConfig.h"
#include "Runtime/Connect/EventBatch.h"
#include "Runtime/Connect/EventBatcher.h"
#include "Runtime/Connect/RestDownloader.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace KestuEngine::CloudWebService
{
class ICloudJobScheduler;
class IRestClient;

// Uploads analytics batches one request at a time: the batch the batcher
// closes while the dispatcher is idle, otherwise the unsent folders under
// "ArchivedEvents". Sent events are removed, empty batches deleted, old
// folders dropped, undeletable ones reported once and marked. After a
// failed upload or at the continuous-request limit it waits the recorded
// time (failures past the retry intervals double it, to a ceiling) on a
// timer that sleeps in between, then sends the same body again with its
// retry count raised.
// Its work runs as cloud jobs; the request's end arrives on the web
// request's thread and only schedules the next job.
class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : uint32_t
    {
        kNotInitialized = 0,
        kRunning = 1,
        kStopped = 3,
    };

    explicit DataDispatcher(IRestClient* restClient);
    ~DataDispatcher() override = default;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    bool Initialize(const core::string& archivedEventsFolder, char* buffer, size_t bufferSize, ICloudJobScheduler* jobScheduler);
    bool Start(const DispatchConfig* dispatchConfig);
    bool Kick();
    bool Stop();
    bool Shutdown();
    void ResetRetry();

    void OnBatchOpened(EventBatch* batch) override;
    void OnBatchClosed(EventBatch* batch) override;
    void OnDownloadFinished(RestDownloader* finished) override;

    uint32_t GetState() const { return state.load(std::memory_order_acquire); }
    bool IsIdle() const { return idle.load(std::memory_order_acquire); }
    // The recorded wait in seconds, 0 when none.
    uint32_t GetRecordedWait();
    // How often the retry timer has woken the dispatcher.
    uint64_t GetRetryWakeCount() const;
    const core::string& GetArchiveFolder() const { return archiveFolder; }

private:
    static void ArchiveJob(void* userData);
    static void AfterUploadJob(void* userData);
    static void RetryJob(void* userData);
    static void RetryTimerCall(void* userData);

    void DispatchArchived();
    void AfterUpload();
    bool TakeBatch(EventBatch* batch);
    uint64_t SendNext(EventBatch* batch);
    // True when the batch is done with and no report went out.
    bool FinishBatch(EventBatch* batch, bool report);
    bool SendDeleteReport(EventBatch* batch);
    void StopWithBatch(EventBatch* batch);
    EventBatch* FindNextArchived();
    void DeleteArchived(const core::string& name);
    uint32_t KindOf(const EventBatch& batch) const;
    void SetCommonHeaders();
    void SendWithHeaders();
    void ReleaseBatch(EventBatch* batch);
    void RecordWait(uint32_t seconds);
    void RecordFailure();
    void ScheduleRetryCheck();
    void RetryIfDue();

    std::atomic<uint32_t> state{kNotInitialized};
    const DispatchConfig* config = nullptr;
    core::string archiveFolder;
    // Read by a download finishing on a web job while Shutdown clears it.
    std::atomic<ICloudJobScheduler*> scheduler{nullptr};
    core::string activeFolder;
    std::atomic<bool> idle{true};
    char* readBuffer = nullptr;
    size_t readBufferSize = 0;
    uint64_t requestCount = 0;
    uint64_t skippedCount = 0;
    uint64_t retryCount = 0;
    // Retry bookkeeping, written where a request ends.
    Mutex retryMutex;
    uint64_t retryIndex = 0;
    uint32_t failureTime = 0;
    uint32_t wait = 0;
    // What the timer waits from failureTime: the wait, doubled by the back-off.
    double retryDelay = 0.0;
    uint32_t consecutiveFailures = 0;
    uint32_t doublings = 0;
    uint32_t continuousCount = 0;
    uint32_t expiredDropped = 0;
    IRestClient* client;
    RestDownloader downloader;
    core::string body;
    // Written on the cloud worker, read by Start on the owner's thread.
    std::atomic<EventBatch*> currentBatch{nullptr};
    EventBatch archiveBatch;
    std::map<core::string, uint32_t> undeletable;
    // Last: its thread ends before anything it may call into goes.
    CloudRetryTimer retryTimer;
};
} // namespace KestuEngine::CloudWebService
