#include "Runtime/Connect/CloudServiceEvent.h"

#include <cstdio>

#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

namespace KestuEngine::CloudWebService
{
namespace
{
// The "msg" object of a versioned envelope.
struct EventMembers
{
    CloudServiceEvent* event;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        event->WriteFields(transfer);
    }
};
} // namespace

template <class TransferFunction>
void DataErrorEvent::FileRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(result, "result");
    transfer.Transfer(locked, "locked");
}

template <class TransferFunction>
void DataErrorEvent::DeleteFailure::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(folder, "folder");
    transfer.Transfer(files, "files");
}

void CloudServiceEvent::WriteFields(JSONWriteTransfer& writer) { writer.Transfer(timestamp, "ts"); }

void DataErrorEvent::WriteFields(JSONWriteTransfer& writer)
{
    CloudServiceEvent::WriteFields(writer);
    core::string failed("delete_failed");
    writer.Transfer(failed, "name");
    writer.Transfer(failure, "custom_params");
}

void SerializeEnvelope(CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix)
{
    JSONWriteTransfer writer;
    if (version == 0)
    {
        writer.Transfer(event.name, "type");
        event.WriteFields(writer);
    }
    else
    {
        core::string typeText;
        if (prefix != nullptr && prefix[0] != '\0')
        {
            typeText += prefix;
            typeText += '.';
        }
        typeText += event.name;
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), ".v%u", version);
        typeText += suffix;
        writer.Transfer(typeText, "type");
        EventMembers members{&event};
        writer.Transfer(members, "msg");
    }
    writer.OutputToString(out, false);
}
} // namespace KestuEngine::CloudWebService
