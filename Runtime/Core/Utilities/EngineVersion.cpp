/*
 * Parses version text with one cursor moving forward through the fields, and compares parsed
 * versions as five-number keys. The number readers take the cursor by reference and leave it on
 * the first character they did not use, so the next step tells from that character whether the
 * text ended, goes on or is malformed. A malformed character is logged and the fields read so far
 * are returned.
 */
#include "Runtime/Core/Utilities/EngineVersion.h"

#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"

const char* GetEngineVersionString()
{
    return KESTU_VERSION " (" KESTU_BUILD_CHANGESET ")";
}

namespace
{
// What the parser expected, with the line its message carries.
struct ExpectedItem
{
    const char* text;
    int32_t line;
};
constexpr ExpectedItem kExpectDigit = {"number digit(0 - 9)", 24};
constexpr ExpectedItem kExpectSeparator = {"separator (.)", 39};
constexpr ExpectedItem kExpectReleaseType = {"release type(a|b|f|p|x)", 55};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ReportUnexpected(const ExpectedItem& expected, char found)
{
    LogMessageWithLocation(Format("Invalid version provided - %s or end of string expected, got %c", expected.text, found), 0, "",
                           expected.line, kLogModeError);
}

// A run of digits (none gives 0); saturates instead of overflowing.
int32_t ReadNumber(const char*& p)
{
    int64_t value = 0;
    for (; IsDigit(*p); ++p)
    {
        // Clamping after each digit keeps the value at or below INT32_MAX before the next
        // multiplication, so a digit run of any length stays in range: "2147483648" gives
        // 2147483647.
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Digits or the end of the text; anything else is reported.
bool ReadNumberOrEnd(const char*& p, int32_t& field)
{
    if (*p != '\0' && !IsDigit(*p))
    {
        ReportUnexpected(kExpectDigit, *p);
        return false;
    }
    field = ReadNumber(p);
    return true;
}
}

EngineVersion ParseEngineVersion(const char* text)
{
    EngineVersion version;
    const char* p = text != nullptr ? text : "";
    version.major = ReadNumber(p);

    for (int32_t* field : {&version.minor, &version.patch})
    {
        // Continues instead of returning, so "2026" leaves minor and patch at 0 and still reaches
        // the release-type step, which makes it a final release.
        if (*p == '\0')
            continue;
        if (*p != '.')
        {
            ReportUnexpected(kExpectSeparator, *p);
            return version;
        }
        ++p;
        if (!ReadNumberOrEnd(p, *field))
            return version;
    }

    if (*p == '\0')
    {
        version.releaseType = kReleaseFinal;
        return version;
    }
    switch (ToLowerAscii(*p))
    {
    case 'a': version.releaseType = kReleaseAlpha; break;
    case 'b': version.releaseType = kReleaseBeta; break;
    case 'f': version.releaseType = kReleaseFinal; break;
    case 'p': version.releaseType = kReleasePatch; break;
    case 'x':
        version.releaseType = kReleaseExperimental;
        return version;
    default:
        ReportUnexpected(kExpectReleaseType, *p);
        return version;
    }
    ++p;
    ReadNumberOrEnd(p, version.build);
    return version;
}

bool IsEngineVersionLess(const EngineVersion& a, const EngineVersion& b)
{
    // The release type ranks between patch and build, so 2026.1.0b9 is less than 2026.1.0f1: 1
    // against 2 decides before the builds are compared.
    const int32_t left[] = {a.major, a.minor, a.patch, a.releaseType, a.build};
    const int32_t right[] = {b.major, b.minor, b.patch, b.releaseType, b.build};
    for (int i = 0; i < 5; ++i)
    {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return false;
}
