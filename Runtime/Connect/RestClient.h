#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Web/HeaderHelper.h"

namespace KestuEngine::CloudWebService
{
class RestDownloader;

// The REST clients' header map: names without regard to case, set replacing.
using WebRequestRestHeaderMap = HeaderHelper;

// A reusable HTTP client: one request at a time, its end reported to a
// downloader. Get and Post answer true when they failed.
class IRestClient
{
public:
    virtual void SetURL(const core::string& url) = 0;
    // The client keeps the pointer, not a copy.
    virtual void SetBody(const void* data, size_t length) = 0;
    virtual void ReleaseRequest() = 0;
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() = 0;
    virtual void Abort() = 0;
    virtual uint32_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void AddHeader(const core::string& name, const core::string& value) = 0;
    virtual const core::string* GetHeader(const char* name) = 0;
    virtual const core::string* GetResponseHeader(const char* name) = 0;
    virtual ~IRestClient() = default;
    virtual const WebRequestRestHeaderMap& RequestHeaders() = 0;
    virtual const WebRequestRestHeaderMap& ResponseHeaders() = 0;
};

// What every client keeps: the address, the body it was lent, its downloader.
template <typename HeaderMap>
class RestClient : public IRestClient
{
public:
    void SetURL(const core::string& newUrl) override { url = newUrl; }
    void SetBody(const void* data, size_t length) override
    {
        bodyData = data;
        bodyLength = length;
    }
    void SetDownloader(RestDownloader* newDownloader) override { downloader = newDownloader; }

    core::string url;
    const void* bodyData = nullptr;
    uint64_t bodyLength = 0;
    RestDownloader* downloader = nullptr;
};
} // namespace KestuEngine::CloudWebService
