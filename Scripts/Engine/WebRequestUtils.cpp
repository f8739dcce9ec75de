/*
 * Works out the absolute URL that a redirect leads to. RedirectTo splits the answered URL and the
 * redirect's location into components, takes each target component from one or the other, tidies
 * the path and joins the result into a new string. The helpers are pure text functions on UTF-8
 * and share no state.
 */
#include "Scripts/Engine/WebRequestUtils.h"

#include <optional>
#include <string>
#include <string_view>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngineInternal
{
namespace
{
struct UriParts
{
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

bool IsSchemeStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeCharacter(char c) { return IsSchemeStart(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The five components of RFC 3986's appendix B expression.
UriParts Split(std::string_view text)
{
    UriParts parts;
    size_t at = 0;
    // A scheme must end before any "/", "?" or "#". In "a/b:c" the slash is found first, so the
    // colon stays in the path.
    const size_t colon = text.find_first_of(":/?#");
    if (colon != std::string_view::npos && text[colon] == ':' && colon > 0 && IsSchemeStart(text[0]))
    {
        // If a character is not allowed, `at` stays 0 and the text up to the colon is treated as
        // path.
        bool valid = true;
        for (size_t i = 1; i < colon; ++i)
            valid = valid && IsSchemeCharacter(text[i]);
        if (valid)
        {
            parts.scheme = std::string(text.substr(0, colon));
            at = colon + 1;
        }
    }
    if (text.substr(at, 2) == "//")
    {
        const size_t end = text.find_first_of("/?#", at + 2);
        parts.authority = std::string(text.substr(at + 2, end == std::string_view::npos ? std::string_view::npos : end - at - 2));
        at = end == std::string_view::npos ? text.size() : end;
    }
    const size_t pathEnd = text.find_first_of("?#", at);
    parts.path = std::string(text.substr(at, pathEnd == std::string_view::npos ? std::string_view::npos : pathEnd - at));
    at = pathEnd == std::string_view::npos ? text.size() : pathEnd;
    if (at < text.size() && text[at] == '?')
    {
        // Only "#" ends a query, so a further "?" stays inside it.
        const size_t end = text.find('#', at);
        parts.query = std::string(text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1));
        at = end == std::string_view::npos ? text.size() : end;
    }
    if (at < text.size() && text[at] == '#')
        parts.fragment = std::string(text.substr(at + 1));
    return parts;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string input)
{
    // Each pass shortens the input, so the loop ends. "/a/b/../c" first moves "/a" and "/b" to the
    // output; "/../" then drops "/b", and "/c" makes "/a/c".
    std::string output;
    while (!input.empty())
    {
        if (input.rfind("../", 0) == 0)
            input.erase(0, 3);
        else if (input.rfind("./", 0) == 0)
            input.erase(0, 2);
        else if (input.rfind("/./", 0) == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.rfind("/../", 0) == 0 || input == "/..")
        {
            // Keeps the slash that starts the next segment. Removing the last output segment does
            // nothing when the output is empty, so "/../x" becomes "/x" and cannot climb above the
            // root.
            input = input == "/.." ? "/" : input.substr(3);
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            // The search skips a leading slash so that it moves along with its segment, and at
            // least one character is taken each time.
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// Replaces everything after the base path's last slash: "/b/c" with "d" gives "/b/d". A base with
// an authority but no path needs a slash added, or the host and path would run together.
std::string Merge(const UriParts& base, const std::string& path)
{
    if (base.authority && base.path.empty())
        return "/" + path;
    const size_t slash = base.path.rfind('/');
    return slash == std::string::npos ? path : base.path.substr(0, slash + 1) + path;
}

// Reverses Split, writing each delimiter only when its part is present.
std::string Compose(const UriParts& parts)
{
    std::string text;
    if (parts.scheme)
        text += *parts.scheme + ":";
    if (parts.authority)
        text += "//" + *parts.authority;
    text += parts.path;
    if (parts.query)
        text += "?" + *parts.query;
    if (parts.fragment)
        text += "#" + *parts.fragment;
    return text;
}
}

VurdelString* WebRequestUtils_RedirectTo(VurdelString* baseUri, VurdelString* redirectUri)
{
    VURDEL_METHOD_FRAME(WebRequestUtils_RedirectTo);
    if (baseUri == nullptr || redirectUri == nullptr)
        vurdel::RaiseArgument("A redirect needs the URL it answered and its location.");
    const UriParts base = Split(vurdel::ToUTF8(baseUri));
    // Only the base must be absolute; it supplies the scheme when the location lacks one.
    if (!base.scheme)
        vurdel::RaiseArgument("The URL a redirect answered is not absolute.");
    const UriParts reference = Split(vurdel::ToUTF8(redirectUri));
    UriParts target;
    if (reference.scheme)
    {
        // A location with its own scheme is complete, so nothing is taken from the base.
        target = reference;
        target.path = RemoveDotSegments(reference.path);
    }
    else
    {
        if (reference.authority)
        {
            // A location such as "//cdn/x" changes the host and borrows only the scheme.
            target.authority = reference.authority;
            target.path = RemoveDotSegments(reference.path);
            target.query = reference.query;
        }
        else
        {
            if (reference.path.empty())
            {
                // "?p=2" keeps the base path and replaces the query; an empty location or "#f"
                // keeps the base query as well.
                target.path = base.path;
                target.query = reference.query ? reference.query : base.query;
            }
            else
            {
                // A path starting with "/" replaces the base path; others are merged first, so
                // that their ".." segments act on the base's directories.
                target.path = RemoveDotSegments(reference.path[0] == '/' ? reference.path : Merge(base, reference.path));
                target.query = reference.query;
            }
            target.authority = base.authority;
        }
        target.scheme = base.scheme;
    }
    // Applies to every branch: the base's own fragment is never carried over.
    target.fragment = reference.fragment;
    return vurdel::NewString(Compose(target).c_str());
}

VURDEL_TYPE("KestuEngine.dll", "internal static class KestuEngineInternal.WebRequestUtils")
{
    VURDEL_METHOD("public static string RedirectTo(string baseUri, string redirectUri)", WebRequestUtils_RedirectTo);
}
}
