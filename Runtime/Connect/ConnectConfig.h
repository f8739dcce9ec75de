#pragma once
#include <cstdint>

#include "Runtime/Connect/DispatchConfig.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Web/HeaderHelper.h"

class JSONReadTransfer;

// The "connect" section of the remote configuration: what tunes the connect
// client's batching, uploads and session, with the defaults it starts from.
namespace KestuEngine::Connect
{
struct CommonHeader;

// The services the client talks to. Configuration of the player, empty by
// default: with an empty address nothing is requested or sent.
struct ConnectServiceAddresses
{
    core::string eventsEndPoint;    // the events service, with its path
    core::string eventsNewEndPoint; // the newer events service, with its path
    core::string configUrl;         // the configuration service, without a path
};
ConnectServiceAddresses& GetConnectServiceAddresses();

struct GroupingConfig
{
    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t minWaitNumInGroup = 1; // kept, unused
    uint32_t maxTimeout = 300;
    uint32_t archivedSessionExpiry = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeout = 60;

    static const char* GetTypeString() { return "GroupingConfig"; }
    void Transfer(JSONReadTransfer& reader);
};

struct SessionConfig
{
    SessionConfig();

    int32_t resumeTimeout = 1800; // kept, unused: the session service has its own limit
    dynamic_array<int32_t> dispatchRetry{kMemDynamicArray};
    GroupingConfig grouping;

    static const char* GetTypeString() { return "SessionConfig"; }
    void Transfer(JSONReadTransfer& reader);
};

struct ConfigValue
{
    // The addresses start as the player's configured ones.
    ConfigValue();

    bool enabled = true;
    core::string eventsEndPoint;
    core::string eventsNewEndPoint;
    core::string configUrl; // never read from the document
    int32_t protocolVersion = -1;
    dynamic_array<int32_t> appRunningTimeouts{kMemDynamicArray};
    SessionConfig session;

    static const char* GetTypeString() { return "ConfigValue"; }
    void Transfer(JSONReadTransfer& reader);
};

// A list of seconds from the document: its first 20 non-zero entries, or
// the current list when it has none.
void TakeNonZeroSeconds(dynamic_array<int32_t>& list, const dynamic_array<int32_t>& read);

// Reads the document's "connect" member, when the document is an object
// holding one, into the configuration.
void ReadConnectSection(ConfigValue& config, JSONReadTransfer& reader);

struct RemoteConfigRequest
{
    core::string url;
    HeaderHelper headers;
};

// The download of the configuration: "<configUrl>/<appId>.json" for a
// cloud project, else "<configUrl>/localproject.json", with the client's
// identity headers and "If-None-Match" when an entity tag is cached.
RemoteConfigRequest MakeRemoteConfigRequest(const core::string& configUrl, const core::string& appId, const core::string& cloudProjectId,
                                            const CommonHeader& common, uint64_t sessionId, const core::string& entityTag);

struct DispatchAddresses
{
    core::string eventsUrlOverride;
    core::string newEventsUrlOverride;
};

// The dispatcher's settings from the configuration; the keys keep theirs.
void FillDispatchConfig(CloudWebService::DispatchConfig& dispatch, const ConfigValue& config, const DispatchAddresses& overrides,
                        int32_t baseProtocolVersion);
} // namespace KestuEngine::Connect
