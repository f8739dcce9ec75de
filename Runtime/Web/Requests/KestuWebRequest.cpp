#include "Runtime/Web/Requests/KestuWebRequest.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Runtime/Web/WebHandlers.h"
#include "Runtime/Web/WebRequestCodes.h"

KestuWebRequest::KestuWebRequest() = default;

KestuWebRequest::~KestuWebRequest()
{
    if (m_Manager != nullptr)
        m_Manager->Unregister(this);
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
}

void KestuWebRequest::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    Abort();
    this->~KestuWebRequest();
    DeleteWithLabel(this, kMemWebRequest);
}

namespace
{
template <class Handler>
int32_t SwapHandler(WebRequestState state, Handler*& held, Handler* handler)
{
    if (state != kWebRequestCreated)
        return kWebRequestCannotModify;
    if (held == handler)
        return kWebRequestOK;
    if (held != nullptr)
        held->Release();
    held = handler;
    if (handler != nullptr)
        handler->AddRef();
    return kWebRequestOK;
}
}

int32_t KestuWebRequest::SetDownloadHandler(DownloadHandler* handler) { return SwapHandler(GetState(), m_DownloadHandler, handler); }

int32_t KestuWebRequest::SetUploadHandler(UploadHandler* handler) { return SwapHandler(GetState(), m_UploadHandler, handler); }

int32_t KestuWebRequest::SetRequestHeader(const core::string& name, const core::string& value)
{
    if (GetState() != kWebRequestCreated)
        return kWebRequestCannotModify;
    return headers.TrySet(name, value, true);
}

void KestuWebRequest::Abort() { transport.Abort(); }

bool KestuWebRequest::IsDone() const
{
    const WebRequestState state = GetState();
    return state == kWebRequestDone || state == kWebRequestFailed || state == kWebRequestHTTPErrorState;
}

float KestuWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

uint64_t KestuWebRequest::GetDownloadedBytes() const { return m_DownloadHandler != nullptr ? m_DownloadHandler->receivedBytes.load() : 0; }

float KestuWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

uint64_t KestuWebRequest::GetUploadedBytes() const { return m_UploadHandler != nullptr ? m_UploadHandler->GetBytesSent() : 0; }

void ApplyDefaultHeaders(KestuWebRequest& request)
{
    if (UploadHandler* upload = request.GetUploadHandler())
    {
        upload->Rewind();
        if (request.headers.Find("Content-Type") == nullptr && request.GetState() == kWebRequestCreated)
        {
            const core::string type = upload->contentType.empty() ? core::string("application/octet-stream", kMemWebRequest) : upload->contentType;
            request.headers.TrySet(core::string("Content-Type", kMemWebRequest), type, true);
        }
    }
    request.headers.Add(core::string("X-Kestu-Version", kMemWebRequest), core::string(GetEngineVersionString(), kMemWebRequest), true);
}
