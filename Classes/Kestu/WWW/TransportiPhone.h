#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Runtime/Core/Strings/String.h"

class DownloadHandler;
class HeaderHelper;
class KestuWWWConnectionDelegate;
class NSMutableURLRequest;
class StatusHelper;
class UploadHandler;

// The transfer state a web request embeds: runs one transfer at a time
// over a platform connection and waits for it on the request's worker; the
// connection reports back through the On... entry points on its queue
// thread. Abort may come from any thread.
class TransportiPhone
{
public:
    TransportiPhone();
    ~TransportiPhone();
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // One transfer, returned from once it has ended: the result code. A
    // timeout of 0 turns the transport's own timeout off; all ones is none.
    int32_t Perform(const core::string& url, uint64_t timeoutMs, int32_t method, const core::string& customMethod, const HeaderHelper& headers,
                    UploadHandler* uploadHandler, DownloadHandler* downloadHandler, StatusHelper* response);
    void Abort();
    // After the transfer's end: 10 for a status of 400 or more, else the code.
    int32_t WaitAndCheck();
    void WaitAndCancel();
    void ReleaseConnection();
    // The current response's status; -1 without one.
    int64_t GetStatus() const;
    int32_t GetCode() const { return m_Code.load(std::memory_order_acquire); }
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    const core::string& GetErrorText() const { return m_ErrorText; }

    // The connection's reports.
    void OnResponse(const char* headerText, int64_t status, uint64_t contentLength);
    void OnHttpError(int64_t status, const char* statusText);
    void OnFailure(int32_t platformCode, const char* description);
    void OnData(const void* bytes, size_t length, uint64_t contentLength);
    void OnBodySent(uint64_t totalBytesWritten);
    void OnFinished();

private:
    // The upload handler's bytes as the request's body; false when a read failed.
    static bool ReadBody(UploadHandler* uploadHandler, NSMutableURLRequest& platformRequest);
    // True (and the transfer ended with 14) once the timeout has passed.
    bool TimedOut();

    UploadHandler* m_UploadHandler = nullptr;
    DownloadHandler* m_DownloadHandler = nullptr;
    StatusHelper* m_Response = nullptr;
    core::string m_ErrorText;
    std::unique_ptr<KestuWWWConnectionDelegate> m_Delegate;
    std::atomic<bool> m_Aborted{false};
    bool m_Streaming = false;
    std::atomic<int32_t> m_Code{0};
    double m_StartTime = 0.0;
    double m_TimeoutSeconds = 0.0;
    // Abort's view of the delegate against the worker replacing it.
    std::mutex m_DelegateMutex;
};

// The request's result code for a platform error code.
int32_t MapPlatformError(int32_t platformCode);
