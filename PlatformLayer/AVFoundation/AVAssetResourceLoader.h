#pragma once
// The resource loader's requests as the delegate of a custom scheme sees
// them, and the data objects it answers with. Requests are served on a global
// queue; a request's records are touched by that queue only, except the
// cancel flag, which the platform sets from anywhere.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Bytes handed over without a copy; the deallocator runs when the last
// reference goes, on whichever thread drops it.
class NSData
{
public:
    using Deallocator = std::function<void(void* bytes, size_t length)>;
    static std::shared_ptr<NSData> initWithBytesNoCopy(void* bytes, size_t length, Deallocator deallocator);
    ~NSData();
    NSData(const NSData&) = delete;
    NSData& operator=(const NSData&) = delete;

    const void* bytes() const { return m_Bytes; }
    size_t length() const { return m_Length; }

    NSData(void* bytes, size_t length, Deallocator deallocator) : m_Bytes(bytes), m_Length(length), m_Deallocator(std::move(deallocator)) {}

private:
    void* m_Bytes;
    size_t m_Length;
    Deallocator m_Deallocator;
};

struct AVAssetResourceLoadingContentInformationRequest
{
    std::string contentType;
    int64_t contentLength = 0;
    bool byteRangeAccessSupported = false;
};

struct AVAssetResourceLoadingDataRequest
{
    int64_t requestedOffset = 0;
    int64_t requestedLength = 0;
};

class AVAssetResourceLoadingRequest
{
public:
    AVAssetResourceLoadingRequest(std::string url, std::optional<AVAssetResourceLoadingDataRequest> dataRequest, bool wantsContentInformation);

    const std::string& requestURL() const { return m_URL; }
    AVAssetResourceLoadingContentInformationRequest* contentInformationRequest() { return m_ContentInfo ? &*m_ContentInfo : nullptr; }
    const AVAssetResourceLoadingDataRequest* dataRequest() const { return m_DataRequest ? &*m_DataRequest : nullptr; }

    void respondWithData(std::shared_ptr<NSData> data);
    void finishLoading() { m_Finished = true; }
    bool isFinished() const { return m_Finished; }
    bool isCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }
    void cancel() { m_Cancelled.store(true, std::memory_order_release); }

    // What the delegate answered with so far, in order.
    const std::vector<std::shared_ptr<NSData>>& responses() const { return m_Responses; }
    void dropResponses() { m_Responses.clear(); }

private:
    std::string m_URL;
    std::optional<AVAssetResourceLoadingContentInformationRequest> m_ContentInfo;
    std::optional<AVAssetResourceLoadingDataRequest> m_DataRequest;
    std::vector<std::shared_ptr<NSData>> m_Responses;
    bool m_Finished = false;
    std::atomic<bool> m_Cancelled{false};
};

// The scheme of a URL text ("" without one).
std::string URLSchemeOf(const std::string& url);
// "file://" and the path with percent escapes added.
std::string FileURLStringWithPath(const std::string& path);
// Escapes every byte outside the unreserved set and "/", as UTF-8.
std::string AddPercentEscapes(const std::string& text);
