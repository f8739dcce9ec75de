#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace KestuEngine::CloudWebService
{
class CloudServiceEvent;
struct QueuedEvent;
} // namespace KestuEngine::CloudWebService

// How the connect client turns its events into queued records and holds
// them until its session has started.
namespace KestuEngine::Connect
{
// A new record (one reference) of the event stamped with the time:
// enveloped with the prefix and the protocol version, carrying the event's
// flags; a version other than the base one asks for the line form, or the
// object form when it is 0.
CloudWebService::QueuedEvent* MakeQueuedEvent(CloudWebService::CloudServiceEvent& event, const char* prefix, int32_t protocolVersion,
                                              int32_t baseProtocolVersion, uint64_t nowMs);

// Whether a record goes to the handler at once: there must be one, and the
// post must close its batch (flag bit 0) or the session must have started.
inline bool PostsAtOnce(bool hasHandler, uint32_t postFlags, bool started) { return hasHandler && ((postFlags & 1u) != 0 || started); }

// The records posted before the session started, each holding one
// reference, in posting order. Any thread.
class PendingEvents
{
public:
    PendingEvents() = default;
    ~PendingEvents() { DiscardAll(); }
    PendingEvents(const PendingEvents&) = delete;
    PendingEvents& operator=(const PendingEvents&) = delete;

    // Keeps the caller's reference.
    void Append(CloudWebService::QueuedEvent* record);
    // Hands the records over with their references, emptying the list.
    std::vector<CloudWebService::QueuedEvent*> TakeAll();
    // Releases every record.
    void DiscardAll();
    size_t Count() const;

private:
    mutable std::mutex mutex;
    std::vector<CloudWebService::QueuedEvent*> records;
};
} // namespace KestuEngine::Connect
