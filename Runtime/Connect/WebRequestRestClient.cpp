/*
 * Runs REST calls as web requests, one at a time. Get and Post both go through Start, which drops
 * the old request, builds a new one with its handlers, sets the method and lets Send copy the
 * headers and begin. The URL, body, downloader and headers must therefore be set before Get or
 * Post. They stay set afterwards and are used again by the next call.
 */
#include "Runtime/Connect/WebRequestRestClient.h"

#include <cstring>

#include "Runtime/Connect/WebRequestRestHandlers.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"

namespace KestuEngine::CloudWebService
{
WebRequestRestClient::~WebRequestRestClient() { ReleaseRequest(); }

void WebRequestRestClient::AddHeader(const core::string& name, const core::string& value)
{
    // Matched with regard to case: "content-type" is still stored as a header but leaves
    // contentType as it was.
    if (std::strcmp(name.c_str(), "Content-Type") == 0)
        contentType = value;
    requestHeaders.Add(name, value, true);
}

void WebRequestRestClient::ReleaseRequest()
{
    if (downloadHandler != nullptr)
    {
        // Detached first: a late callback of the old request must reach no
        // downloader, and one under way (which may read this client) ends
        // before the request goes.
        downloadHandler->Detach();
        downloadHandler->Release();
        downloadHandler = nullptr;
    }
    if (request != nullptr)
    {
        request->Release();
        request = nullptr;
    }
    if (uploadHandler != nullptr)
    {
        uploadHandler->Release();
        uploadHandler = nullptr;
    }
}

bool WebRequestRestClient::CreateRequest()
{
    // Must come first: it clears all three pointers, so the handlers set below belong to this
    // request alone, and one that is not needed stays null.
    ReleaseRequest();
    responseCode = 0;
    KestuWebRequestManager* manager = GetKestuWebRequestManager();
    request = manager != nullptr ? manager->CreateWebRequest() : nullptr;
    if (request == nullptr)
        return false;
    if (request->GetState() == kWebRequestCreated)
        request->url = url;
    // The handler copies the body here, so the lent bytes must be valid at each Get or Post but
    // not after it returns. A Get with a body still set carries that body too.
    if (bodyData != nullptr && bodyLength != 0)
        uploadHandler = KESTU_NEW(WebRequestUploadHandler, kMemWebRequest)(bodyData, bodyLength, contentType);
    if (downloader != nullptr)
        downloadHandler = KESTU_NEW(WebRequestDownloadHandler, kMemWebRequest)(downloader);
    request->SetUploadHandler(uploadHandler);
    request->SetDownloadHandler(downloadHandler);
    return true;
}

bool WebRequestRestClient::Start(int32_t method)
{
    // The sense flips here: CreateRequest answers true for success, while Start, like Get and
    // Post, answers true for failure.
    if (!CreateRequest())
        return true;
    if (request->GetState() == kWebRequestCreated)
    {
        request->customMethod.clear();
        request->method = method;
    }
    return Send();
}

bool WebRequestRestClient::Get() { return Start(kWebRequestGet); }
bool WebRequestRestClient::Post() { return Start(kWebRequestPost); }

bool WebRequestRestClient::Send()
{
    for (const HeaderHelper::Pair& pair : requestHeaders.Pairs())
    {
        if (request->GetState() == kWebRequestCreated)
            request->SetRequestHeader(pair.name, pair.value); // a refused header is not sent
    }
    return request->Begin() != 0;
}

bool WebRequestRestClient::IsDone() { return request != nullptr && request->IsDone(); }

void WebRequestRestClient::Abort()
{
    if (request != nullptr && request->GetState() == kWebRequestInProgress)
        request->Abort();
    // Once this has run there is no request, so IsDone answers false after an abort.
    ReleaseRequest();
}

uint32_t WebRequestRestClient::GetResponseCode()
{
    // Only a nonzero code is kept. A call made before any response has arrived yields 0, and the
    // next call asks the request again. The kept code outlives ReleaseRequest and is cleared by
    // the next CreateRequest.
    if (responseCode != 0 || request == nullptr)
        return responseCode;
    const StatusHelper* last = request->GetResponses().Current();
    responseCode = last != nullptr ? static_cast<uint32_t>(last->GetStatus()) : 0;
    return responseCode;
}

const WebRequestRestHeaderMap& WebRequestRestClient::ResponseHeaders()
{
    if (IsDone() && responseHeaders.Size() == 0)
    {
        if (const StatusHelper* last = request->GetResponses().Current())
        {
            for (const HeaderHelper::Pair& pair : last->headers.Pairs())
                responseHeaders.Add(pair.name, pair.value, true);
        }
    }
    return responseHeaders;
}
} // namespace KestuEngine::CloudWebService
