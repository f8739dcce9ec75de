#include "Runtime/Core/Strings/PathNameUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr char kSeparator = '/';
constexpr size_t npos = core::string::npos;

core::string MakeString(std::string_view text) { return core::string(text.data(), text.size(), kMemString); }

bool InSet(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

void JoinPathInto(std::string_view a, std::string_view b, core::string& out)
{
    const bool slashEndsA = a.back() == kSeparator;
    const bool slashStartsB = b.front() == kSeparator;
    if (slashEndsA && slashStartsB)
        b.remove_prefix(1);
    out.reserve(a.size() + b.size() + 1);
    out.append(a.data(), a.size());
    if (!slashEndsA && !slashStartsB)
        out.append(&kSeparator, 1);
    out.append(b.data(), b.size());
}

// Position of the last "." of the last component, or npos.
size_t ExtensionDot(std::string_view path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind(kSeparator);
    if (dot == npos || (slash != npos && dot < slash))
        return npos;
    return dot;
}

core::string WithForwardSlashes(std::string_view text)
{
    core::string result = MakeString(text);
    if (!result.empty())
        std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}
}

core::string AppendPathName(std::string_view a, std::string_view b)
{
    core::string result(kMemString);
    AppendPathNameInto(a, b, result);
    return result;
}

void AppendPathNameInto(std::string_view a, std::string_view b, core::string& out)
{
    if (a.empty() || b.empty())
    {
        const std::string_view side = a.empty() ? b : a;
        out.assign(side.data(), side.size()); // assign copes with text inside out
        return;
    }
    // out may hold a or b: build aside, then copy in under out's label.
    core::string joined(out.get_memory_label());
    JoinPathInto(a, b, joined);
    out.assign(joined.data(), joined.size());
}

core::string AppendPathExtension(std::string_view path, std::string_view extension)
{
    core::string result = MakeString(path);
    if (!extension.empty())
    {
        result.reserve(path.size() + extension.size() + 1);
        result += '.';
        result += extension;
    }
    return result;
}

core::string GetPathExtension(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return dot == npos ? core::string(kMemString) : MakeString(path.substr(dot + 1));
}

core::string StripPathExtension(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return MakeString(dot == npos ? path : path.substr(0, dot));
}

core::string GetParentPath(std::string_view path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == kSeparator)
        --end;
    if (end == 0)
        return core::string(kMemString);
    const size_t separator = path.substr(0, end).rfind(kSeparator);
    if (separator == npos)
        return core::string(kMemString);
    size_t parentEnd = separator;
    while (parentEnd > 0 && path[parentEnd - 1] == kSeparator)
        --parentEnd;
    if (parentEnd == 0)
        return core::string("/", kMemString);
    return MakeString(path.substr(0, parentEnd));
}

core::string GetLastPathComponent(std::string_view path)
{
    const size_t slash = path.rfind(kSeparator);
    return MakeString(slash == npos ? path : path.substr(slash + 1));
}

core::string RemoveFirstPathComponent(std::string_view path)
{
    const size_t slash = path.find(kSeparator);
    return slash == npos ? core::string(kMemString) : MakeString(path.substr(slash + 1));
}

core::string RemoveLeadingSlash(std::string_view path)
{
    if (path.size() > 1 && path[0] == kSeparator && path[1] != kSeparator)
        return MakeString(path.substr(1));
    return MakeString(path);
}

void ConvertBackslashesInPlace(char* text)
{
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
}

const char* SkipPathPrefix(const char* text, const char* prefix, size_t prefixLength, bool mustStartWith)
{
    const std::string_view whole(text);
    const std::string_view wanted(prefix, prefixLength);
    size_t start;
    if (mustStartWith)
    {
        if (whole.substr(0, prefixLength) != wanted)
            return text;
        start = prefixLength;
    }
    else
    {
        const size_t found = whole.find(wanted);
        if (found == npos)
            return text;
        start = found + prefixLength;
    }
    const char* position = text + start;
    while (*position == kSeparator)
        ++position;
    return position;
}

core::string RemapPathPrefix(std::string_view path, std::string_view oldPrefix, std::string_view newPrefix)
{
    const core::string fixedPath = WithForwardSlashes(path);
    const core::string fixedNewPrefix = WithForwardSlashes(newPrefix);
    // Only the old prefix's length matters; its slashes would not change it.
    const size_t dropped = std::min(oldPrefix.size(), fixedPath.size());
    return AppendPathName(fixedNewPrefix, std::string_view(fixedPath).substr(dropped));
}

size_t FindFirstNotOf(std::string_view text, const char* set, size_t from)
{
    if (from >= text.size())
        return npos;
    if (*set == '\0')
        return from;
    for (size_t i = from; i < text.size(); ++i)
    {
        if (!InSet(text[i], set))
            return i;
    }
    return npos;
}

size_t FindLastOf(std::string_view text, const char* set, size_t from)
{
    if (text.empty() || *set == '\0')
        return npos;
    for (size_t i = std::min(from, text.size() - 1) + 1; i-- > 0;)
    {
        if (InSet(text[i], set))
            return i;
    }
    return npos;
}

size_t FindLastNotOf(std::string_view text, const char* set, size_t from)
{
    if (text.empty())
        return npos;
    const size_t start = std::min(from, text.size() - 1);
    if (*set == '\0')
        return start;
    for (size_t i = start + 1; i-- > 0;)
    {
        if (!InSet(text[i], set))
            return i;
    }
    return npos;
}
