/*
 * Keeps a list of header names and values and decides which ones an owner may set. TrySet checks a
 * pair and passes it to Add, while ParseHeaderText splits a block of received text and calls Add
 * directly, so the checks do not apply there. Add merges repeated names, so each name has one
 * entry.
 */
#include "Runtime/Web/HeaderHelper.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
// Names an owner may not set: the transport or the engine writes them.
constexpr const char* kReservedNames[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection", "Content-Length", "Date",
    "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer", "Transfer-Encoding", "Upgrade", "Via",
    "X-Kestu-Version",
};
// Compared without regard to case, so "Sec-Fetch-Mode" is caught as well.
constexpr const char* kReservedPrefixes[] = {"sec-", "proxy-"};
// HTTP/1.1's token separators, less space and tab, which fail as controls.
constexpr char kSeparators[] = "()<>@,;:\\\"/[]?={}";

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}

bool IsHeaderToken(const char* text, size_t length)
{
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // The size is reduced by one to leave out the literal's closing zero. Space, control bytes
        // and bytes above 0x7E fail by range.
        if (c < 0x21 || c > 0x7E || std::memchr(kSeparators, c, sizeof(kSeparators) - 1) != nullptr)
            return false;
    }
    return true;
}

// Walks the value once, tracking whether it is inside a quoted string. Parentheses pass only
// inside quotes and a backslash only there. A tab or a line feed fails unless it belongs to a fold
// or follows a backslash.
bool IsWellFormedHeaderValue(const char* text, size_t length)
{
    bool quoted = false;
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"')
        {
            quoted = !quoted;
        }
        else if (c == '\\')
        {
            if (!quoted)
                return false;
            ++i; // the escaped byte, whatever it is
        }
        else if (c == '\r')
        {
            // Only a folded line: CR LF and then a space or a tab.
            if (i + 2 >= length || text[i + 1] != '\n' || (text[i + 2] != ' ' && text[i + 2] != '\t'))
                return false;
            // Steps over the fold: in "a", CR, LF, space, "b" the index goes from 1 to 3, and the
            // loop then moves on to "b".
            i += 2;
        }
        else if (!quoted && (c == '(' || c == ')'))
        {
            return false;
        }
        else if (c < 0x20 || c >= 0x7F)
        {
            return false;
        }
    }
    // An open quote fails, and so does a backslash as the last byte, since its quote was never
    // closed.
    return !quoted;
}

bool IsReservedHeaderName(const char* name)
{
    for (const char* prefix : kReservedPrefixes)
        if (BeginsWithCaseInsensitive(name, prefix))
            return true;
    for (const char* reserved : kReservedNames)
        if (StrICmp(name, reserved) == 0)
            return true;
    return false;
}

HeaderHelper::HeaderHelper(MemoryLabel label) : m_Label(label), m_Pairs(label) {}

// The pointer leads into m_Pairs, so use it before another pair is added.
const core::string* HeaderHelper::Find(const char* name) const
{
    for (const Pair& pair : m_Pairs)
        if (StrICmp(pair.name.c_str(), name) == 0)
            return &pair.value;
    return nullptr;
}

core::string* HeaderHelper::Find(const char* name)
{
    return const_cast<core::string*>(static_cast<const HeaderHelper*>(this)->Find(name));
}

// An existing entry keeps its first spelling of the name. Adding "1" and then "2" without replace
// gives "1,2", with no space after the comma.
int32_t HeaderHelper::Add(const core::string& name, const core::string& value, bool replace)
{
    if (core::string* existing = Find(name.c_str()))
    {
        if (replace)
        {
            existing->assign(value.data(), value.size());
        }
        else
        {
            existing->append(",");
            existing->append(value.data(), value.size());
        }
        return 0;
    }
    m_Pairs.push_back(Pair{core::string(name, m_Label), core::string(value, m_Label)});
    return 0;
}

// The token check comes first and rejects zero bytes, so the later c_str() comparison sees the
// whole name. The results 32, 33 and 34 tell a bad name, a bad value and a reserved name apart; 0
// is success.
int32_t HeaderHelper::TrySet(const core::string& name, const core::string& value, bool replace)
{
    if (!IsHeaderToken(name.data(), name.size()))
        return 32;
    if (!IsWellFormedHeaderValue(value.data(), value.size()))
        return 33;
    if (IsReservedHeaderName(name.c_str()))
        return 34;
    return Add(name, value, replace);
}

int32_t HeaderHelper::ParseHeaderText(const core::string& text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin;
    for (;;)
    {
        while (at != end && IsLineEnd(*at))
            ++at;
        // Ends the loop once no colon is left, which also covers empty text and the end of the
        // text.
        if (std::find(at, end, ':') == end)
            return 0;
        const char* lineEnd = at;
        while (lineEnd != end && !IsLineEnd(*lineEnd))
            ++lineEnd;
        const char* colon = std::find(at, lineEnd, ':');
        // A line without a colon, such as "HTTP/1.1 200 OK", is skipped.
        if (colon == lineEnd)
        {
            at = lineEnd;
            continue;
        }
        // Leading white space of the value goes; trailing white space stays.
        const char* value = colon + 1;
        while (value != lineEnd && std::isspace(static_cast<unsigned char>(*value)))
            ++value;
        const core::string name(at, static_cast<size_t>(colon - at), m_Label);
        // An empty value replaces what was there, while any other is appended: "X: a" and then "X:
        // b" give "a,b", and a following "X:" leaves X empty.
        if (value == lineEnd)
            Add(name, core::string(m_Label), true);
        else
            Add(name, core::string(value, static_cast<size_t>(lineEnd - value), m_Label), false);
        at = lineEnd;
    }
}
