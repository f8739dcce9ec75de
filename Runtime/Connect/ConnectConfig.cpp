/*
 * Supplies the defaults of the connect configuration, reads the document's section over them, and
 * turns the result into the download request and the dispatcher's settings. The constructors set
 * the defaults, then the Transfer methods descend from ConfigValue through SessionConfig to
 * GroupingConfig. Lists of seconds and the resume timeout pass through temporaries, so that zeros
 * or empty lists do not replace usable values. The service addresses are copied when a ConfigValue
 * is constructed, so they must be set before that to take effect.
 */
#include "Runtime/Connect/ConnectConfig.h"

#include <cinttypes>
#include <cstdio>

#include "Runtime/Connect/CommonHeader.h"
#include "Runtime/Core/Utilities/PlatformIdentity.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

namespace KestuEngine::Connect
{
namespace
{
// Limits the positions looked at, zeros included: a list of 22 entries whose first is zero yields
// 19.
constexpr size_t kMaxSecondsEntries = 20;

void SetSeconds(dynamic_array<int32_t>& list, std::initializer_list<int32_t> seconds)
{
    list.clear();
    for (int32_t value : seconds)
        list.push_back(value);
}

void ReadSeconds(JSONReadTransfer& reader, dynamic_array<int32_t>& list, const char* name)
{
    // The document is read into a separate list, so the current one is untouched until a non-zero
    // entry is found.
    dynamic_array<int32_t> read(kMemDynamicArray);
    reader.Transfer(read, name);
    TakeNonZeroSeconds(list, read);
}

core::string Text(const char* text) { return core::string(text); }
} // namespace

ConnectServiceAddresses& GetConnectServiceAddresses()
{
    // Built on the first call and shared by all callers, who may change it through the reference.
    static ConnectServiceAddresses addresses;
    return addresses;
}

void GroupingConfig::Transfer(JSONReadTransfer& reader)
{
    reader.Transfer(maxNumInQueue, "max_num_in_queue");
    reader.Transfer(maxNumInGroup, "max_num_in_group");
    reader.Transfer(minWaitNumInGroup, "min_wait_num_in_group");
    reader.Transfer(maxTimeout, "max_timeout_in_sec");
    reader.Transfer(archivedSessionExpiry, "archived_session_expiry_time_in_sec");
    reader.Transfer(maxContinuousRequest, "max_continuous_request");
    reader.Transfer(maxContinuousRequestTimeout, "max_continuous_request_timeout_in_sec");
}

SessionConfig::SessionConfig() { SetSeconds(dispatchRetry, {1, 2, 30, 60, 120, 300}); }

void SessionConfig::Transfer(JSONReadTransfer& reader)
{
    int32_t readTimeout = 0;
    reader.Transfer(readTimeout, "resume_timeout_in_sec");
    // Zero stands for no value, so the default of 1800 survives a missing or zero entry.
    if (readTimeout != 0)
        resumeTimeout = readTimeout;
    ReadSeconds(reader, dispatchRetry, "dispatch_retry_in_sec");
    reader.Transfer(grouping, "grouping");
}

ConfigValue::ConfigValue()
{
    const ConnectServiceAddresses& addresses = GetConnectServiceAddresses();
    eventsEndPoint = addresses.eventsEndPoint;
    eventsNewEndPoint = addresses.eventsNewEndPoint;
    configUrl = addresses.configUrl;
    SetSeconds(appRunningTimeouts, {60, 120, 120, 300, 600, 900});
}

void ConfigValue::Transfer(JSONReadTransfer& reader)
{
    reader.Transfer(enabled, "enabled");
    reader.Transfer(eventsEndPoint, "events_end_point");
    reader.Transfer(eventsNewEndPoint, "events_new_end_point");
    // Stays at -1 unless the document gives a version; ApplyConfig takes only values from 0 up.
    reader.Transfer(protocolVersion, "protocol_version");
    ReadSeconds(reader, appRunningTimeouts, "app_running_timeout_in_sec");
    reader.Transfer(session, "session");
}

void TakeNonZeroSeconds(dynamic_array<int32_t>& list, const dynamic_array<int32_t>& read)
{
    bool emptied = false;
    for (size_t i = 0; i < read.size() && i < kMaxSecondsEntries; ++i)
    {
        if (read[i] == 0)
            continue;
        // The old entries are cleared at the first non-zero value and not before. With {60, 120}
        // held, reading {0, 30, 0, 45} gives {30, 45}, while {0, 0} leaves {60, 120}.
        if (!emptied)
        {
            list.clear();
            emptied = true;
        }
        list.push_back(read[i]);
    }
}

void ReadConnectSection(ConfigValue& config, JSONReadTransfer& reader) { reader.Transfer(config, "connect"); }

RemoteConfigRequest MakeRemoteConfigRequest(const core::string& configUrl, const core::string& appId, const core::string& cloudProjectId,
                                            const CommonHeader& common, uint64_t sessionId, const core::string& entityTag)
{
    RemoteConfigRequest request;
    request.url = configUrl;
    request.url += "/";
    // Without a cloud project the file name is fixed, though the appid header below still carries
    // the identifier.
    request.url += cloudProjectId.empty() ? core::string("localproject") : appId;
    request.url += ".json";

    char platformId[16];
    std::snprintf(platformId, sizeof(platformId), "%u", static_cast<unsigned>(GetRuntimePlatform()));
    // The longest 64-bit value has 20 digits, so it fits with its terminator; the 16 characters
    // above likewise hold the 10 digits of a 32-bit number.
    char session[24];
    std::snprintf(session, sizeof(session), "%" PRIu64, sessionId);
    HeaderHelper& headers = request.headers;
    headers.Add(Text("platform"), Text("iPhonePlayer"), true);
    headers.Add(Text("clouduserid"), common.clouduserid, true);
    headers.Add(Text("userid"), common.userid, true);
    headers.Add(Text("debug_device"), Text(common.debug_device ? "true" : "false"), true);
    headers.Add(Text("platformid"), Text(platformId), true);
    headers.Add(Text("deviceid"), common.deviceid, true);
    headers.Add(Text("sdk_ver"), common.sdk_ver, true);
    headers.Add(Text("localprojectid"), common.localprojectid, true);
    headers.Add(Text("appid"), appId, true);
    headers.Add(Text("sessionid"), Text(session), true);
    headers.Add(Text("build_guid"), common.build_guid, true);
    // With the tag of the cached copy, a server can answer that nothing changed instead of sending
    // the file again. With no tag the header is left out.
    if (!entityTag.empty())
        headers.Add(Text("If-None-Match"), entityTag, true);
    return request;
}

void FillDispatchConfig(CloudWebService::DispatchConfig& dispatch, const ConfigValue& config, const DispatchAddresses& overrides,
                        int32_t baseProtocolVersion)
{
    // Each override is tested on its own, so one address can come from the settings and the other
    // from the configuration.
    dispatch.objectFormUrl = overrides.eventsUrlOverride.empty() ? config.eventsEndPoint : overrides.eventsUrlOverride;
    dispatch.lineFormUrl = overrides.newEventsUrlOverride.empty() ? config.eventsNewEndPoint : overrides.newEventsUrlOverride;
    // Zero, the client's starting value, selects 1; any other version selects 2.
    dispatch.formatKind = baseProtocolVersion != 0 ? 2 : 1;
    const GroupingConfig& grouping = config.session.grouping;
    dispatch.maxEventsPerRequest = grouping.maxNumInGroup;
    // The client refills the same object at every start. Without the clear, the six default
    // intervals would become twelve on the second start.
    dispatch.retryIntervals.clear();
    for (int32_t seconds : config.session.dispatchRetry)
        dispatch.retryIntervals.push_back(static_cast<uint32_t>(seconds));
    // The queue size and the batch timeout are not copied here; OnStarted passes those two to
    // StartSession.
    dispatch.expirySeconds = grouping.archivedSessionExpiry;
    dispatch.continuousRequestLimit = grouping.maxContinuousRequest;
    dispatch.continuousWaitSeconds = grouping.maxContinuousRequestTimeout;
}
} // namespace KestuEngine::Connect
