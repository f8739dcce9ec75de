#include "Runtime/Web/WebResponses.h"

#include "Runtime/Web/WebRequestCodes.h"

namespace
{
constexpr int32_t kMaxRedirectLimit = 128;
}

bool IsRedirectStatus(int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

int32_t RedirectHelper::SetLimit(int32_t value)
{
    // Unsigned, so a negative limit (none) is never below the count.
    if (value > kMaxRedirectLimit || static_cast<uint32_t>(count) > static_cast<uint32_t>(value))
        return kWebRequestRedirectLimitInvalid;
    limit = value < 0 ? -1 : value;
    return kWebRequestOK;
}

int32_t RedirectHelper::OnRedirect(int64_t status)
{
    if (!IsRedirectStatus(status))
        return kWebRequestOK;
    ++count;
    if (limit == -1 || static_cast<uint32_t>(count) <= static_cast<uint32_t>(limit))
        return kWebRequestOK;
    return kWebRequestRedirectLimitExceeded;
}
