/*
 * Builds the queued form of an event and keeps such records under one mutex until a caller takes
 * them or they are released.
 */
#include "Runtime/Connect/ConnectEventPosting.h"

#include "Runtime/Connect/CloudServiceEvent.h"
#include "Runtime/Connect/QueuedEvent.h"

namespace KestuEngine::Connect
{
using CloudWebService::QueuedEvent;

QueuedEvent* MakeQueuedEvent(CloudWebService::CloudServiceEvent& event, const char* prefix, int32_t protocolVersion,
                             int32_t baseProtocolVersion, uint64_t nowMs)
{
    // Stamped before the text is made, since a later change would miss the record.
    event.timestamp = nowMs;
    core::string text;
    CloudWebService::SerializeEnvelope(event, text, static_cast<uint32_t>(protocolVersion), prefix);
    int32_t kind = CloudWebService::kEventBodyDefault;
    // With a base version of 1, version 1 keeps the default form, 3 gives lines and 0 the
    // unversioned form; with a base of 0, version 0 is the default.
    if (protocolVersion != baseProtocolVersion)
        kind = protocolVersion != 0 ? CloudWebService::kEventBodyLines : CloudWebService::kEventBodyUnversioned;
    return QueuedEvent::Create(text, event.flags, kind);
}

void PendingEvents::Append(QueuedEvent* record)
{
    std::lock_guard<std::mutex> lock(mutex);
    records.push_back(record);
}

std::vector<QueuedEvent*> PendingEvents::TakeAll()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<QueuedEvent*> taken;
    taken.swap(records);
    return taken;
}

void PendingEvents::DiscardAll()
{
    // TakeAll has dropped the lock by the time the records are released; the mutex is not
    // recursive, so it must not be held around this call.
    for (QueuedEvent* record : TakeAll())
        record->Release();
}

size_t PendingEvents::Count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return records.size();
}
} // namespace KestuEngine::Connect
