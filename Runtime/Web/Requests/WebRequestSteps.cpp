#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"
#include "Runtime/Web/Requests/WebRequestScriptMethods.h"
#include "Runtime/Web/RedirectTargets.h"
#include "Runtime/Web/WebHandlers.h"
#include "Runtime/Web/WebRequestCodes.h"

// The steps a request runs: prepare, transfer (again for each redirect),
// finish and finalize, popped from the request's continuation on the
// background queue under the request's lock.
struct WebRequestSteps
{
    // How long the finish step sleeps while the download handler is busy.
    static constexpr double kBusyPollSeconds = 0.01;

    static void RunContinuation(void* userData)
    {
        KestuWebRequest& request = *static_cast<KestuWebRequest*>(userData);
        request.m_Lock.Lock();
        while (!request.m_Continuation.empty())
        {
            KestuWebRequest::Step step = request.m_Continuation.back();
            request.m_Continuation.pop_back();
            if (step == nullptr)
            {
                // A main-thread task was queued and schedules the runner again.
                request.m_Lock.Unlock();
                return;
            }
            step(request);
        }
        request.m_Lock.Unlock();
        request.Release();
    }

    static void Reschedule(KestuWebRequest& request) { request.m_StepFence = ScheduleBackgroundJob(&RunContinuation, &request); }

    static void SetCode(KestuWebRequest& request, int32_t code) { request.m_ErrorCode.store(code, std::memory_order_release); }

    static void Prepare(KestuWebRequest& request)
    {
        ApplyDefaultHeaders(request);
        int32_t code = kWebRequestOK;
        if (DownloadHandler* download = request.GetDownloadHandler())
            code = download->StartTimer();
        // An abort before Begin ends the request without a transfer.
        if (code == kWebRequestOK)
            code = request.transport.GetCode();
        SetCode(request, code);
    }

    static void Transfer(KestuWebRequest& request)
    {
        if (request.GetErrorCode() != kWebRequestOK)
            return;
        const StatusHelper* last = request.responses.Current();
        if (last != nullptr && last->IsFinal())
            return;
        UploadHandler* upload = request.GetUploadHandler();
        if (upload != nullptr)
            upload->Rewind();
        // The body goes again only after 307 and 308, which keep the method.
        const bool sendBody = last == nullptr || !last->IsRedirect() || last->GetStatus() == 307 || last->GetStatus() == 308;
        StatusHelper& record = request.responses.Append();
        request.m_State.store(kWebRequestInProgress, std::memory_order_release);
        const int32_t code = request.transport.Perform(request.url, request.timeoutMs, request.method, request.customMethod, request.headers,
                                                       sendBody ? upload : nullptr, request.GetDownloadHandler(), &record);
        // The transport writes its status into the record it was handed.
        if (code >= kWebRequestGenericFailure)
        {
            SetCode(request, code);
            return;
        }
        SetCode(request, FollowRedirect(request, record));
    }

    // The end of a transfer that did not fail: a final answer's code, or the
    // redirect checked and its target's join queued on the main thread.
    static int32_t FollowRedirect(KestuWebRequest& request, StatusHelper& record)
    {
        if (!record.IsRedirect())
            return request.transport.WaitAndCheck();
        if (const int32_t code = request.redirects.OnRedirect(record.GetStatus()); code != kWebRequestOK)
            return code;
        if (record.headers.Find("Location") == nullptr)
            return kWebRequestNoLocation;
        request.m_Continuation.push_back(&Transfer);
        request.m_Continuation.push_back(&RedirectMethod);
        request.m_Continuation.push_back(nullptr);
        QueueMainThreadCallback(&ResolveRedirectTarget, &request);
        return kWebRequestOK;
    }

    static void ResolveRedirectTarget(void* userData)
    {
        KestuWebRequest& request = *static_cast<KestuWebRequest*>(userData);
        const core::string* location = request.responses.Current()->headers.Find("Location");
        const core::string target = JoinRedirectUrl(request.url, location != nullptr ? *location : core::string(kMemWebRequest));
        // An empty target (a failed join) goes on and fails in the platform.
        // Only the request's own fields are touched here: the worker may not
        // have let go of its continuation yet.
        if (!target.empty() && !IsRedirectTargetAllowed(request.url, target))
            request.m_RedirectRefused = true;
        else
            request.url = target;
        Reschedule(request);
    }

    static void RedirectMethod(KestuWebRequest& request)
    {
        if (request.m_RedirectRefused)
        {
            // A target the request may not go to ends it as a redirect
            // without a location it can follow; the transfer step after this
            // then fetches nothing.
            request.transport.WaitAndCheck();
            SetCode(request, kWebRequestNoLocation);
            return;
        }
        const int64_t status = request.transport.GetStatus();
        if (status == 302 || status == 303)
        {
            request.method = kWebRequestGet;
            if (request.GetDownloadHandler() == nullptr)
                WarningString(Format("Redirect to %s expects a GET, but DownloadHandler is not set", request.url.c_str()).c_str());
        }
        SetCode(request, request.transport.WaitAndCheck());
    }

    static void Finish(KestuWebRequest& request)
    {
        const bool succeeded = IsWebRequestSuccess(request.GetErrorCode());
        if (succeeded)
            request.transport.WaitAndCancel();
        request.transport.ReleaseConnection();
        if (DownloadHandler* download = request.GetDownloadHandler())
        {
            while (download->IsBusy())
                Thread::Sleep(kBusyPollSeconds);
            if (succeeded)
            {
                download->PrepareCompletion();
                if (download->NeedsMainThreadCompletion())
                {
                    request.m_Continuation.push_back(&Finalize);
                    request.m_Continuation.push_back(nullptr);
                    QueueMainThreadCallback(&CompleteOnMainThread, &request);
                    return;
                }
                download->CompleteContent();
            }
            else
            {
                download->OnFailed();
            }
        }
        Finalize(request);
    }

    static void CompleteOnMainThread(void* userData)
    {
        KestuWebRequest& request = *static_cast<KestuWebRequest*>(userData);
        request.GetDownloadHandler()->CompleteContent();
        Reschedule(request);
    }

    static void Finalize(KestuWebRequest& request)
    {
        if (DownloadHandler* download = request.GetDownloadHandler(); download != nullptr && IsWebRequestSuccess(request.GetErrorCode()))
            SetCode(request, download->GetErrorCode());
        const int32_t code = request.GetErrorCode();
        const WebRequestState state = IsWebRequestSuccess(code) ? kWebRequestDone : code == kWebRequestHTTPError ? kWebRequestHTTPErrorState : kWebRequestFailed;
        request.m_State.store(state, std::memory_order_release);
        if (AsyncOperation* operation = request.completionOperation)
        {
            request.completionOperation = nullptr;
            QueueMainThreadCallback(&InvokeCompletion, operation);
        }
    }

    static void InvokeCompletion(void* userData)
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(userData);
        operation->InvokeCoroutine();
        operation->Release();
    }

    static int32_t Begin(KestuWebRequest& request)
    {
        // Once only: a second Begin would run the steps twice over one continuation.
        if (request.GetState() != kWebRequestCreated || request.m_Begun.exchange(true))
            return kWebRequestAlreadySent;
        request.m_Continuation.push_back(&Finish);
        request.m_Continuation.push_back(&Transfer);
        request.m_Continuation.push_back(&Prepare);
        request.AddRef();
        ScheduleBackgroundJob(&RunContinuation, &request);
        return kWebRequestOK;
    }
};

int32_t KestuWebRequest::Begin() { return WebRequestSteps::Begin(*this); }
