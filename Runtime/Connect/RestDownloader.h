#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileAccessor.h"

namespace KestuEngine::CloudWebService
{
class RestDownloader;

// Told when a downloader's request has ended.
class IRestDownloaderListener
{
public:
    virtual void OnDownloadFinished(RestDownloader* downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

// Receives a REST request's body and its end. The flags stay set after the
// end until ResetState. Called on the web request's threads.
class RestDownloader
{
public:
    explicit RestDownloader(IRestDownloaderListener* newListener = nullptr) : listener(newListener) {}
    virtual ~RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;

    // The bytes taken.
    virtual size_t Write(const void* data, size_t length);
    virtual void SetContentLength(uint64_t length) { (void)length; }
    virtual void OnComplete();
    virtual void OnError();
    virtual bool IsDone() const { return done.load(std::memory_order_acquire); }
    virtual bool HasFailed() const { return failed.load(std::memory_order_acquire); }
    virtual void ResetState();

    // Set on the request's worker, read by the owner on its thread.
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    IRestDownloaderListener* listener;
};

// Writes the body into a target file, opened (truncated and marked excluded
// from backups) at the first bytes; a failed open takes nothing ever after.
class RestFileDownloader : public RestDownloader
{
public:
    explicit RestFileDownloader(IRestDownloaderListener* newListener = nullptr) : RestDownloader(newListener) {}
    ~RestFileDownloader() override;

    size_t Write(const void* data, size_t length) override;
    void SetContentLength(uint64_t length) override { expectedLength = length; }
    void OnComplete() override;
    void OnError() override;
    // Makes the parent folders and an empty file; false when either fails.
    virtual bool SetTarget(const core::string& path);

    bool targetReady = false;
    bool opened = false;
    bool openFailed = false;
    core::string targetPath;
    FileAccessor file;
    uint64_t expectedLength = 0;
    uint64_t written = 0;

private:
    void CloseTarget();
};
} // namespace KestuEngine::CloudWebService
