#pragma once
#include "Runtime/Connect/RestClient.h"

class KestuWebRequest;

namespace KestuEngine::CloudWebService
{
class WebRequestDownloadHandler;
class WebRequestUploadHandler;

// A REST client over the engine's web requests: each Get or Post makes a
// fresh request with fresh handlers (the previous one released first); the
// headers stay from one request to the next. Driven by one owner at a time.
class WebRequestRestClient : public RestClient<WebRequestRestHeaderMap>
{
public:
    WebRequestRestClient() = default;
    ~WebRequestRestClient() override;
    WebRequestRestClient(const WebRequestRestClient&) = delete;
    WebRequestRestClient& operator=(const WebRequestRestClient&) = delete;

    void ReleaseRequest() override;
    bool Get() override;
    bool Post() override;
    bool IsDone() override;
    void Abort() override;
    uint32_t GetResponseCode() override;
    // "Content-Type" exactly also becomes the body's content type.
    void AddHeader(const core::string& name, const core::string& value) override;
    const core::string* GetHeader(const char* name) override { return requestHeaders.Find(name); }
    const core::string* GetResponseHeader(const char* name) override { return ResponseHeaders().Find(name); }
    const WebRequestRestHeaderMap& RequestHeaders() override { return requestHeaders; }
    const WebRequestRestHeaderMap& ResponseHeaders() override;
    // Copies the headers on and begins; true when it failed.
    virtual bool Send();

    KestuWebRequest* GetRequest() const { return request; }
    WebRequestUploadHandler* GetUploadHandler() const { return uploadHandler; }
    WebRequestDownloadHandler* GetDownloadHandler() const { return downloadHandler; }
    const core::string& GetContentType() const { return contentType; }

private:
    bool CreateRequest();
    bool Start(int32_t method);

    KestuWebRequest* request = nullptr;
    WebRequestUploadHandler* uploadHandler = nullptr;
    WebRequestDownloadHandler* downloadHandler = nullptr;
    uint32_t responseCode = 0;
    WebRequestRestHeaderMap requestHeaders{kMemWebRequest};
    WebRequestRestHeaderMap responseHeaders{kMemWebRequest};
    core::string contentType;
};
} // namespace KestuEngine::CloudWebService
