#pragma once
#include <string_view>

#include "Runtime/Core/Strings/String.h"

// The path functions the file layer uses, until the core's path utilities
// are available; then this header becomes using-declarations of those.
namespace pathseam
{
// Two parts joined by exactly one '/'.
inline core::string AppendPathName(std::string_view a, std::string_view b)
{
    if (a.empty())
        return core::string(b);
    if (b.empty())
        return core::string(a);
    core::string result(kMemString);
    result.reserve(a.size() + b.size() + 1);
    result.append(a.data(), a.size());
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        b.remove_prefix(1);
    else if (!aSlash && !bSlash)
        result.append("/", 1);
    result.append(b.data(), b.size());
    return result;
}

// The part before the last component; "/" directly under the root; empty
// without a separator. Trailing and repeated separators are skipped.
inline core::string GetParentPath(std::string_view path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return core::string();
    const size_t separator = path.find_last_of('/', end - 1);
    if (separator == std::string_view::npos)
        return core::string();
    size_t parentEnd = separator;
    while (parentEnd > 0 && path[parentEnd - 1] == '/')
        --parentEnd;
    if (parentEnd == 0)
        return core::string("/");
    return core::string(path.substr(0, parentEnd));
}

// The text after the last '/', or the whole path.
inline std::string_view GetLastPathComponent(std::string_view path)
{
    const size_t separator = path.find_last_of('/');
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}
}
