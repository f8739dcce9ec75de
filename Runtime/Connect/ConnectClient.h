#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/CommonHeader.h"
#include "Runtime/Connect/ConfigListeners.h"
#include "Runtime/Connect/ConnectConfig.h"
#include "Runtime/Connect/ConnectEventPosting.h"
#include "Runtime/Connect/ConnectEvents.h"
#include "Runtime/Connect/ConnectState.h"
#include "Runtime/Connect/DispatchConfig.h"
#include "Runtime/Connect/PersistentValues.h"
#include "Runtime/Core/Strings/String.h"

class CloudWebServicesManager;

// The analytics session of the player: follows the session service,
// starts from the connect settings, drives the analytics handler through
// six states, fetches and applies the remote configuration, and posts the
// application and session events. Without connect settings (the player
// registers none) it stays Uninitialized and sends nothing.
namespace KestuEngine::Connect
{
class BaseKestuConnectClient : public CloudWebService::ICloudServiceHandlerListener
{
public:
    BaseKestuConnectClient();
    virtual ~BaseKestuConnectClient();
    BaseKestuConnectClient(const BaseKestuConnectClient&) = delete;
    BaseKestuConnectClient& operator=(const BaseKestuConnectClient&) = delete;

    // Cloud worker: the downloaded configuration was stored.
    void OnConfigFileSaved(const core::string& tag) override;
    // Cloud worker: a read of "config" ended.
    void OnFileRead(const core::string& name, const core::string& text, bool ok) override;

    // To the handler at once when it exists and the post closes its batch
    // (bit 0) or the session has started; otherwise kept until the start.
    // Takes the record's reference.
    virtual bool PostQueuedEvent(CloudWebService::QueuedEvent* record, uint32_t flags);
    virtual bool PostEvent(CloudWebService::CloudServiceEvent& event, uint32_t flags);

    // The session service's report; main thread.
    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId, uint64_t elapsedMs);
    // False when dropped (a change is running) or refused by the table.
    bool RequestState(int32_t requested);
    bool ShutdownClient();
    // Main thread: the per-frame update; nothing while the timer is off.
    void Tick();
    // Main thread: applies the configuration last read.
    void ApplyConfig();
    // The advertising identifier provider's answer: a known identifier
    // without an error goes out as the advertising form of "deviceInfo".
    void OnAdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& error);

    ConfigSectionCallbacks& AddConfigListener(const core::string& key) { return listeners.AddConfigListener(key); }

    int32_t GetState() const { return state.load(); }
    const CommonHeader& GetCommon() const { return common; }
    const ConfigValue& GetConfig() const { return connectConfig; }
    StoredValues& GetStoredValues() { return stored; }
    CloudWebService::CloudServiceHandler* GetHandler() const { return handler; }
    size_t GetPendingCount() const { return pending.Count(); }
    int32_t GetProtocolVersion() const { return protocolVersion; }
    bool IsConfigEnabled() const { return configEnabled; }

protected:
    virtual CloudWebService::CloudServiceHandler* CreateServiceHandler() = 0;
    virtual void OnInitialized();
    virtual void OnReady();
    virtual void OnStarted();
    virtual void SaveSession();
    virtual void OnPaused();
    virtual void OnStopped();
    virtual void SendAppRunning();

    bool InitializeFromSettings();
    // Asks the provider for the advertising identifier when the platform or
    // the settings want it and the session is interactive.
    void RequestAdsId();
    void InitializeClient(const core::string& cloudProject, const core::string& localProject, int32_t flags);
    void EnterState(int32_t newState);
    void RequestRemoteConfig();
    void ReadCachedConfig();
    static void ApplyConfigJob(void* userData);
    static void ReadConnectSectionCallback(const void* self, const core::string& key, JSONReadTransfer& document);

    std::atomic<int32_t> state{kConnectUninitialized};
    int32_t baseProtocolVersion = 0;
    int32_t protocolVersion = 1;
    core::string servicePrefix{"analytics"};
    core::string appId;
    core::string cloudProjectId;
    core::string localProjectId;
    uint64_t sessionId = 0;
    uint64_t sessionElapsedMs = 0;
    uint64_t focusMs = 0;
    uint64_t playMs = 0;
    uint64_t userMs = 0;
    bool sessionChanged = false;
    bool configReceivedAgain = false;
    bool configApplied = false;
    bool configRequested = false;
    bool configEnabled = true;
    bool busy = false;
    bool connectListenerRegistered = false;
    core::string configUrl;
    core::string eventsUrlOverride;
    core::string newEventsUrlOverride;
    core::string cloudUserId;
    CloudWebService::DispatchConfig dispatchConfig;
    CloudWebService::CloudServiceHandler* handler = nullptr;
    int32_t initFlags = 0;
    DeviceInfoSnapshot deviceInfoSnapshot;
    CommonHeader common;
    ConfigListenerMap listeners;
    ConfigValue connectConfig;
    StoredValues stored;
    PendingEvents pending;
};

class KestuConnectClient : public BaseKestuConnectClient
{
public:
    // Registers the session listener, the "prefs" listener and the
    // per-frame slot.
    KestuConnectClient();
    ~KestuConnectClient() override;

    const RemotePrefs& GetRemotePrefs() const { return remotePrefs; }

protected:
    CloudWebService::CloudServiceHandler* CreateServiceHandler() override;
    void OnInitialized() override;

private:
    static void SessionStateCallback(const void* self, int32_t sessionState, uint64_t sessionId, uint64_t elapsedMs);
    void RegisterCallbacks();
    void UnregisterCallbacks();

    std::unique_ptr<CloudWebServicesManager> services;
    RemotePrefs remotePrefs;
    bool registered = false;
};

// The one client of the process, made on the first call.
KestuConnectClient& GetConnectClient();
// The player-loop slot's function: the client's Tick, when there is one.
void ConnectClientUpdate();
} // namespace KestuEngine::Connect
