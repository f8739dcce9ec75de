#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

class JSONWriteTransfer;

namespace KestuEngine::CloudWebService
{
// An analytics event before it is serialised: its name, its dispatch flags
// (QueuedEvent's), its time stamp and the members a subclass writes.
class CloudServiceEvent
{
public:
    CloudServiceEvent(const char* eventName, uint32_t eventFlags) : name(eventName), flags(eventFlags) {}
    virtual ~CloudServiceEvent() = default;
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;

    // The members after "type"; the base writes "ts".
    virtual void WriteFields(JSONWriteTransfer& writer);

    core::string name;
    uint32_t flags;
    uint64_t timestamp = 0;
    core::string extra; // for subclasses; the base never writes it
};

// The report of a batch folder that could not be deleted.
class DataErrorEvent : public CloudServiceEvent
{
public:
    struct FileRecord
    {
        core::string name;
        int32_t result = 0;
        int32_t locked = 0;
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct DeleteFailure
    {
        core::string path;
        core::string folder;
        dynamic_array<FileRecord> files{2, kMemCloudService};
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    DataErrorEvent() : CloudServiceEvent("error", 1) {}
    void WriteFields(JSONWriteTransfer& writer) override;

    DeleteFailure failure;
};

// Compact JSON: version 0 gives {"type":name,...fields}; any other version
// {"type":"[prefix.]name.vN","msg":{...fields}}.
void SerializeEnvelope(CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix);
} // namespace KestuEngine::CloudWebService
