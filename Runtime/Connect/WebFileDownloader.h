#pragma once
#include "Runtime/Connect/RestDownloader.h"

namespace KestuEngine::CloudWebService
{
// A file downloader with a client of its own: the client's body goes into
// the downloader's target file.
template <typename Client, typename HeaderMap>
class WebFileDownloader : public RestFileDownloader
{
public:
    explicit WebFileDownloader(IRestDownloaderListener* newListener = nullptr) : RestFileDownloader(newListener) {}

    bool SetTarget(const core::string& path) override
    {
        recordedPath = path;
        return RestFileDownloader::SetTarget(path);
    }

    // An answer that the stored copy is still current keeps that copy: its
    // body, if any, is not written over it.
    size_t Write(const void* data, size_t length) override
    {
        if (client.GetResponseCode() == kNotModified)
            return length;
        return RestFileDownloader::Write(data, length);
    }

    static constexpr uint32_t kNotModified = 304;

    Client client;
    core::string name;
    core::string recordedPath;
};
} // namespace KestuEngine::CloudWebService
