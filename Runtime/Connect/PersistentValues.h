#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

class JSONReadTransfer;
class JSONWriteTransfer;

namespace KestuEngine::CloudWebService
{
class CloudServiceHandler;
}

// What the connect client keeps across runs: whether the application was
// ever reported installed, the versions and device-information hash last
// reported, the cached configuration's entity tag and two custom-event
// counters, as one compact JSON object.
namespace KestuEngine::Connect
{
class BasePersistentValues
{
public:
    virtual ~BasePersistentValues() = default;
    // Forgets the hash, the install flag and the entity tag.
    virtual void Reset();
    // Members missing from the document leave their fields as they are.
    virtual void Read(JSONReadTransfer& reader);
    virtual void Write(JSONWriteTransfer& writer);

    core::string configEtag;
    core::string engineVersion;
    core::string appVersion;
    uint32_t appInfoHash = 0;
    bool appInstalled = false;
};

class PersistentValues : public BasePersistentValues
{
public:
    void Reset() override;
    void Read(JSONReadTransfer& reader) override;
    void Write(JSONWriteTransfer& writer) override;

    uint64_t customEventTime = 0;
    uint32_t customEventCount = 0;
};

core::string ValuesToJson(BasePersistentValues& values);
// False for an empty text; otherwise the members found are read.
bool ValuesFromJson(BasePersistentValues& values, const core::string& text);

// The preference that holds the values when there is no data folder.
inline constexpr const char* kAnalyticsValuesPref = "kestu.analytics_values";
inline constexpr const char* kCloudUserIdPref = "kestu.cloud_userid";

// Where the client keeps its values: the file "values" of the analytics
// handler's folder when it has a data folder, else a player preference.
// Saving waits for the first load, so a pause that comes before it cannot
// replace what was stored with the construction defaults. The load runs on
// the cloud worker and marks the values loaded only once they are read.
struct StoredValues
{
    PersistentValues values;
    bool hasDataFolder = false;
    std::atomic<bool> loaded{false};
    CloudWebService::CloudServiceHandler* handler = nullptr;
};

// The write's result is ignored: a failed one waits for the next save.
void SaveValues(StoredValues& stored);
// Marks the values loaded even when nothing could be read.
void LoadValues(StoredValues& stored);

// The cloud user identifier, cached in the given text: the stored one
// unless empty or 32 zeros, else the older analytics installation's, else
// a new random one; the last two are stored.
core::string GetCloudUserId(core::string& cachedId, const core::string& persistentDataPath, const core::string& cloudProjectId);
} // namespace KestuEngine::Connect
