/*
 * Splits URL text from left to right in one pass: scheme, authority, path, query, fragment. The
 * index "at" marks where the next part begins, and each step moves it to the delimiter that ended
 * its part, so the order of the steps matters. Parts are copied as written, without unescaping or
 * change of case.
 */
#include "PlatformLayer/Foundation/NSURL.h"

#include <cctype>
#include <strings.h>

namespace
{
bool IsSchemeCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }
}

std::optional<NSURL> NSURL::URLWithString(const std::string& text)
{
    for (char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F)
            return std::nullopt;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    for (size_t i = 1; i < colon; ++i)
        if (!IsSchemeCharacter(text[i]))
            return std::nullopt;

    NSURL url;
    url.m_Text = text;
    url.m_Scheme = text.substr(0, colon);
    size_t at = colon + 1;
    if (text.compare(at, 2, "//") == 0)
    {
        at += 2;
        // The authority ends at the first "/", "?" or "#", so an "@" or ":" in the path or query
        // is never taken for a user or a port.
        const size_t authorityEnd = text.find_first_of("/?#", at);
        std::string authority = text.substr(at, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - at);
        at = authorityEnd == std::string::npos ? text.size() : authorityEnd;
        // The last "@" ends the user information: a password may hold "@"
        // only escaped, but a user name typed with one still parses.
        if (const size_t userEnd = authority.rfind('@'); userEnd != std::string::npos)
        {
            const std::string userInfo = authority.substr(0, userEnd);
            authority.erase(0, userEnd + 1);
            url.m_HasUser = true;
            // The first colon splits: "u:a:b" gives user "u" and password "a:b".
            const size_t split = userInfo.find(':');
            url.m_User = userInfo.substr(0, split);
            if (split != std::string::npos)
                url.m_Password = userInfo.substr(split + 1);
        }
        // An IPv6 literal's colons are not the port's.
        const size_t hostEnd = authority.size() > 0 && authority[0] == '[' ? authority.find(']') : 0;
        // A "[" without its "]" is refused. For "[::1]:8080" hostEnd is 4, the port's colon is
        // found at 5 and the host is "[::1]".
        if (hostEnd == std::string::npos)
            return std::nullopt;
        const size_t portColon = authority.find(':', hostEnd);
        url.m_Host = authority.substr(0, portColon);
        if (portColon != std::string::npos)
        {
            const std::string port = authority.substr(portColon + 1);
            // Five digits at most keep std::stoi within int. An empty port, as in "host:", is
            // accepted and leaves m_Port unset.
            if (port.size() > 5)
                return std::nullopt;
            for (char c : port)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return std::nullopt;
            if (!port.empty())
                url.m_Port = std::stoi(port);
        }
    }
    const size_t pathEnd = text.find_first_of("?#", at);
    url.m_Path = text.substr(at, pathEnd == std::string::npos ? std::string::npos : pathEnd - at);
    at = pathEnd == std::string::npos ? text.size() : pathEnd;
    if (at < text.size() && text[at] == '?')
    {
        const size_t queryEnd = text.find('#', at);
        // A bare "?" gives an empty query, which differs from none.
        url.m_Query = text.substr(at + 1, queryEnd == std::string::npos ? std::string::npos : queryEnd - at - 1);
        at = queryEnd == std::string::npos ? text.size() : queryEnd;
    }
    if (at < text.size() && text[at] == '#')
        url.m_Fragment = text.substr(at + 1);
    return url;
}

// The scheme is stored as typed, so the comparison ignores case.
bool NSURL::isFileURL() const { return strcasecmp(m_Scheme.c_str(), "file") == 0; }
