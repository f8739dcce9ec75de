/*
 * Provides in-memory download and upload handlers that record how a web request used them. The
 * request calls their overrides, possibly from another thread, while a test sets the plain fields
 * beforehand and reads the counters later. The counters are atomic for that reason, and the
 * received body has a mutex of its own.
 */
#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Web/WebHandlers.h"

// A download handler that keeps the body and counts what the request did
// with it; optionally busy for a while or completed on the main thread.
class BufferDownload : public DownloadHandler
{
public:
    // Takes the whole block and returns its full length. It also notes the name of the calling
    // thread and the number of live curl allocations, which can be observed just while a transfer
    // is running.
    uint32_t ReceiveData(const void* bytes, uint32_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        body.append(static_cast<const char*>(bytes), length);
        receivedBytes += length;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        dataThread = name;
        curlBlocksDuringTransfer = GetLiveAllocationCount(kMemCurl);
        return length;
    }
    void ReceiveContentLength(uint64_t length) override { announced = length; }
    void CompleteContent() override
    {
        // Stored before the atomic completions counter goes up, so a test that has seen the count
        // rise can read the thread id.
        completeThread = std::this_thread::get_id();
        ++completions;
        done = true;
    }
    void OnFailed() override { ++failures; }
    bool NeedsMainThreadCompletion() override { return onMainThread; }
    // Answers true as many times as the counter says: from 2 it gives true, true, then false.
    // Later calls push the counter below zero, so set it anew instead of adding to it.
    bool IsBusy() override { return busyAnswers.fetch_sub(1) > 0; }
    uint64_t GetContentLength() override { return announced; }
    // Without an announced length the progress is 0, which avoids a division by zero.
    float GetProgress() override { return announced != 0 ? static_cast<float>(receivedBytes.load()) / static_cast<float>(announced) : 0.0f; }
    // The base timer still starts, but its result is dropped in favour of startCode, so a test can
    // choose what the request sees.
    int32_t StartTimer() override
    {
        DownloadHandler::StartTimer();
        return startCode;
    }

    // Guards body and the other values written in ReceiveData; hold it when reading them during a
    // transfer.
    std::mutex mutex;
    std::string body;
    std::string dataThread;
    uint64_t curlBlocksDuringTransfer = 0;
    std::atomic<uint64_t> announced{0};
    std::atomic<int> completions{0};
    std::atomic<int> failures{0};
    std::atomic<int> busyAnswers{0};
    bool onMainThread = false;
    int32_t startCode = 0;
    std::thread::id completeThread;
};

// A body from memory, rewound before every transfer; or one that cannot be read.
class BufferUpload : public UploadHandler
{
public:
    explicit BufferUpload(std::string bytes, bool failing = false) : data(std::move(bytes)), failRead(failing) {}
    // Goes back to the first byte but leaves sent as it is.
    void Rewind() override
    {
        ++rewinds;
        at = 0;
    }
    uint32_t Read(void* destination, uint32_t size, uint32_t count) override
    {
        // A failing body reports the error before it touches the destination or the position.
        if (failRead)
            return kReadFailed;
        // The product is widened first so that it cannot wrap at 32 bits, then limited to what is
        // left. Ten bytes read four at a time give 4, 4, 2 and then 0.
        const size_t take = std::min<size_t>(static_cast<size_t>(size) * count, data.size() - at);
        std::memcpy(destination, data.data() + at, take);
        at += take;
        return static_cast<uint32_t>(take);
    }
    uint64_t GetBytesRemaining() override { return data.size() - at; }
    const void* GetData() override { return data.data(); }
    uint64_t GetBytesSent() override { return sent; }
    // An empty body counts as fully sent. Otherwise progress follows the bytes reported as sent,
    // not those already read.
    float GetProgress() override { return data.empty() ? 1.0f : static_cast<float>(sent) / static_cast<float>(data.size()); }
    void NotifyBytesSent(uint64_t total) override { sent = total; }

    std::string data;
    bool failRead;
    size_t at = 0;
    std::atomic<uint64_t> sent{0};
    std::atomic<int> rewinds{0};
};
