/*
 * Drives one batch at a time through upload, clean-up and retry. A batch enters through TakeBatch,
 * from the batcher or the archive scan, and SendNext turns its first events into a body that is
 * posted or left to the retry timer. When the request ends, OnDownloadFinished either records a
 * failure, which arms the timer to resend the same body, or schedules AfterUpload, which removes
 * the sent events and goes on with the batch and then the archive. currentBatch marks the batch in
 * hand, and retryMutex guards the wait shared by failures, timer and ResetRetry. Initialize must
 * come first, then Start, which supplies the configuration.
 */
#include "Runtime/Connect/DataDispatcher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Connect/CloudClock.h"
#include "Runtime/Connect/CloudJobScheduler.h"
#include "Runtime/Connect/CloudServiceEvent.h"
#include "Runtime/Connect/JsonTextFragments.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Connect/RestClient.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileTypes.h"

namespace KestuEngine::CloudWebService
{
namespace
{
// Used when the configuration lists no retry intervals.
constexpr uint32_t kDefaultRetrySeconds = 60;
// Failures past the end of the retry intervals double the wait before the
// resend, up to this (or the last interval, when that is longer): a server
// that stays away costs a wake-up every half hour.
constexpr double kRetryCeilingSeconds = 1800.0;

core::string NumberText(uint64_t value)
{
    // The largest 64-bit value has 20 digits, so 24 characters hold it with its terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    return core::string(text);
}

// Two hexadecimal digits per byte, each half from its least significant byte.
core::string BlockIdOf(const core::string& body)
{
    // SpookyHash reads these two values as seeds and writes the hash back into them, so they must
    // start out the same for equal bodies to get equal ids.
    uint64_t halves[2] = {0, 0};
    SpookyHash::Hash128(body.data(), body.size(), &halves[0], &halves[1]);
    // Each snprintf below writes two digits and a terminator that the next one overwrites; the
    // last terminator lands in the 33rd character. A half of 0x0102030405060708 becomes
    // "0807060504030201".
    char text[33];
    for (int half = 0; half < 2; ++half)
    {
        for (int byte = 0; byte < 8; ++byte)
            std::snprintf(text + half * 16 + byte * 2, 3, "%02x", static_cast<unsigned>((halves[half] >> (byte * 8)) & 0xFFu));
    }
    return core::string(text, 32);
}

// "a/b/170.ab" gives "170.ab"; a path without a slash comes back whole. The result points into the
// argument and lives only as long as it does.
const char* LastComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}
} // namespace

// Only the downloader is tied to this object here; the client is told of the downloader in
// Initialize.
DataDispatcher::DataDispatcher(IRestClient* restClient) : client(restClient), downloader(this) {}

// Works only from the uninitialised state, so a second call without a Shutdown between changes
// nothing and returns false. The read buffer is kept by pointer and used by later archive scans,
// so it must outlive them.
bool DataDispatcher::Initialize(const core::string& archivedEventsFolder, char* buffer, size_t bufferSize, ICloudJobScheduler* jobScheduler)
{
    if (GetState() != kNotInitialized)
        return false;
    readBuffer = buffer;
    readBufferSize = bufferSize;
    scheduler = jobScheduler;
    currentBatch = nullptr;
    archiveBatch.Reset();
    activeFolder.clear();
    archiveFolder = archivedEventsFolder;
    archiveBatch.root = archivedEventsFolder;
    client->SetDownloader(&downloader);
    {
        Mutex::AutoLock lock(retryMutex);
        retryIndex = 0;
        wait = 0;
        consecutiveFailures = 0;
        doublings = 0;
    }
    // Stored last and with release order: a thread that reads kStopped through GetState also sees
    // the fields set above.
    state.store(kStopped, std::memory_order_release);
    return true;
}

bool DataDispatcher::Start(const DispatchConfig* dispatchConfig)
{
    const uint32_t now = GetState();
    if (now == kNotInitialized)
        return false;
    if (now == kRunning)
        return true;
    // Kept by pointer, so the configuration must outlive the running dispatcher. It is set before
    // the state because jobs that see kRunning read it without a null check.
    config = dispatchConfig;
    state.store(kRunning, std::memory_order_release);
    // A batch kept over a Stop continues from its recorded wait. An archive job would do nothing
    // for it, since DispatchArchived loops only while no batch is held.
    if (currentBatch == nullptr)
        scheduler.load()->Schedule(&ArchiveJob, this);
    else
        ScheduleRetryCheck();
    return true;
}

bool DataDispatcher::Kick()
{
    if (GetState() == kNotInitialized)
        return false;
    // Also allowed while stopped: the job then finds no batch to take and just marks the
    // dispatcher idle.
    scheduler.load()->Schedule(&ArchiveJob, this);
    return true;
}

bool DataDispatcher::Stop()
{
    if (GetState() != kRunning)
        return false;
    // Only the state changes. The current batch and its recorded wait stay, and the jobs notice
    // the stop at their next state check.
    state.store(kStopped, std::memory_order_release);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (GetState() == kNotInitialized)
        return false;
    // The state goes first, so that ScheduleRetryCheck, which tests it under the lock, arms no new
    // timer once the old one is cancelled.
    state.store(kNotInitialized, std::memory_order_release);
    retryTimer.Cancel();
    scheduler = nullptr;
    return true;
}

// Forgets the back-off. A pending resend is shortened or restarted at the first interval, still
// counted from the original failure time, so it may be due at once; with no wait pending there is
// nothing to re-arm.
void DataDispatcher::ResetRetry()
{
    {
        Mutex::AutoLock lock(retryMutex);
        retryIndex = 0;
        consecutiveFailures = 0;
        doublings = 0;
        if (wait == 0)
            return;
        // The configuration may still be null here, because this can be called before the first
        // Start.
        wait = config != nullptr && !config->retryIntervals.empty() ? config->retryIntervals[0] : kDefaultRetrySeconds;
        retryDelay = wait;
    }
    // Called after the block above because it takes the same mutex itself.
    ScheduleRetryCheck();
}

uint64_t DataDispatcher::GetRetryWakeCount() const { return retryTimer.GetCallCount(); }

uint32_t DataDispatcher::GetRecordedWait()
{
    Mutex::AutoLock lock(retryMutex);
    return wait;
}

// Remembered so that the archive scan does not load a folder the batcher is still filling.
void DataDispatcher::OnBatchOpened(EventBatch* batch) { activeFolder = batch->folderName; }

// The folder name is cleared first, which opens the folder to the archive scan. A busy dispatcher
// does not take the batch here.
void DataDispatcher::OnBatchClosed(EventBatch* batch)
{
    activeFolder.clear();
    if (IsIdle())
        TakeBatch(batch);
}

void DataDispatcher::OnDownloadFinished(RestDownloader* finished)
{
    if (GetState() != kRunning)
        return;
    const uint32_t code = client->GetResponseCode();
    // A failure with a 4xx code is handled like a success: the server has refused this body, so
    // AfterUpload removes its events instead of repeating them. Other failures, including those
    // without a response code, lead to a resend.
    if (finished->HasFailed() && !(code >= 400 && code <= 499))
    {
        RecordFailure();
        return;
    }
    {
        Mutex::AutoLock lock(retryMutex);
        wait = 0;
        retryIndex = 0;
        consecutiveFailures = 0;
        doublings = 0;
    }
    if (ICloudJobScheduler* jobs = scheduler)
        jobs->Schedule(&AfterUploadJob, this);
}

// Moves one step along the intervals, then doubles. With intervals {10, 30} the first failure
// waits 30 seconds, the second 60, the third 120, up to 1800. With the single interval {60} the
// first waits 60, because doubling needs a second consecutive failure. The limit of 32 doublings
// keeps the shift within 64 bits.
void DataDispatcher::RecordFailure()
{
    {
        Mutex::AutoLock lock(retryMutex);
        const dynamic_array<uint32_t>& intervals = config->retryIntervals;
        const bool advanced = retryIndex + 1 < intervals.size();
        if (advanced)
            ++retryIndex;
        failureTime = static_cast<uint32_t>(CurrentSecondsSinceStartup());
        wait = intervals.empty() ? kDefaultRetrySeconds : intervals[retryIndex];
        // The intervals are the first steps of the back-off; each failure
        // after the last of them doubles the wait.
        ++consecutiveFailures;
        if (advanced)
            doublings = 0;
        else if (consecutiveFailures > 1 && doublings < 32)
            ++doublings;
        const double ceiling = std::max<double>(kRetryCeilingSeconds, wait);
        retryDelay = std::min(static_cast<double>(wait) * static_cast<double>(uint64_t{1} << doublings), ceiling);
    }
    ScheduleRetryCheck();
}

// A planned pause rather than a failure: the delay is exactly the given seconds, and the back-off
// counters stay as they are.
void DataDispatcher::RecordWait(uint32_t seconds)
{
    {
        Mutex::AutoLock lock(retryMutex);
        failureTime = static_cast<uint32_t>(CurrentSecondsSinceStartup());
        wait = seconds;
        retryDelay = seconds;
    }
    ScheduleRetryCheck();
}

void DataDispatcher::ScheduleRetryCheck()
{
    // Armed under the lock, so the last wait recorded is the one it keeps.
    Mutex::AutoLock lock(retryMutex);
    if (scheduler.load() == nullptr || GetState() != kRunning || wait == 0)
        return;
    // The timer sleeps until the resend is due; nothing runs in between.
    retryTimer.ArmAt(static_cast<double>(failureTime) + retryDelay, &RetryTimerCall, this);
}

void DataDispatcher::RetryTimerCall(void* userData)
{
    // A scheduler that refuses is stopping: the resend waits for the next Start.
    if (ICloudJobScheduler* jobs = static_cast<DataDispatcher*>(userData)->scheduler)
        jobs->Schedule(&RetryJob, userData);
}

void DataDispatcher::RetryJob(void* userData) { static_cast<DataDispatcher*>(userData)->RetryIfDue(); }

// Runs as a job some time after the timer fired, so everything is checked again under the lock.
void DataDispatcher::RetryIfDue()
{
    bool due = false;
    {
        Mutex::AutoLock lock(retryMutex);
        if (GetState() != kRunning || currentBatch == nullptr || wait == 0)
            return;
        // Compared with the current values rather than those the timer was armed with, since
        // ResetRetry or a new wait may have replaced them.
        due = static_cast<double>(failureTime) + retryDelay - CurrentSecondsSinceStartup() <= 0.0;
        // Cleared under the lock, so a second retry job finds no wait and does not post the same
        // body twice.
        if (due)
            wait = 0;
    }
    if (due)
        SendWithHeaders();
    else
        ScheduleRetryCheck(); // the wait was reset or renewed meanwhile
}

void DataDispatcher::ArchiveJob(void* userData) { static_cast<DataDispatcher*>(userData)->DispatchArchived(); }

void DataDispatcher::AfterUploadJob(void* userData) { static_cast<DataDispatcher*>(userData)->AfterUpload(); }

// Takes archived batches until one has a request sent or waiting. A batch with nothing sendable
// leaves currentBatch null, so the loop moves on to the next folder.
void DataDispatcher::DispatchArchived()
{
    while (currentBatch == nullptr)
    {
        EventBatch* found = GetState() == kRunning ? FindNextArchived() : nullptr;
        if (found == nullptr)
        {
            idle.store(true, std::memory_order_release);
            // The run of back-to-back requests ends when there is nothing left to send.
            continuousCount = 0;
            return;
        }
        TakeBatch(found);
    }
}

void DataDispatcher::AfterUpload()
{
    // Null after a delete report, whose batch was released before posting; then only the archive
    // scan is left to do.
    if (EventBatch* batch = currentBatch)
    {
        // Skipped events go together with the sent ones: if 10 were asked for, 8 valid and 2 not,
        // the first 10 leave the batch.
        batch->RemoveFirst(requestCount + skippedCount);
        if (GetState() != kRunning)
        {
            StopWithBatch(batch);
            return;
        }
        if (SendNext(batch) != 0)
            return;
        // False means a delete report is on its way, and its end will schedule this job again.
        if (!FinishBatch(batch, true))
            return;
    }
    DispatchArchived();
}

// Returns true when a request was sent or is waiting, and false when the dispatcher is not running
// or the batch held nothing sendable. In the latter case its folder is deleted and the batch
// released.
bool DataDispatcher::TakeBatch(EventBatch* batch)
{
    if (GetState() != kRunning)
        return false;
    idle.store(false, std::memory_order_release);
    batch->inUse = true;
    batch->dispatcherOwned = true;
    currentBatch = batch;
    if (SendNext(batch) != 0)
        return true;
    batch->Delete(batch->folderName);
    ReleaseBatch(batch);
    return false;
}

// Resetting also clears the folder name, so anything that needs it, such as deleting the folder,
// must come first.
void DataDispatcher::ReleaseBatch(EventBatch* batch)
{
    batch->Reset();
    currentBatch = nullptr;
    idle.store(true, std::memory_order_release);
}

// The kind is the number a group key starts with, so "2|x" gives 2. Without a group key the
// configured kind applies.
uint32_t DataDispatcher::KindOf(const EventBatch& batch) const
{
    if (batch.groupKey.empty())
        return config->formatKind;
    return static_cast<uint32_t>(LeadingDecimalNumber(batch.groupKey.c_str()));
}

// Prepares the next request and returns its event count, or 0 once the batch is empty. A nonzero
// result also covers a request that only waits at the continuous limit, so callers must keep the
// batch then.
uint64_t DataDispatcher::SendNext(EventBatch* batch)
{
    for (;;)
    {
        // With 25 events and a limit of 10, three requests ask for 10, 10 and 5.
        uint64_t asked = batch->GetEventCount();
        if (config->maxEventsPerRequest != 0)
            asked = std::min<uint64_t>(asked, config->maxEventsPerRequest);
        requestCount = asked;
        if (asked == 0)
            return 0;

        const uint32_t kind = KindOf(*batch);
        BatchBody built;
        // This form carries one event per request, whatever the configured limit, and its address
        // comes from the batch's group key.
        if (kind == kEventBodySingle)
        {
            batch->BuildSingleBody(built);
            client->SetURL(built.target);
            body = built.text;
            requestCount = 1;
            skippedCount = 0;
        }
        else
        {
            // Kinds other than 1 and the single form are sent as lines.
            const bool objectForm = kind == 1;
            client->SetURL(objectForm ? config->objectFormUrl : config->lineFormUrl);
            const bool made = objectForm ? batch->BuildObjectBody(asked, config->headerKey.c_str(), config->eventsKey.c_str(), built)
                                         : batch->BuildLineBody(asked, config->commonKey.c_str(), built);
            if (made)
                body = built.text;
            requestCount = built.eventCount;
            skippedCount = built.skippedCount;
        }
        // None of the events asked for was usable: they are dropped unsent and the loop tries the
        // following ones.
        if (skippedCount == asked)
        {
            batch->RemoveFirst(asked);
            continue;
        }

        SetCommonHeaders();
        ++continuousCount;
        // With a limit of 20 the 21st request in a row waits. Its count restarts at 1 because it
        // becomes the first of the next run when the timer sends it. A limit or wait of 0 turns
        // this off.
        if (config->continuousRequestLimit != 0 && continuousCount > config->continuousRequestLimit && config->continuousWaitSeconds != 0)
        {
            continuousCount = 1;
            RecordWait(config->continuousWaitSeconds);
            return requestCount;
        }
        SendWithHeaders();
        return requestCount;
    }
}

// Sets what stays the same over every resend of one body. The body member must not change until
// the request is done, since a resend posts it again without rebuilding it.
void DataDispatcher::SetCommonHeaders()
{
    retryCount = 0;
    client->AddHeader(core::string("Accept"), core::string("*/*"));
    client->AddHeader(core::string("Content-Type"), core::string("application/json"));
    client->AddHeader(core::string("event_count"), NumberText(requestCount));
    client->SetBody(body.data(), body.size());
    client->AddHeader(core::string("data_block_id"), BlockIdOf(body));
    client->AddHeader(core::string("expired_session_dropped"), NumberText(expiredDropped));
    // Cleared once put into a header, so each dropped folder is counted in one request only.
    expiredDropped = 0;
}

void DataDispatcher::SendWithHeaders()
{
    // The first send carries 1 and each resend one more, as SetCommonHeaders starts the count at 0
    // for a new body.
    ++retryCount;
    client->AddHeader(core::string("data_retry_count"), NumberText(retryCount));
    client->AddHeader(core::string("continuous_request"), NumberText(continuousCount));
    client->Post();
}

bool DataDispatcher::FinishBatch(EventBatch* batch, bool report)
{
    if (!batch->Delete(batch->folderName) && report)
    {
        // Written before the report, so that a later run still recognises the folder as finished
        // with even if the report never arrives.
        batch->WriteDeleteMarker(batch->folderName);
        return !SendDeleteReport(batch);
    }
    ReleaseBatch(batch);
    return true;
}

bool DataDispatcher::SendDeleteReport(EventBatch* batch)
{
    const uint32_t kind = KindOf(*batch);
    // Makes later scans try only to delete this folder instead of loading and sending its events
    // again.
    undeletable[batch->folderName] = 1;
    skippedCount = 0;
    if (kind == kEventBodySingle)
    {
        // A single-event batch has no header to report with: its marker is enough.
        ReleaseBatch(batch);
        return false;
    }
    DataErrorEvent error;
    error.failure.path = batch->root;
    error.failure.folder = batch->folderName;
    error.failure.files[0] = {core::string("e"), batch->eDeleted ? 1 : 0, batch->eLocked ? 1 : 0};
    error.failure.files[1] = {core::string("s"), batch->sDeleted ? 1 : 0, batch->sLocked ? 1 : 0};
    core::string eventText;
    SerializeEnvelope(error, eventText, 0, nullptr);

    BatchBody report;
    if (kind == 1)
    {
        client->SetURL(config->objectFormUrl);
        batch->BuildObjectDeleteReport(eventText, config->headerKey.c_str(), config->eventsKey.c_str(), report);
    }
    else
    {
        client->SetURL(config->lineFormUrl);
        batch->BuildLineDeleteReport(eventText, config->commonKey.c_str(), report);
    }
    body = report.text;
    requestCount = 1;
    // Released only now, because the report is built from the batch's header, folder name and
    // group key.
    ReleaseBatch(batch);
    SetCommonHeaders();
    SendWithHeaders();
    return true;
}

// Events already sent are gone from memory but not from the disk. Rewriting the file, or deleting
// the folder when none are left, keeps them from being sent again after a restart.
void DataDispatcher::StopWithBatch(EventBatch* batch)
{
    if (batch->dirty)
    {
        if (batch->GetEventCount() == 0)
            batch->Delete(batch->folderName);
        else
            batch->SaveEvents();
    }
    ReleaseBatch(batch);
}

// Counts failed deletions per folder name; a success forgets the name.
void DataDispatcher::DeleteArchived(const core::string& name)
{
    if (archiveBatch.Delete(name))
        undeletable.erase(name);
    else
        ++undeletable[name];
}

// Returns archiveBatch loaded with the first usable folder, or null. Folders that are expired,
// marked, damaged or known as undeletable are deleted on the way. The second pass lists the folder
// afresh, so it can find batches that arrived during the first.
EventBatch* DataDispatcher::FindNextArchived()
{
    const uint64_t now = CurrentSecondsSince1970();
    for (int pass = 0; pass < 2; ++pass)
    {
        dynamic_array<FileEntryInfo> folders(kMemTempAlloc);
        if (!GetFileSystem().Enumerate(archiveFolder.c_str(), folders, false, kSkipHiddenFiles | kSkipVisibleFiles) || folders.empty())
            return nullptr;
        for (const FileEntryInfo& folder : folders)
        {
            const core::string name(LastComponent(folder.path));
            // Meeting the batcher's open folder ends the whole scan, not just this entry.
            if (name == activeFolder)
                return nullptr;
            if (undeletable.find(name) != undeletable.end())
            {
                DeleteArchived(name);
                continue;
            }
            // The name starts with seconds times 100000 plus a counter: 170000000000007 gives
            // 1700000000.
            const uint64_t createdAt = LeadingDecimalNumber(name.c_str()) / 100000u;
            // A creation time later than now, as after the clock was set back, must be excluded
            // before the unsigned subtraction, which would otherwise wrap to a huge age. Names
            // without a leading number give 0 and do not expire.
            if (createdAt > 0 && createdAt <= now && config->expirySeconds != 0 && now - createdAt >= config->expirySeconds)
            {
                ++expiredDropped;
                DeleteArchived(name);
                continue;
            }
            archiveBatch.Reset();
            // The undeletable map lives only in memory; the marker file carries the same knowledge
            // over a restart.
            if (archiveBatch.HasDeleteMarker(name))
            {
                DeleteArchived(name);
                continue;
            }
            const char* damage = nullptr;
            if (!archiveBatch.Load(name, readBuffer, readBufferSize))
                damage = "neither its events (\"e\") nor its header (\"s\") could be read";
            else if (!archiveBatch.header.empty() && !IsJsonObjectText(archiveBatch.header))
                damage = "its header (\"s\") is not a JSON object";
            else if (archiveBatch.GetEventCount() == 0)
                damage = "its events (\"e\") are missing or hold no complete line";
            else
                return &archiveBatch;
            // Told once: a folder that will not go is only deleted again later.
            WarningString(Format("Analytics batch %s/%s is damaged and was deleted unsent: %s", archiveFolder.c_str(), name.c_str(), damage).c_str());
            DeleteArchived(name);
        }
    }
    return nullptr;
}
} // namespace KestuEngine::CloudWebService
