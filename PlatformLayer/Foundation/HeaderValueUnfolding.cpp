#include "PlatformLayer/Foundation/HeaderValueUnfolding.h"

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c == '\r' || c == '\n'; }
} // namespace

std::string UnfoldHeaderValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();)
    {
        if (!IsBlank(value[i]) && !IsBreak(value[i]))
        {
            out.push_back(value[i++]);
            continue;
        }
        size_t end = i;
        bool broken = false;
        while (end < value.size() && (IsBlank(value[end]) || IsBreak(value[end])))
            broken |= IsBreak(value[end++]);
        if (broken)
            out.push_back(' ');
        else
            out.append(value, i, end - i);
        i = end;
    }
    return out;
}
