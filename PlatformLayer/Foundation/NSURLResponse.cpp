/*
 * Holds the out-of-line parts of requests and responses: setting a single request header field,
 * and wording an HTTP status. The first changes the request's ordered field list in place, while
 * the second depends on its argument alone.
 */
#include "PlatformLayer/Foundation/NSURLResponse.h"

#include <strings.h>

void NSMutableURLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& field)
{
    // Bound by reference, so the assignment below changes the stored field and not a copy.
    for (auto& [name, existing] : m_Fields)
        if (strcasecmp(name.c_str(), field.c_str()) == 0)
        {
            // Only the value changes: setting "content-type" over a stored "Content-Type" keeps
            // the old spelling and position. The search stops at the first match, so a later
            // duplicate put in by setAllHTTPHeaderFields stays as it was.
            existing = value;
            return;
        }
    m_Fields.emplace_back(field, value);
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(int64_t statusCode)
{
    switch (statusCode)
    {
        case 100: return "continue";
        case 101: return "switching protocols";
        case 200: return "no error";
        case 201: return "created";
        case 202: return "accepted";
        case 204: return "no content";
        case 206: return "partial content";
        case 300: return "multiple choices";
        case 301: return "moved permanently";
        case 302: return "found";
        case 303: return "see other";
        case 304: return "not modified";
        case 305: return "needs proxy";
        case 307: return "temporarily redirected";
        case 308: return "permanently redirected";
        case 400: return "bad request";
        case 401: return "unauthorized";
        case 403: return "forbidden";
        case 404: return "not found";
        case 405: return "method not allowed";
        case 407: return "proxy authentication required";
        case 408: return "request timed out";
        case 409: return "conflict";
        case 410: return "no longer exists";
        case 413: return "request too large";
        case 429: return "too many requests";
        case 500: return "internal server error";
        case 501: return "unimplemented";
        case 502: return "bad gateway";
        case 503: return "service unavailable";
        case 504: return "gateway timed out";
        default: break;
    }
    // Only codes without a phrase above get this far, and their hundred decides: 418 gives "client
    // error", 226 gives "success".
    if (statusCode >= 100 && statusCode < 200)
        return "informational";
    if (statusCode >= 200 && statusCode < 300)
        return "success";
    if (statusCode >= 300 && statusCode < 400)
        return "redirected";
    if (statusCode >= 400 && statusCode < 500)
        return "client error";
    // Takes 500 to 599 and also whatever lies outside the ranges above, such as 0 or 600.
    return "server error";
}
