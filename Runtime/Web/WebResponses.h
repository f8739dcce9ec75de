#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Web/HeaderHelper.h"

// 300 to 308, less 304 (not modified) and 306 (unused).
bool IsRedirectStatus(int64_t status);

// One transfer's response: its HTTP status (0 until the transport sets it,
// -1 for no response) and its header fields.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual int64_t GetStatus() const { return status; }
    virtual int32_t SetStatus(int64_t value)
    {
        status = value;
        return 0;
    }
    virtual bool IsError() const { return status >= 400; }
    // Informational and redirect responses are followed by another.
    virtual bool IsFinal() const { return !IsRedirect() && status != 100 && status != 101; }
    virtual bool IsRedirect() const { return IsRedirectStatus(status); }

    int64_t status = 0;
    HeaderHelper headers{kMemWebRequest};
};

// Every response of a request, one per transfer; the last is the current.
class ResponseHelper
{
public:
    ResponseHelper() : m_Responses(kMemWebRequest) {}

    StatusHelper& Append() { return m_Responses.emplace_back(); }
    StatusHelper* Current() { return m_Responses.empty() ? nullptr : &m_Responses.back(); }
    const StatusHelper* Current() const { return m_Responses.empty() ? nullptr : &m_Responses.back(); }
    const dynamic_array<StatusHelper>& All() const { return m_Responses; }

private:
    dynamic_array<StatusHelper> m_Responses;
};

// How many redirects a request may follow in its life: 32 by default, at
// most 128, -1 for no limit.
class RedirectHelper
{
public:
    // 29 for a limit above 128 or below the redirects already followed.
    int32_t SetLimit(int32_t value);
    // Counts a redirect status; 18 once the count passes the limit.
    int32_t OnRedirect(int64_t status);

    int32_t limit = 32;
    int32_t count = 0;
};

