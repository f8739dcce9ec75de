#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Core/Strings/String.h"

// Receives a response body chunk by chunk and decides how its request
// completes. Reference-counted: the creator holds the first reference and
// each request it is given to adds its own; the last release deletes it.
// The transport calls ReceiveContentLength and ReceiveData on its connection
// thread, the request's steps the rest on a background worker, owners the
// progress queries from any thread.
class DownloadHandler
{
public:
    DownloadHandler();
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    // Bytes valid only during the call; the answer is not looked at.
    virtual uint32_t ReceiveData(const void* bytes, uint32_t length) = 0;
    // The announced length, at the response and before each chunk.
    virtual void ReceiveContentLength(uint64_t length) = 0;
    virtual void PrepareCompletion() {}
    virtual void CompleteContent() = 0;
    // True: CompleteContent runs on the main thread.
    virtual bool NeedsMainThreadCompletion() { return false; }
    virtual uint64_t GetContentLength() = 0;
    virtual float GetProgress() = 0;
    // A non-zero code stops the request before any transfer.
    virtual int32_t StartTimer();
    virtual void OnFailed() {}
    virtual bool IsDone() { return done; }
    // 2 or more after a good transfer fails the request with it.
    virtual int32_t GetErrorCode() { return 0; }
    // The request's completion waits while this answers true.
    virtual bool IsBusy() { return false; }
    // What is left over the rate so far, from when the timer started.
    virtual double GetSecondsRemaining();

    ScriptingObjectHandle scriptObject;
    std::atomic<bool> headersReceived{false};
    bool done = false;
    std::atomic<int32_t> refCount{1};
    // Written by the connection's thread, read by owners on theirs.
    std::atomic<uint64_t> receivedBytes{0};
    double startTime = 0.0;
    core::string contentType;

    // Through Release, once no holder is left.
    virtual ~DownloadHandler();
};

// Supplies a request body and its upload progress. Reference-counted like
// DownloadHandler; rewound before every transfer that sends the body.
class UploadHandler
{
public:
    // Read's answer for a body that cannot be delivered.
    static constexpr uint32_t kReadFailed = 0xFFFFFFFFu;

    UploadHandler();
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    virtual void Rewind() = 0;
    // At most size x count bytes; 0 once the body is exhausted.
    virtual uint32_t Read(void* destination, uint32_t size, uint32_t count) = 0;
    // Right after a rewind: the body's length.
    virtual uint64_t GetBytesRemaining() = 0;
    virtual const void* GetData() = 0;
    virtual uint64_t GetBytesSent() = 0;
    virtual float GetProgress() = 0;
    // The connection's total of bytes written so far.
    virtual void NotifyBytesSent(uint64_t totalBytesWritten) { (void)totalBytesWritten; }

    std::atomic<int32_t> refCount{1};
    ScriptingObjectHandle scriptObject;
    // When set, the request's default "Content-Type".
    core::string contentType;

    // Through Release, once no holder is left.
    virtual ~UploadHandler();
};
