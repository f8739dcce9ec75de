#include "Runtime/Web/RedirectTargets.h"

#include <cctype>

core::string UrlScheme(const core::string& url)
{
    core::string scheme;
    for (size_t i = 0; i < url.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return i == 0 ? core::string() : scheme;
        const bool letter = std::isalpha(c) != 0;
        if (!letter && (i == 0 || (std::isdigit(c) == 0 && c != '+' && c != '-' && c != '.')))
            return core::string();
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return core::string();
}

bool IsRedirectTargetAllowed(const core::string& from, const core::string& to)
{
    const core::string target = UrlScheme(to);
    if (target != "http" && target != "https")
        return false;
    return !(target == "http" && UrlScheme(from) == "https");
}
