#pragma once
#include <atomic>
#include <cstdint>

#include "Classes/Kestu/WWW/TransportiPhone.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Web/HeaderHelper.h"
#include "Runtime/Web/WebResponses.h"

class AsyncOperation;
class DownloadHandler;
class KestuWebRequestManager;
class UploadHandler;

enum WebRequestState : int32_t
{
    kWebRequestCreated = 1,
    kWebRequestInProgress = 2,
    kWebRequestDone = 3,
    kWebRequestFailed = 4,
    kWebRequestHTTPErrorState = 5,
};

enum WebRequestMethod : int32_t
{
    kWebRequestGet = 0,
    kWebRequestPost = 1,
    kWebRequestPut = 2,
    kWebRequestHead = 3,
    kWebRequestCustom = 4,  // the verb is customMethod
};

// One HTTP exchange the engine drives by itself, made by the web request
// manager: the owner fills it while it is Created and calls Begin once; the
// steps then run on the background job queue (a redirect's join and a
// main-thread completion on the main thread) and the owner reads the
// result once IsDone. Reference-counted: the creator holds one reference,
// the running steps another.
class KestuWebRequest
{
public:
    using Step = void (*)(KestuWebRequest& request);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // At zero the request is aborted and destroyed.
    void Release();

    // 31 unless Created; the request holds one reference of its own.
    int32_t SetDownloadHandler(DownloadHandler* handler);
    int32_t SetUploadHandler(UploadHandler* handler);
    // The owner's header: TrySet while Created (32, 33 or 34 refused), 31 after.
    int32_t SetRequestHeader(const core::string& name, const core::string& value);
    // 35 unless Created.
    int32_t Begin();
    // Never blocks: a running transfer ends with 17.
    void Abort();

    bool IsDone() const;
    float GetDownloadProgress() const;
    uint64_t GetDownloadedBytes() const;
    float GetUploadProgress() const;
    uint64_t GetUploadedBytes() const;

    WebRequestState GetState() const { return static_cast<WebRequestState>(m_State.load(std::memory_order_acquire)); }
    int32_t GetErrorCode() const { return m_ErrorCode.load(std::memory_order_acquire); }
    const ResponseHelper& GetResponses() const { return responses; }
    const core::string& GetErrorText() const { return transport.GetErrorText(); }

    TransportiPhone transport;
    RedirectHelper redirects;
    HeaderHelper headers{kMemWebRequest};
    ResponseHelper responses;
    core::string url{kMemWebRequest};
    int32_t method = kWebRequestGet;
    core::string customMethod{kMemWebRequest};
    // 0: the transport's own timeout is off; all ones: no limit at all.
    uint64_t timeoutMs = 0;
    // Signalled on the main thread when the request ends; the request holds
    // one reference until then.
    AsyncOperation* completionOperation = nullptr;

    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }

private:
    friend class KestuWebRequestManager;
    friend struct WebRequestSteps;
    KestuWebRequest();
    ~KestuWebRequest();

    std::atomic<int32_t> m_RefCount{1};
    KestuWebRequestManager* m_Manager = nullptr;
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<int32_t> m_ErrorCode{0};
    std::atomic<int32_t> m_State{kWebRequestCreated};
    std::atomic<bool> m_Begun{false};
    // A stack of steps; a null entry is a yield mark.
    dynamic_array<Step> m_Continuation{kMemWebRequest};
    // Set on the main thread when the redirect target may not be followed,
    // before the steps resume; the redirect method step then ends the request.
    bool m_RedirectRefused = false;
    Mutex m_Lock;
    JobFence m_StepFence;
};

// The default "Content-Type" of a body and "X-Kestu-Version", set before
// the first transfer.
void ApplyDefaultHeaders(KestuWebRequest& request);
