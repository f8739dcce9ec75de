#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Web/WebHandlers.h"

namespace KestuEngine::CloudWebService
{
class RestDownloader;

// A REST client's body for the web request: a copy of its own, so a
// transfer still reading on the request's worker never reads bytes the
// client has let go (an abort does not wait for the worker).
class WebRequestUploadHandler : public UploadHandler
{
public:
    WebRequestUploadHandler(const void* bytes, uint64_t byteCount, const core::string& type);

    void Rewind() override { position = 0; }
    uint32_t Read(void* destination, uint32_t size, uint32_t count) override;
    uint64_t GetBytesRemaining() override { return position >= body.size() ? 0 : body.size() - position; }
    const void* GetData() override { return body.empty() ? nullptr : body.data(); }
    uint64_t GetBytesSent() override { return position; }
    float GetProgress() override;

    uint64_t position = 0;

private:
    dynamic_array<uint8_t> body{kMemWebRequest};
};

// Forwards a web request's body and end to a REST downloader until its
// client detaches it; a detached handler forwards nothing. Forwarding runs on
// the request's worker, detaching on the client's thread: once Detach has
// returned, no call into the downloader is under way, so the client may
// delete it.
class WebRequestDownloadHandler : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* downloader) : target(downloader) {}

    uint32_t ReceiveData(const void* bytes, uint32_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override;
    void OnFailed() override;
    uint64_t GetContentLength() override { return IsDetached() ? 0 : receivedBytes.load(); }
    float GetProgress() override;

    void Detach();
    bool IsDetached() const { return detached.load(std::memory_order_acquire); }

    RestDownloader* target;
    std::atomic<uint64_t> expectedLength{0};

private:
    std::atomic<bool> detached{false};
    Mutex forwarding;  // held while a call reaches the downloader
};
} // namespace KestuEngine::CloudWebService
