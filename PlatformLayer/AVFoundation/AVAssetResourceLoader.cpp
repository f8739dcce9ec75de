/*
 * Wraps bytes that are handed over without a copy, collects the answers to one loading request,
 * and does the URL text work around it. A request's optional parts are fixed when it is built, and
 * its answers keep the order of the calls.
 */
#include "PlatformLayer/AVFoundation/AVAssetResourceLoader.h"

#include <cctype>

std::shared_ptr<NSData> NSData::initWithBytesNoCopy(void* bytes, size_t length, Deallocator deallocator)
{
    return std::make_shared<NSData>(bytes, length, std::move(deallocator));
}

NSData::~NSData()
{
    // Calling an empty std::function throws, so bytes without a deallocator are simply left alone.
    if (m_Deallocator)
        m_Deallocator(m_Bytes, m_Length);
}

AVAssetResourceLoadingRequest::AVAssetResourceLoadingRequest(std::string url, std::optional<AVAssetResourceLoadingDataRequest> dataRequest, bool wantsContentInformation)
    : m_URL(std::move(url)), m_DataRequest(dataRequest)
{
    if (wantsContentInformation)
        m_ContentInfo.emplace();
}

void AVAssetResourceLoadingRequest::respondWithData(std::shared_ptr<NSData> data) { m_Responses.push_back(std::move(data)); }

std::string URLSchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    for (size_t i = 1; i < colon; ++i)
    {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::string();
    }
    return url.substr(0, colon);
}

std::string AddPercentEscapes(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15: byte 0xC3 becomes "%C3", a space "%20".
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/')
        {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string FileURLStringWithPath(const std::string& path) { return "file://" + AddPercentEscapes(path); }
