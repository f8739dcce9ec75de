#include "Runtime/Connect/CloudServiceHandler.h"

#include <cstdio>

#include "Runtime/Connect/CloudFiles.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Runtime/Web/HeaderHelper.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"
#include "Runtime/Web/WebResponses.h"

namespace KestuEngine::CloudWebService
{
namespace
{
const char* const kServiceTypeNames[] = {"UnknownType", "Analytics", "Editor"};

// The folder the service's own lies below: the persistent data path, or the
// temporary cache path when there is none.
core::string ServiceBaseFolder()
{
    LocalFileSystemHandler& local = GetFileSystem().GetLocalFileSystem();
    core::string base = local.GetPersistentPath();
    if (base.empty())
        base = local.GetTemporaryCachePath();
    return base;
}

void AddHeaders(IRestClient& client, const HeaderHelper& headers)
{
    for (const HeaderHelper::Pair& pair : headers.Pairs())
        client.AddHeader(pair.name, pair.value);
}

// One folder name of the service's path: the project identifier comes from
// the project's settings and a recursive delete follows it, so it must not
// climb out of or reach across the "Kestu" folder.
bool IsPlainFolderName(const core::string& name)
{
    return !name.empty() && name.find('/') == core::string::npos && name.find('\\') == core::string::npos && !(name == ".") &&
           !(name == "..");
}

// A file name below the service folder, never above it.
bool StaysInsideFolder(const core::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == core::string::npos)
            end = name.size();
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

struct ReadFileRecord
{
    core::string name;
    CloudServiceHandler* handler;
    std::atomic<int32_t> count{1};
};

struct SavedFileRecord
{
    core::string tag;
    CloudServiceHandler* handler;
};
} // namespace

CloudServiceHandler* CreateCloudServiceHandler(CloudWebServicesManager* manager, int32_t type)
{
    if (manager == nullptr)
        return nullptr;
    if (CloudServiceHandler* existing = manager->Find(type))
        return existing;
    if (type != kCloudServiceAnalytics && type != kCloudServiceEditor)
        return nullptr;
    CloudServiceHandler* handler = KESTU_NEW(CloudServiceHandler, kMemCloudService)(manager, type);
    manager->Enter(type, handler);
    return handler;
}

CloudServiceHandler::CloudServiceHandler(CloudWebServicesManager* owner, int32_t serviceType)
    : type(serviceType), typeName(kServiceTypeNames[serviceType]), dispatcher(&uploadClient), manager(owner)
{
}

CloudServiceHandler::~CloudServiceHandler()
{
    Shutdown();
    if (manager != nullptr)
        manager->Forget(type);
}

void CloudServiceHandler::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, kMemCloudService);
}

bool CloudServiceHandler::Initialize(const core::string& applicationId, uint32_t flags)
{
    if (IsInitialized() || !IsPlainFolderName(applicationId))
        return false;
    // Without either folder the path would start at the file-system root.
    const core::string base = ServiceBaseFolder();
    if (base.empty())
        return false;
    appId = applicationId;
    rootFolder = base;
    for (const char* part : {"Kestu", appId.c_str(), typeName.c_str()})
    {
        rootFolder += '/';
        rootFolder += part;
    }
    if ((flags & 2) != 0)
        DeleteExisting(rootFolder.c_str(), true);
    archivedEventsFolder = JoinCloudPath(rootFolder, "ArchivedEvents");
    if ((flags & 1) != 0)
        DeleteExisting(archivedEventsFolder.c_str(), true);
    if (!DirectoryExists(archivedEventsFolder.c_str()))
        CreateDirectoryRecursive(archivedEventsFolder.c_str()); // a failure shows later as unsaved batches

    scheduler.Start();
    readBuffer = static_cast<char*>(KESTU_MALLOC_ALIGNED(kMemCloudService, kReadBufferSize, 16));
    batcher.Initialize(archivedEventsFolder, &scheduler);
    dispatcher.Initialize(archivedEventsFolder, readBuffer, kReadBufferSize, &scheduler);
    batcher.SetListener(&dispatcher);
    if (manager != nullptr)
        manager->Append(this);
    initialized.store(1, std::memory_order_release);
    return true;
}

bool CloudServiceHandler::Shutdown()
{
    if (!IsInitialized())
        return false;
    initialized.store(0, std::memory_order_release);
    if (manager != nullptr)
        manager->RemoveAll(this);
    batcher.Shutdown();
    dispatcher.Shutdown();
    scheduler.Stop();
    // An upload still under way must not report its end to a dispatcher
    // initialised again later.
    uploadClient.Abort();
    KESTU_FREE(kMemCloudService, readBuffer);
    readBuffer = nullptr;
    for (CloudFileDownloader* download : downloads)
    {
        download->client.Abort();
        KESTU_DELETE(download, kMemCloudService);
    }
    downloads.clear();
    return true;
}

bool CloudServiceHandler::StartSession(const core::string& header, uint32_t maxEventsPerBatch, uint32_t value)
{
    return batcher.Start(header, maxEventsPerBatch, value);
}

bool CloudServiceHandler::ConfigureDispatcher(const DispatchConfig& config, const HeaderHelper& headers)
{
    dispatchConfig.formatKind = config.formatKind;
    dispatchConfig.maxEventsPerRequest = config.maxEventsPerRequest;
    dispatchConfig.expirySeconds = config.expirySeconds;
    dispatchConfig.continuousRequestLimit = config.continuousRequestLimit;
    dispatchConfig.continuousWaitSeconds = config.continuousWaitSeconds;
    dispatchConfig.headerKey = config.headerKey;
    dispatchConfig.commonKey = config.commonKey;
    dispatchConfig.eventsKey = config.eventsKey;
    dispatchConfig.objectFormUrl = config.objectFormUrl;
    dispatchConfig.lineFormUrl = config.lineFormUrl;
    dispatchConfig.retryIntervals = config.retryIntervals;
    AddHeaders(uploadClient, headers);
    return dispatcher.Start(&dispatchConfig);
}

bool CloudServiceHandler::Flush()
{
    if (!IsInitialized())
        return false;
    dispatcher.Kick();
    batcher.ScheduleFlush();
    return true;
}

bool CloudServiceHandler::DownloadFile(const core::string& name, const core::string& url, const HeaderHelper& headers)
{
    if (!IsInitialized() || !StaysInsideFolder(name))
        return false;
    CloudFileDownloader* download = KESTU_NEW(CloudFileDownloader, kMemCloudService)(this);
    download->client.SetURL(url);
    download->client.SetDownloader(download);
    download->name = name;
    if (!download->SetTarget(JoinCloudPath(rootFolder, name.c_str())))
    {
        KESTU_DELETE(download, kMemCloudService);
        return false;
    }
    AddHeaders(download->client, headers);
    downloads.push_back(download);
    if (downloads.size() == 1)
        download->client.Get();
    return true;
}

bool CloudServiceHandler::WriteFile(const core::string& name, const core::string& text)
{
    if (!IsInitialized() || !StaysInsideFolder(name))
        return false;
    RestFileDownloader file;
    if (!file.SetTarget(JoinCloudPath(rootFolder, name.c_str())))
        return false;
    return file.Write(text.data(), text.size()) == text.size() && !file.openFailed;
}

bool CloudServiceHandler::ReadFile(const core::string& name, core::string& text)
{
    if (!IsInitialized() || !StaysInsideFolder(name))
        return false;
    FileAccessor file;
    if (!file.Open(ResolvePath(JoinCloudPath(rootFolder, name.c_str()).c_str()).c_str(), kFileModeRead))
        return false;
    const uint64_t size = file.Size();
    if (size == 0)
        return false;
    text.resize(static_cast<size_t>(size));
    uint64_t got = 0;
    const bool read = file.Read(size, text.data(), &got) && got != 0;
    text.resize(static_cast<size_t>(got));
    return read;
}

bool CloudServiceHandler::ReadFileAsync(const core::string& name)
{
    if (!IsInitialized())
        return false;
    ReadFileRecord* record = KESTU_NEW(ReadFileRecord, kMemCloudService)();
    record->name = name;
    record->handler = this;
    scheduler.Schedule(&ReadFileJob, record);
    return true;
}

void CloudServiceHandler::ReadFileJob(void* userData)
{
    ReadFileRecord* record = static_cast<ReadFileRecord*>(userData);
    CloudServiceHandler* handler = record->handler;
    if (handler->IsInitialized())
    {
        core::string text;
        const bool ok = handler->ReadFile(record->name, text);
        if (handler->listener != nullptr)
            handler->listener->OnFileRead(record->name, text, ok);
    }
    if (record->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(record, kMemCloudService);
}

void CloudServiceHandler::OnDownloadFinished(RestDownloader* downloader)
{
    CloudFileDownloader* download = static_cast<CloudFileDownloader*>(downloader);
    if (!IsInitialized() || download->HasFailed() || download->openFailed || !(download->name == kCloudConfigFile))
        return;
    // A stored body is news, and so is an answer that the stored copy is
    // still current (its body was not written); an error page is not.
    const uint32_t status = download->client.GetResponseCode();
    if ((status < 200 || status >= 300) && status != CloudFileDownloader::kNotModified)
        return;
    SavedFileRecord* record = KESTU_NEW(SavedFileRecord, kMemCloudService)();
    // The request is not marked done yet, so its response head is read here.
    const KestuWebRequest* request = download->client.GetRequest();
    const StatusHelper* response = request != nullptr ? request->GetResponses().Current() : nullptr;
    if (const core::string* tag = response != nullptr ? response->headers.Find("ETag") : nullptr)
        record->tag = *tag;
    record->handler = this;
    if (!scheduler.Schedule(&FileSavedJob, record))
        KESTU_DELETE(record, kMemCloudService);
}

void CloudServiceHandler::FileSavedJob(void* userData)
{
    SavedFileRecord* record = static_cast<SavedFileRecord*>(userData);
    CloudServiceHandler* handler = record->handler;
    if (handler->IsInitialized() && handler->listener != nullptr)
        handler->listener->OnConfigFileSaved(record->tag);
    KESTU_DELETE(record, kMemCloudService);
}
} // namespace KestuEngine::CloudWebService
