#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Web/WebHandlers.h"

namespace KestuEngine::CloudWebService
{
class RestDownloader;

// A REST client's body, lent to the web request; the client owns the bytes.
class WebRequestUploadHandler : public UploadHandler
{
public:
    WebRequestUploadHandler(const void* bytes, uint64_t byteCount, const core::string& type);

    void Rewind() override { position = 0; }
    uint32_t Read(void* destination, uint32_t size, uint32_t count) override;
    uint64_t GetBytesRemaining() override { return position >= length ? 0 : length - position; }
    const void* GetData() override { return data; }
    uint64_t GetBytesSent() override { return position; }
    float GetProgress() override;

    const void* data;
    uint64_t length;
    uint64_t position = 0;
};

// Forwards a web request's body and end to a REST downloader until its
// client detaches it; a detached handler forwards nothing.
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

    void Detach() { detached.store(true, std::memory_order_release); }
    bool IsDetached() const { return detached.load(std::memory_order_acquire); }

    RestDownloader* target;
    std::atomic<uint64_t> expectedLength{0};

private:
    std::atomic<bool> detached{false};
};
} // namespace KestuEngine::CloudWebService
