/*
 * Performs a web request over the platform's URL connection and blocks the caller until it ends.
 * Perform builds a delegate around the request, publishes it under m_DelegateMutex, starts the
 * connection and waits. The On methods take in the answer's headers, data, progress and errors,
 * pass them to the handlers and leave the outcome in m_Code, which Perform returns. Abort sets a
 * flag that Perform does not clear, so it also stops a transfer that has yet to start.
 */
#include "Classes/Kestu/WWW/TransportiPhone.h"

#include <limits>
#include <vector>

#include "Classes/Kestu/WWW/CurlMemory.h"
#include "Classes/Kestu/WWW/WWWConnection.h"
#include "PlatformLayer/Foundation/NSOperationQueue.h"
#include "Runtime/Time/StartupClock.h"
#include "Runtime/Web/HeaderHelper.h"
#include "Runtime/Web/WebHandlers.h"
#include "Runtime/Web/WebRequestCodes.h"
#include "Runtime/Web/WebResponses.h"

namespace
{
// The largest value means no time limit. Together with a download handler it also turns on
// streaming.
constexpr uint64_t kNoTimeout = std::numeric_limits<uint64_t>::max();

const char* VerbOf(int32_t method, const core::string& customMethod)
{
    switch (method)
    {
        case 0: return "GET";
        case 1: return "POST";
        case 2: return "PUT";
        case 3: return "HEAD";
        case 4: return customMethod.c_str();
        default: return "unknown";
    }
}
}

TransportiPhone::TransportiPhone() : m_ErrorText(kMemString) { UseEngineMemoryForCurl(); }

TransportiPhone::~TransportiPhone() { ReleaseConnection(); }

int32_t TransportiPhone::Perform(const core::string& url, uint64_t timeoutMs, int32_t method, const core::string& customMethod,
                                 const HeaderHelper& headers, UploadHandler* uploadHandler, DownloadHandler* downloadHandler, StatusHelper* response)
{
    if (IsAborted())
        return kWebRequestAborted;
    m_StartTime = GetTimeSinceStartup();
    // Keeps the fraction that the platform's interval below drops: 2500 ms gives 2.5 here and 2
    // there. Without a limit this is about 1.8e16 seconds, which is never reached in practice.
    m_TimeoutSeconds = static_cast<double>(timeoutMs) / 1000.0;
    const std::string verb = VerbOf(method, customMethod);
    NSHTTPHeaderFields fields;
    fields.reserve(headers.Size());
    for (const HeaderHelper::Pair& pair : headers.Pairs())
        fields.emplace_back(pair.name.c_str(), pair.value.c_str());

    m_UploadHandler = uploadHandler;
    m_DownloadHandler = downloadHandler;
    m_Response = response;
    m_Streaming = timeoutMs == kNoTimeout && downloadHandler != nullptr;
    m_Code.store(kWebRequestOK, std::memory_order_release);

    ReleaseConnection();
    // The request is finished before Abort can see the delegate: from then on
    // only the delegate's own locked calls touch its request and connection.
    std::unique_ptr<KestuWWWConnectionDelegate> made = KestuWWWConnectionDelegate::newDelegateWithCStringURL(url.c_str(), this);
    made->request = KestuWWWConnectionDelegate::newRequestForHTTPMethod(verb, made->url, fields);
    made->condition = std::make_shared<NSCondition>();
    // The object stays where it is when its unique_ptr moves into m_Delegate, so this pointer and
    // the request reference remain valid until ReleaseConnection. That must not run while Perform
    // is waiting.
    KestuWWWConnectionDelegate* delegate = made.get();
    NSMutableURLRequest& platformRequest = *made->request;
    const double timeoutSeconds = timeoutMs == kNoTimeout ? static_cast<double>(std::numeric_limits<uint32_t>::max())
                                                          : static_cast<double>(timeoutMs / 1000);
    platformRequest.setTimeoutInterval(timeoutSeconds);
    NSOperationQueue& queue = platformRequest.URL() && platformRequest.URL()->isFileURL() ? GetFileOperationQueue() : GetWebOperationQueue();
    made->manuallyHandleRedirect = true;
    const bool bodyRead = ReadBody(uploadHandler, platformRequest);
    {
        std::lock_guard<std::mutex> lock(m_DelegateMutex);
        m_Delegate = std::move(made);
    }
    if (!bodyRead)
    {
        // No connection starts; the end is marked for whoever waits.
        m_Code.store(kWebRequestAborted, std::memory_order_release);
        delegate->SignalEnd();
        return kWebRequestAborted;
    }
    // Refused when an abort came while the delegate was made.
    if (!delegate->StartConnection(queue))
    {
        delegate->SignalEnd();
        return kWebRequestAborted;
    }
    // The code is read after the end is signalled, so what the callbacks stored before it is what
    // the caller gets.
    delegate->WaitForEnd();
    return GetCode();
}

// Loads the whole body into memory before the connection starts. No handler means no body and
// counts as success; false is returned only for a failed read.
bool TransportiPhone::ReadBody(UploadHandler* uploadHandler, NSMutableURLRequest& platformRequest)
{
    if (uploadHandler == nullptr)
        return true;
    const uint64_t length = uploadHandler->GetBytesRemaining();
    std::vector<uint8_t> body(static_cast<size_t>(length));
    uint64_t filled = 0;
    while (filled < length)
    {
        const uint64_t missing = length - filled;
        // Read takes a 32-bit count, so larger bodies need several rounds: 5 GiB takes at least
        // two.
        const uint32_t count = missing > UINT32_MAX - 1 ? UINT32_MAX - 1 : static_cast<uint32_t>(missing);
        const uint32_t read = uploadHandler->Read(body.data() + filled, 1, count);
        if (read == UploadHandler::kReadFailed)
            return false;
        // A handler that runs dry early ends the loop without an error: if 100 bytes were expected
        // and 60 came, the body is cut to 60 and announced as 60.
        if (read == 0)
            break;
        filled += read;
    }
    body.resize(static_cast<size_t>(filled));
    if (!body.empty())
    {
        // The whole 64-bit length: bodies past 2 GiB are announced as they are.
        platformRequest.setValueForHTTPHeaderField(std::to_string(body.size()), "Content-Length");
        platformRequest.setHTTPBody(std::move(body));
    }
    return true;
}

void TransportiPhone::Abort()
{
    m_Code.store(kWebRequestAborted, std::memory_order_release);
    // Set with or without a transfer: a Perform about to start refuses.
    m_Aborted.store(true, std::memory_order_release);
    // Holding the lock through abort() keeps ReleaseConnection from taking and destroying the
    // delegate meanwhile.
    std::lock_guard<std::mutex> lock(m_DelegateMutex);
    if (m_Delegate)
        m_Delegate->abort();
}

int32_t TransportiPhone::WaitAndCheck()
{
    if (m_Delegate)
        m_Delegate->WaitForEnd();
    // An HTTP error status outranks the stored code, so a 404 whose transfer went well still gives
    // kWebRequestHTTPError. Without a response record the status is -1 and the code decides.
    return GetStatus() >= 400 ? kWebRequestHTTPError : GetCode();
}

void TransportiPhone::WaitAndCancel()
{
    if (!m_Delegate)
        return;
    // Waits first, so the cancel follows the end of the transfer and does not cut it short.
    m_Delegate->WaitForEnd();
    m_Delegate->CancelConnection();
}

void TransportiPhone::ReleaseConnection()
{
    std::unique_ptr<KestuWWWConnectionDelegate> released;
    {
        std::lock_guard<std::mutex> lock(m_DelegateMutex);
        // Moved out under the lock but cleaned up after it is dropped, so cleanup runs without
        // holding the mutex and a concurrent Abort finds no delegate.
        released = std::move(m_Delegate);
    }
    if (released)
        released->cleanup();
}

int64_t TransportiPhone::GetStatus() const { return m_Response != nullptr ? m_Response->GetStatus() : -1; }

void TransportiPhone::OnResponse(const char* headerText, int64_t status, uint64_t contentLength)
{
    if (m_Response != nullptr)
    {
        m_Response->SetStatus(status);
        if (headerText != nullptr)
            m_Response->headers.ParseHeaderText(core::string(headerText, kMemWebRequest));
        if (m_DownloadHandler != nullptr)
        {
            m_DownloadHandler->headersReceived = true;
            if (const core::string* type = m_Response->headers.Find("Content-Type"))
                m_DownloadHandler->contentType.assign(type->data(), type->size());
        }
    }
    if (contentLength != 0 && m_DownloadHandler != nullptr)
        m_DownloadHandler->ReceiveContentLength(contentLength);
}

void TransportiPhone::OnHttpError(int64_t status, const char* statusText)
{
    if (m_Response != nullptr)
        m_Response->SetStatus(status);
    if (statusText != nullptr)
        m_ErrorText.assign(statusText);
    m_Code.store(kWebRequestHTTPError, std::memory_order_release);
}

void TransportiPhone::OnFailure(int32_t platformCode, const char* description)
{
    if (description != nullptr)
        m_ErrorText.assign(description);
    // Stored after the text with release order, so a thread that reads this code with acquire
    // order also sees the text.
    m_Code.store(MapPlatformError(platformCode), std::memory_order_release);
}

bool TransportiPhone::TimedOut()
{
    // Measures from the start of Perform, not from the last data, and a limit of 0 turns the check
    // off. With 2.5 seconds and a start at 10.0, a call at 12.4 passes and one at 12.6 ends the
    // transfer. It runs only when data arrives or body progress is reported; a silent connection
    // is left to the platform's interval.
    if (m_TimeoutSeconds <= 0.0 || GetTimeSinceStartup() - m_StartTime < m_TimeoutSeconds)
        return false;
    // Makes OnData drop whatever still arrives.
    m_Aborted.store(true, std::memory_order_release);
    m_ErrorText.assign("The connection timed out.");
    m_Code.store(kWebRequestTimeout, std::memory_order_release);
    if (m_Delegate)
    {
        m_Delegate->CancelConnection();
        // Comes after the code is stored, so the woken Perform returns the timeout.
        m_Delegate->SignalEnd();
    }
    return true;
}

void TransportiPhone::OnData(const void* bytes, size_t length, uint64_t contentLength)
{
    // The abort flag is tested first, so once timed out, further data does not cancel and signal
    // again.
    if (IsAborted() || TimedOut())
        return;
    // A redirect's body is not the answer's.
    if (IsRedirectStatus(GetStatus()))
        return;
    if (m_DownloadHandler == nullptr)
        return;
    m_DownloadHandler->ReceiveContentLength(contentLength);
    m_DownloadHandler->ReceiveData(bytes, static_cast<uint32_t>(length));
}

void TransportiPhone::OnBodySent(uint64_t totalBytesWritten)
{
    if (TimedOut())
        return;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->NotifyBytesSent(totalBytesWritten);
}

void TransportiPhone::OnFinished()
{
    if (m_Streaming)
    {
        // Cleared before completing, so a repeated call does not complete the content twice.
        m_Streaming = false;
        if (m_DownloadHandler != nullptr)
            m_DownloadHandler->CompleteContent();
    }
    // Dropped for streaming and ordinary transfers alike; OnData checks for null, so late data
    // goes nowhere.
    m_DownloadHandler = nullptr;
}
