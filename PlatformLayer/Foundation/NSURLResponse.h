#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "PlatformLayer/Foundation/NSURL.h"
#include "PlatformLayer/Foundation/NSURLRequest.h"

// A response's head. A plain NSURLResponse answers a file load; HTTP
// responses are NSHTTPURLResponse. Immutable once made.
class NSURLResponse
{
public:
    NSURLResponse(std::optional<NSURL> url, int64_t expectedContentLength) : m_URL(std::move(url)), m_ExpectedLength(expectedContentLength) {}
    virtual ~NSURLResponse() = default;

    const std::optional<NSURL>& URL() const { return m_URL; }
    // -1 when the length was not announced.
    int64_t expectedContentLength() const { return m_ExpectedLength; }
    virtual bool isHTTP() const { return false; }

private:
    std::optional<NSURL> m_URL;
    int64_t m_ExpectedLength;
};

class NSHTTPURLResponse : public NSURLResponse
{
public:
    NSHTTPURLResponse(std::optional<NSURL> url, int64_t statusCode, NSHTTPHeaderFields fields, int64_t expectedContentLength)
        : NSURLResponse(std::move(url), expectedContentLength), m_Status(statusCode), m_Fields(std::move(fields))
    {
    }

    bool isHTTP() const override { return true; }
    int64_t statusCode() const { return m_Status; }
    // In the order received; a repeated name once, its values joined by ", ".
    const NSHTTPHeaderFields& allHeaderFields() const { return m_Fields; }
    // The lower-case reason phrase of a status, "server error" and the like
    // for codes without one of their own.
    static std::string localizedStringForStatusCode(int64_t statusCode);

private:
    int64_t m_Status;
    NSHTTPHeaderFields m_Fields;
};

using NSURLResponseRef = std::shared_ptr<const NSURLResponse>;
