#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Connect/CloudJobScheduler.h"
#include "Runtime/Connect/DataDispatcher.h"
#include "Runtime/Connect/DispatchConfig.h"
#include "Runtime/Connect/EventBatcher.h"
#include "Runtime/Connect/WebFileDownloader.h"
#include "Runtime/Connect/WebRequestRestClient.h"
#include "Runtime/Core/Strings/String.h"

class CloudWebServicesManager;
class HeaderHelper;

namespace KestuEngine::CloudWebService
{
enum CloudServiceType : int32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
};

// Told of the files the handler reads for it.
class ICloudServiceHandlerListener
{
public:
    // On the cloud worker: the configuration download has stored a new
    // "config", answered with this entity tag (empty when none was sent).
    virtual void OnConfigFileSaved(const core::string& tag) = 0;
    // On the cloud worker.
    virtual void OnFileRead(const core::string& name, const core::string& text, bool ok) = 0;

protected:
    ~ICloudServiceHandlerListener() = default;
};

using CloudFileDownloader = WebFileDownloader<WebRequestRestClient, WebRequestRestHeaderMap>;

// The service folder's file that holds the remote configuration.
inline constexpr const char* kCloudConfigFile = "config";

// The analytics pipeline of one service type: its scheduler, batcher,
// dispatcher and upload client, its folder below the persistent data path
// (or the temporary cache path), small file reads and writes there, and a
// queue of file downloads of which only the first is started; a successful
// download of "config" is reported to the listener on the cloud worker.
// Reference-counted; the last Release shuts it down. Main thread, except
// the asynchronous read's job and the download's report.
class CloudServiceHandler : private IRestDownloaderListener
{
public:
    static constexpr size_t kReadBufferSize = 2048;

    // Through Release, once no holder is left.
    ~CloudServiceHandler() override;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // Bit 1 deletes the service folder first, bit 0 the archived batches.
    // Refused for an identifier that is not one plain folder name, and when
    // the device gives neither a persistent nor a cache folder.
    bool Initialize(const core::string& applicationId, uint32_t flags);
    bool Shutdown();

    void SetListener(ICloudServiceHandlerListener* newListener) { listener = newListener; }
    bool StartSession(const core::string& header, uint32_t maxEventsPerBatch, uint32_t value);
    bool Pause(bool flush) { return batcher.Pause(flush); }
    bool StopBatcher() { return batcher.Stop(); }
    bool ConfigureDispatcher(const DispatchConfig& config, const HeaderHelper& headers);
    bool StopDispatcher() { return dispatcher.Stop(); }
    void OnNewSession() { dispatcher.ResetRetry(); }
    bool QueueEvent(QueuedEvent* event) { return batcher.Queue(event); }
    bool Flush();

    // Names are relative to the service folder; one that climbs out is refused.
    bool DownloadFile(const core::string& name, const core::string& url, const HeaderHelper& headers);
    bool WriteFile(const core::string& name, const core::string& text);
    bool ReadFile(const core::string& name, core::string& text);
    bool ReadFileAsync(const core::string& name);

    bool IsInitialized() const { return initialized.load(std::memory_order_acquire) != 0; }
    int32_t GetType() const { return type; }
    const core::string& GetTypeName() const { return typeName; }
    const core::string& GetRootFolder() const { return rootFolder; }
    const core::string& GetArchivedEventsFolder() const { return archivedEventsFolder; }
    EventBatcher& GetBatcher() { return batcher; }
    DataDispatcher& GetDispatcher() { return dispatcher; }
    CloudJobScheduler& GetScheduler() { return scheduler; }
    WebRequestRestClient& GetUploadClient() { return uploadClient; }
    const std::vector<CloudFileDownloader*>& GetDownloads() const { return downloads; }

private:
    friend CloudServiceHandler* CreateCloudServiceHandler(CloudWebServicesManager* manager, int32_t type);
    CloudServiceHandler(CloudWebServicesManager* owner, int32_t serviceType);
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    static void ReadFileJob(void* userData);
    static void FileSavedJob(void* userData);
    // On the web request's thread.
    void OnDownloadFinished(RestDownloader* downloader) override;

    int32_t type;
    core::string appId;
    core::string typeName;
    core::string rootFolder;
    core::string archivedEventsFolder;
    DispatchConfig dispatchConfig;
    CloudJobScheduler scheduler;
    EventBatcher batcher;
    DataDispatcher dispatcher;
    WebRequestRestClient uploadClient;
    char* readBuffer = nullptr;
    std::atomic<uint32_t> initialized{0};
    std::atomic<int32_t> refCount{1};
    std::vector<CloudFileDownloader*> downloads;
    ICloudServiceHandlerListener* listener = nullptr;
    CloudWebServicesManager* manager;
};

// The manager's handler of the type, made when missing; null without a
// manager and for types that have no handler (0 and 3 and above).
CloudServiceHandler* CreateCloudServiceHandler(CloudWebServicesManager* manager, int32_t type);
} // namespace KestuEngine::CloudWebService
