#include "Runtime/Connect/PersistentValues.h"

#include <cstdio>

#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/StoredAnalyticsIdentity.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

namespace KestuEngine::Connect
{
namespace
{
const char* const kValuesFile = "values";
const char* const kZeroUserId = "00000000000000000000000000000000";

// The base members in the order of the stored object.
template <class Transfer>
void TransferBaseMembers(BasePersistentValues& values, Transfer& transfer)
{
    transfer.Transfer(values.configEtag, "config_etag");
    transfer.Transfer(values.appInfoHash, "app_info_hash");
    transfer.Transfer(values.appInstalled, "app_installed");
    transfer.Transfer(values.engineVersion, "engine_ver");
    transfer.Transfer(values.appVersion, "app_ver");
}

template <class Transfer>
void TransferCustomEvents(PersistentValues& values, Transfer& transfer)
{
    transfer.Transfer(values.customEventTime, "custom_event_time");
    transfer.Transfer(values.customEventCount, "custom_event_count");
}

core::string NewUserId()
{
    GUID guid;
    GenerateGUID(guid);
    char text[33];
    std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
    return core::string(text);
}
} // namespace

void BasePersistentValues::Reset()
{
    appInfoHash = 0;
    appInstalled = false;
    configEtag.clear();
}

void BasePersistentValues::Read(JSONReadTransfer& reader) { TransferBaseMembers(*this, reader); }

void BasePersistentValues::Write(JSONWriteTransfer& writer) { TransferBaseMembers(*this, writer); }

void PersistentValues::Reset()
{
    BasePersistentValues::Reset();
    customEventTime = 0;
    customEventCount = 0;
}

void PersistentValues::Read(JSONReadTransfer& reader)
{
    BasePersistentValues::Read(reader);
    TransferCustomEvents(*this, reader);
}

void PersistentValues::Write(JSONWriteTransfer& writer)
{
    BasePersistentValues::Write(writer);
    TransferCustomEvents(*this, writer);
}

core::string ValuesToJson(BasePersistentValues& values)
{
    JSONWriteTransfer writer;
    values.Write(writer);
    core::string text;
    writer.OutputToString(text);
    return text;
}

bool ValuesFromJson(BasePersistentValues& values, const core::string& text)
{
    if (text.empty())
        return false;
    JSONReadTransfer reader(text.c_str());
    values.Read(reader);
    return true;
}

void SaveValues(StoredValues& stored)
{
    if (!stored.loaded.load(std::memory_order_acquire))
        return;
    const core::string text = ValuesToJson(stored.values);
    if (stored.hasDataFolder)
    {
        if (stored.handler != nullptr)
            stored.handler->WriteFile(core::string(kValuesFile), text);
        return;
    }
    UserDefaultsSetString(kAnalyticsValuesPref, text);
}

void LoadValues(StoredValues& stored)
{
    if (stored.hasDataFolder)
    {
        core::string text;
        if (stored.handler != nullptr && stored.handler->ReadFile(core::string(kValuesFile), text))
            ValuesFromJson(stored.values, text);
    }
    else
    {
        const core::string text = UserDefaultsGetString(kAnalyticsValuesPref, core::string());
        if (!text.empty())
            ValuesFromJson(stored.values, text);
    }
    stored.loaded.store(true, std::memory_order_release);
}

core::string GetCloudUserId(core::string& cachedId, const core::string& persistentDataPath, const core::string& cloudProjectId)
{
    if (!cachedId.empty())
        return cachedId;
    cachedId = UserDefaultsGetString(kCloudUserIdPref, core::string());
    if (!cachedId.empty() && cachedId != kZeroUserId)
        return cachedId;
    cachedId = CloudWebService::ReadLegacyUserId(persistentDataPath, cloudProjectId);
    if (!cachedId.empty())
    {
        UserDefaultsSetString(kCloudUserIdPref, cachedId);
        return cachedId;
    }
    cachedId = NewUserId();
    UserDefaultsSetString(kCloudUserIdPref, cachedId);
    UserDefaultsSynchronize();
    return cachedId;
}
} // namespace KestuEngine::Connect
