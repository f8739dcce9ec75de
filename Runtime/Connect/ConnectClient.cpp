/*
 * Drives the analytics handler from session reports: a report becomes a requested state,
 * RequestState asks the transition table which state to enter, and the matching On... method does
 * the work. Configuration passes between threads: the cached file is read and dispatched to the
 * listeners, a download is requested, and the later read queues ApplyConfig on the main thread,
 * which requests the start. Events posted too early wait in the pending list until OnStarted hands
 * them to the handler. The derived client adds the service registry, the device fields and the
 * global callbacks, and its one instance is deleted by the runtime cleanup.
 */
#include "Runtime/Connect/ConnectClient.h"

#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Connect/ConnectIdentity.h"
#include "Runtime/Connect/ConnectSessionService.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/DeviceDetails.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/PlatformIdentity.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Runtime/PlayerLoop/SystemInformation.h"
#include "Runtime/Web/HeaderHelper.h"

namespace KestuEngine::Connect
{
using CloudWebService::QueuedEvent;

namespace
{
core::string ClientPersistentDataPath() { return GetFileSystem().GetLocalFileSystem().GetPersistentPath(); }
} // namespace

BaseKestuConnectClient::BaseKestuConnectClient() = default;

BaseKestuConnectClient::~BaseKestuConnectClient()
{
    // ShutdownClient nulls the pointer after its own release, so the creation's reference is given
    // back once only.
    if (handler != nullptr)
        handler->Release();
}

void BaseKestuConnectClient::EnterState(int32_t newState)
{
    int32_t current = state.load();
    // A failed exchange reloads current, so the loop ends once newState is stored, whatever it
    // replaces. Whether the change is permitted was settled before, in RequestState.
    while (!state.compare_exchange_weak(current, newState))
    {
    }
}

bool BaseKestuConnectClient::RequestState(int32_t requested)
{
    // A request made from inside one of the On... methods below is dropped, not queued, so a
    // transition runs to its end before the next can begin.
    if (busy)
        return false;
    busy = true;
    ConnectTransitionFlags flags;
    flags.configEnabled = configEnabled;
    flags.configApplied = configApplied;
    flags.sessionChanged = sessionChanged;
    const int32_t entered = NextConnectState(state.load(), requested, flags);
    // The work follows the state the table returned, not the one requested. A negative result
    // matches no case, so nothing runs and the caller gets false.
    switch (entered)
    {
    case kConnectInitialized: OnInitialized(); break;
    case kConnectReady: OnReady(); break;
    case kConnectStarted: OnStarted(); break;
    case kConnectPaused: OnPaused(); break;
    case kConnectStopped: OnStopped(); break;
    default: break;
    }
    busy = false;
    return entered >= 0;
}

void BaseKestuConnectClient::OnSessionStateChanged(int32_t sessionState, uint64_t newSessionId, uint64_t elapsedMs)
{
    // The comparison must come before the identifier is overwritten. With 5 stored, a report of 5
    // gives false and a report of 6 gives true.
    sessionChanged = newSessionId != sessionId;
    sessionId = newSessionId;
    sessionElapsedMs = elapsedMs;
    switch (sessionState)
    {
    case kSessionPaused: RequestState(kConnectPaused); return;
    case kSessionStopped: ShutdownClient(); return;
    case kSessionStarted:
    case kSessionResumed:
    {
        const int32_t current = state.load();
        // A client that never started, or was stopped, has to be set up from the settings again
        // first. When the settings give no plan, the report ends here.
        if ((current == kConnectUninitialized || current == kConnectStopped) && !InitializeFromSettings())
            return;
        // A resumed session that kept its identifier only starts again.
        if (sessionState == kSessionResumed && !sessionChanged)
        {
            RequestState(kConnectStarted);
            return;
        }
        // The identifier is requested only after an accepted request. An event it produces before
        // the start is kept with the other pending ones.
        if (RequestState(kConnectStarted))
            RequestAdsId();
        return;
    }
    default: return;
    }
}

void BaseKestuConnectClient::RequestAdsId()
{
    // The only platform that asks without being told to.
    constexpr int32_t kPlatformAskingForAdsId = 11;
    // The record may be null when no settings are registered; then the platform alone decides.
    const ConnectSettingsRecord* settings = GetConnectSettingsRecord();
    const bool wanted = GetRuntimePlatform() == kPlatformAskingForAdsId || (settings != nullptr && settings->requestAdvertisingId);
    if (!wanted || !IsInteractiveSession())
        return;
    // The device's provider answers at once.
    AdvertisingIdentifier answer;
    GetAdvertisingIdentifier(answer);
    OnAdsIdReceived(answer.identifier, answer.trackingEnabled, core::string());
}

void BaseKestuConnectClient::OnAdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& error)
{
    if (!error.empty() || identifier.empty())
        return;
    DeviceInfoEvent advertising(identifier, trackingEnabled);
    PostEvent(advertising, 0);
}

bool BaseKestuConnectClient::InitializeFromSettings()
{
    // A refused plan returns before any member is changed. Empty addresses in an accepted plan
    // leave the current ones in place.
    ConnectInitPlan plan;
    if (!PlanConnectInit(GetConnectSettingsRecord(), IsInteractiveSession(), plan))
        return false;
    if (!plan.configUrl.empty())
        configUrl = plan.configUrl;
    if (!plan.eventsUrlOverride.empty())
    {
        // One override serves both event forms. While these stay empty, FillDispatchConfig takes
        // the end points of the configuration instead.
        eventsUrlOverride = plan.eventsUrlOverride;
        newEventsUrlOverride = plan.eventsUrlOverride;
    }
    InitializeClient(plan.cloudProjectId, plan.localProjectId, plan.initFlags);
    return true;
}

void BaseKestuConnectClient::InitializeClient(const core::string& cloudProject, const core::string& localProject, int32_t flags)
{
    // The identity is stored before the request because OnInitialized runs inside it and reads
    // these members for the common header and the handler.
    appId = ConnectAppId(cloudProject, localProject);
    cloudProjectId = cloudProject;
    localProjectId = localProject;
    initFlags = flags;
    RequestState(kConnectInitialized);
}

void BaseKestuConnectClient::OnInitialized()
{
    EnterState(kConnectInitialized);
    configApplied = false;
    const core::string persistentPath = ClientPersistentDataPath();
    FillCommonHeader(common, appId, localProjectId, GetCloudUserId(cloudUserId, persistentPath, cloudProjectId));
    stored.hasDataFolder = !persistentPath.empty();
    // An existing handler is kept and initialized again; a new one is made only after a shutdown
    // released the last or on the first pass.
    if (handler == nullptr)
        handler = CreateServiceHandler(); // the creation's reference is the client's
    // The flag keeps repeated initialization from registering the listener twice. ShutdownClient
    // clears it when it unregisters.
    if (!connectListenerRegistered)
    {
        AddConfigListener(core::string("connect")).Register(&ReadConnectSectionCallback, &connectConfig);
        connectListenerRegistered = true;
    }
    stored.handler = handler;
    if (handler != nullptr)
    {
        handler->Initialize(appId, static_cast<uint32_t>(initFlags));
        handler->SetListener(this);
    }
}

void BaseKestuConnectClient::ReadConnectSectionCallback(const void* self, const core::string&, JSONReadTransfer& document)
{
    // The pointer is the &connectConfig given at registration, so the section is read straight
    // into the client's configuration.
    ReadConnectSection(*static_cast<ConfigValue*>(const_cast<void*>(self)), document);
}

void BaseKestuConnectClient::OnReady()
{
    // The old state is read before EnterState replaces it, since the next check depends on where
    // the client came from.
    const int32_t previous = state.load();
    EnterState(kConnectReady);
    // Returning from a pause with no configuration applied yet starts no further read or download.
    if (previous == kConnectPaused && !configApplied)
        return;
    configApplied = false;
    // The first pass reads the cached file, and the end of that read sets configRequested. Later
    // passes go directly to the download.
    if (configRequested)
        RequestRemoteConfig();
    else
        ReadCachedConfig();
}

void BaseKestuConnectClient::RequestRemoteConfig()
{
    // An address from the settings wins. Otherwise the configuration's address is taken here and
    // kept for later requests.
    if (configUrl.empty())
        configUrl = connectConfig.configUrl;
    // No configured service: nothing leaves the device.
    if (configUrl.empty() || handler == nullptr)
        return;
    const RemoteConfigRequest request =
        MakeRemoteConfigRequest(configUrl, appId, cloudProjectId, common, sessionId, stored.values.configEtag);
    handler->DownloadFile(core::string(CloudWebService::kCloudConfigFile), request.url, request.headers);
}

void BaseKestuConnectClient::ReadCachedConfig()
{
    if (handler != nullptr)
        handler->ReadFileAsync(core::string(CloudWebService::kCloudConfigFile));
}

// Ends both kinds of read. On a first run the path is ReadCachedConfig, this method,
// RequestRemoteConfig, OnConfigFileSaved, ReadCachedConfig and this method again, which then
// queues ApplyConfigJob.
void BaseKestuConnectClient::OnFileRead(const core::string&, const core::string& text, bool ok)
{
    if (state.load() == kConnectStopped)
        return;
    // A failed read dispatches nothing, so the values already held stay, but the steps below still
    // run; a missing cache file therefore does not hold up the download.
    if (ok)
        listeners.DispatchConfigToListeners(text);
    if (!configRequested)
    {
        configRequested = true;
        // The stored values are loaded before the request is built, because it sends the entity
        // tag found among them.
        LoadValues(stored);
        RequestRemoteConfig();
        return;
    }
    configReceivedAgain = true;
    // The job runs later on the main thread, when the state may have changed, so ApplyConfig
    // checks it again before it requests the start.
    if (state.load() == kConnectReady)
        QueueMainThreadCallback(&ApplyConfigJob, this);
}

void BaseKestuConnectClient::OnConfigFileSaved(const core::string& tag)
{
    if (state.load() == kConnectStopped)
        return;
    // An empty tag leaves the earlier one in place.
    if (!tag.empty())
        stored.values.configEtag = tag;
    // The file just stored is read back, so downloaded and cached configurations reach the
    // listeners by the same path.
    ReadCachedConfig();
}

void BaseKestuConnectClient::ApplyConfigJob(void* userData) { static_cast<BaseKestuConnectClient*>(userData)->ApplyConfig(); }

void BaseKestuConnectClient::ApplyConfig()
{
    configEnabled = connectConfig.enabled;
    // With the service disabled, the events kept so far are dropped here, before a start could
    // hand them to the handler.
    if (!configEnabled)
        pending.DiscardAll();
    // The configuration starts at -1, which stands for no version given and leaves the current one
    // in use.
    if (connectConfig.protocolVersion >= 0)
        protocolVersion = connectConfig.protocolVersion;
    // This is set before the request because RequestState copies it into the flags for the table.
    configApplied = true;
    if (state.load() == kConnectReady)
        RequestState(kConnectStarted);
}

void BaseKestuConnectClient::OnStarted()
{
    EnterState(kConnectStarted);
    // The second test covers a change whose flag was overwritten before the start. If session 7 is
    // reported twice, the second report clears sessionChanged, but the header still holds the
    // older identifier, so the session counts as new.
    const bool newSession = sessionChanged || sessionId != common.sessionid;
    if (newSession)
    {
        handler->OnNewSession();
        // The header takes the new identifier before it is turned into JSON for StartSession
        // below.
        common.sessionid = sessionId;
    }
    handler->StartSession(CommonHeaderToJson(common), connectConfig.session.grouping.maxNumInQueue,
                          connectConfig.session.grouping.maxTimeout);
    HeaderHelper uploadHeaders;
    AddUploadHeaders(uploadHeaders);
    FillDispatchConfig(dispatchConfig, connectConfig, {eventsUrlOverride, newEventsUrlOverride}, baseProtocolVersion);
    handler->ConfigureDispatcher(dispatchConfig, uploadHeaders);

    // Read before the install event sets the stored flag, so CheckDeviceInfo gets the value from
    // before this start.
    const bool installed = stored.values.appInstalled;
    if (newSession)
    {
        // The state is already Started, so these events go straight to the handler, ahead of the
        // older ones still in the pending list.
        AppStartEvent start;
        PostEvent(start, start.flags);
        if (!installed)
        {
            AppInstallEvent install;
            install.engineVersion = GetEngineVersionString();
            install.appVersion = GetApplicationInfo().GetApplicationVersion();
            PostEvent(install, install.flags);
            stored.values.appInstalled = true;
        }
    }
    DeviceInfoEvent device;
    CheckDeviceInfo(deviceInfoSnapshot, device, stored.values, installed, &FillDeviceDetails,
                    [this](CloudWebService::CloudServiceEvent& event, uint32_t postFlags) { PostEvent(event, postFlags); });
    // Saved after appInstalled is set, so the install event is not posted again on a later start
    // that loads these values.
    SaveValues(stored);
    for (QueuedEvent* record : pending.TakeAll())
    {
        handler->QueueEvent(record);
        // Gives back the reference that the pending list held for the record.
        record->Release();
    }
    sessionChanged = false;
}

void BaseKestuConnectClient::SendAppRunning()
{
    // The counters are in milliseconds and integer division drops the rest: 61999 becomes 61
    // seconds.
    AppRunningEvent running(static_cast<uint32_t>(sessionElapsedMs / 1000), static_cast<uint32_t>(focusMs / 1000),
                            static_cast<uint32_t>(playMs / 1000), static_cast<uint32_t>(userMs / 1000));
    running.localTimeOffset = GetLocalTimeOffsetMs();
    PostEvent(running, 0);
}

void BaseKestuConnectClient::SaveSession()
{
    SendAppRunning();
    SaveValues(stored);
}

void BaseKestuConnectClient::OnPaused()
{
    // The running event is posted while the state is still Started; after EnterState it would go
    // to the pending list instead. The flush follows so that it covers this event.
    SaveSession();
    EnterState(kConnectPaused);
    handler->Flush();
    handler->Pause(true);
}

void BaseKestuConnectClient::OnStopped()
{
    // A paused session was already saved by OnPaused, so only a running one is saved here.
    if (state.load() == kConnectStarted)
        SaveSession();
    AppStopEvent stop;
    PostEvent(stop, stop.flags);
    handler->Flush();
    EnterState(kConnectStopped);
    handler->StopBatcher();
    handler->StopDispatcher();
}

bool BaseKestuConnectClient::PostEvent(CloudWebService::CloudServiceEvent& event, uint32_t flags)
{
    // Wraps the event in a record stamped with the current time and the protocol versions;
    // PostQueuedEvent then owns that record's reference.
    return PostQueuedEvent(MakeQueuedEvent(event, servicePrefix.c_str(), protocolVersion, baseProtocolVersion, GetTimeMs()), flags);
}

bool BaseKestuConnectClient::PostQueuedEvent(QueuedEvent* record, uint32_t flags)
{
    // On this path the reference is released whether or not the handler took the record. Otherwise
    // it passes to the pending list, and the result is true because the event is kept.
    if (PostsAtOnce(handler != nullptr, flags, state.load() == kConnectStarted))
    {
        const bool taken = handler->QueueEvent(record);
        record->Release();
        return taken;
    }
    pending.Append(record);
    return true;
}

bool BaseKestuConnectClient::ShutdownClient()
{
    // Refused while a transition runs, since the On... methods use the handler that is released
    // below.
    if (state.load() == kConnectUninitialized || handler == nullptr || busy)
        return false;
    RequestState(kConnectStopped);
    if (connectListenerRegistered)
    {
        // The pair of function and pointer must match the one registered in OnInitialized.
        AddConfigListener(core::string("connect")).Unregister(&ReadConnectSectionCallback, &connectConfig);
        connectListenerRegistered = false;
    }
    stored.handler = nullptr;
    handler->Release();
    handler = nullptr;
    return true;
}

void BaseKestuConnectClient::Tick()
{
    // The app-running timer is never turned on, so there is nothing to do.
}

KestuConnectClient::KestuConnectClient() : services(std::make_unique<CloudWebServicesManager>()) { RegisterCallbacks(); }

KestuConnectClient::~KestuConnectClient()
{
    // The callbacks go first, so no session report or frame update reaches the client while it
    // shuts down. ShutdownClient is called here, not left to the base destructor, while this
    // class's members and overrides still exist.
    UnregisterCallbacks();
    ShutdownClient();
    // The handler is entered in this class's registry: it goes before it.
    if (handler != nullptr)
    {
        handler->Release();
        handler = nullptr;
    }
}

CloudWebService::CloudServiceHandler* KestuConnectClient::CreateServiceHandler()
{
    return CloudWebService::CreateCloudServiceHandler(services.get(), CloudWebService::kCloudServiceAnalytics);
}

void KestuConnectClient::OnInitialized()
{
    // The device fields are filled before the base method, which completes the same header and
    // initializes the handler.
    common.deviceid = GetDeviceIdentifier();
    common.build_guid = GetBuildGUID();
    BaseKestuConnectClient::OnInitialized();
}

void KestuConnectClient::SessionStateCallback(const void* self, int32_t sessionState, uint64_t newSessionId, uint64_t elapsedMs)
{
    static_cast<KestuConnectClient*>(const_cast<void*>(self))->OnSessionStateChanged(sessionState, newSessionId, elapsedMs);
}

void KestuConnectClient::RegisterCallbacks()
{
    if (registered)
        return;
    // The object is passed as a plain pointer and cast back in SessionStateCallback, so it must be
    // unregistered before it is destroyed.
    GlobalCallbacks::Get().sessionStateChanged.Register(&SessionStateCallback, this);
    AddConfigListener(core::string("prefs")).Register(&RemotePrefs::OnRemotePrefs, &remotePrefs);
    GetPlayerLoopCallbacks()[kPlayerLoopConnectClientUpdate] = &ConnectClientUpdate;
    registered = true;
}

void KestuConnectClient::UnregisterCallbacks()
{
    if (!registered)
        return;
    GetPlayerLoopCallbacks()[kPlayerLoopConnectClientUpdate] = nullptr;
    GlobalCallbacks::Get().sessionStateChanged.Unregister(&SessionStateCallback, this);
    AddConfigListener(core::string("prefs")).Unregister(&RemotePrefs::OnRemotePrefs, &remotePrefs);
    registered = false;
}

namespace
{
KestuConnectClient* s_Client = nullptr;

const RegisterRuntimeInitializeAndCleanup s_ClientLifetime(
    nullptr,
    [](void*) {
        // Cleanup deletes the client and resets the pointer, so ConnectClientUpdate does nothing
        // afterwards and a later GetConnectClient makes a new one.
        delete s_Client;
        s_Client = nullptr;
    },
    0);
} // namespace

KestuConnectClient& GetConnectClient()
{
    if (s_Client == nullptr)
        s_Client = new KestuConnectClient();
    return *s_Client;
}

void ConnectClientUpdate()
{
    // The frame update does not create the client; only GetConnectClient does.
    if (s_Client != nullptr)
        s_Client->Tick();
}
} // namespace KestuEngine::Connect
