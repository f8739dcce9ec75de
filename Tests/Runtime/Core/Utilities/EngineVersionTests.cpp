/*
 * Checks how version text is parsed, compared and printed. The parser fills the fields from left
 * to right and, at a character it cannot accept, logs one error and returns what it has so far.
 * The comparison tests build their operands with the same parser, so they depend on its defaults
 * for missing fields.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
struct ParseCase
{
    const char* text;
    EngineVersion version;
    const char* message; // null when nothing is logged
    int32_t line;
};

void ExpectVersion(const EngineVersion& actual, const EngineVersion& expected, const char* text)
{
    EXPECT_EQ(actual.major, expected.major) << text;
    EXPECT_EQ(actual.minor, expected.minor) << text;
    EXPECT_EQ(actual.patch, expected.patch) << text;
    EXPECT_EQ(actual.releaseType, expected.releaseType) << text;
    EXPECT_EQ(actual.build, expected.build) << text;
}

TEST(EngineVersion, ParsesFieldsInOrderAndReportsTheFirstUnexpectedCharacter)
{
    // Text that ends early leaves the missing numbers at 0 and counts as a final release, while an
    // error before the release letter leaves the release type at 0. The letter may be in either
    // case, an experimental release takes no build number (X7 gives 0), and text after the build
    // number is ignored without a message.
    const ParseCase cases[] = {
        {"2026.1.1p2", {2026, 1, 1, kReleasePatch, 2}, nullptr, 0},
        {"2026.1", {2026, 1, 0, kReleaseFinal, 0}, nullptr, 0},
        {"2026.1.1x", {2026, 1, 1, kReleaseExperimental, 0}, nullptr, 0},
        {"2026.1.1X7", {2026, 1, 1, kReleaseExperimental, 0}, nullptr, 0},
        {"5.0.0a1", {5, 0, 0, kReleaseAlpha, 1}, nullptr, 0},
        {"2025.3.0B12 extra", {2025, 3, 0, kReleaseBeta, 12}, nullptr, 0},
        {"", {0, 0, 0, kReleaseFinal, 0}, nullptr, 0},
        {"2026.1.0f1xyz", {2026, 1, 0, kReleaseFinal, 1}, nullptr, 0},
        {"2026,1", {2026, 0, 0, 0, 0}, "Invalid version provided - separator (.) or end of string expected, got ,", 39},
        {"2026.x", {2026, 0, 0, 0, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got x", 24},
        {"2026.1.1q2", {2026, 1, 1, 0, 0}, "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q", 55},
        {"2026.1.1f?", {2026, 1, 1, kReleaseFinal, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got ?", 24},
    };
    for (const ParseCase& c : cases)
    {
        CapturedLog log;
        ExpectVersion(ParseEngineVersion(c.text), c.version, c.text);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(log.Entries().empty()) << c.text;
            continue;
        }
        // An assert and not an expect, because the lines below index the first entry and must not
        // run on an empty log.
        ASSERT_EQ(log.Entries().size(), 1u) << c.text;
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].line, c.line);
        EXPECT_EQ(log.Entries()[0].mode, kLogModeError);
    }
}

TEST(EngineVersion, ComparesFieldByField)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    // Fields compare as numbers, so 2026.10 is not less than 2026.9 although it would sort first
    // as text. The release type decides before the build, which puts b3 below f1, and 2026.1.1
    // equals 2026.1.1f0 because a missing release type means final with build 0.
    const Case cases[] = {
        {"2026.1.1b3", "2026.1.1f1", true}, {"2026.1.1f1", "2026.1.1b3", false}, {"2026.1.1f1", "2026.1.1f1", false},
        {"4.9.9p9", "5.0.0a1", true},       {"5.0.0a1", "5.0.0a2", true},        {"2026.10", "2026.9", false},
        {"", "5.0.0a1", true},              {"2026.1.1p1", "2026.1.1x", true},   {"2026.1.1", "2026.1.1f0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEngineVersionLess(ParseEngineVersion(c.a), ParseEngineVersion(c.b)), c.less) << c.a << " < " << c.b;
}

TEST(EngineVersion, TheEnginesOwnVersionParsesCleanly)
{
    CapturedLog log;
    const EngineVersion own = ParseEngineVersion(KESTU_VERSION);
    EXPECT_TRUE(log.Entries().empty());
    // Pins the engine's current version, so a change of KESTU_VERSION has to be made here too.
    ExpectVersion(own, {2026, 1, 0, kReleaseFinal, 1}, KESTU_VERSION);
    EXPECT_FALSE(IsEngineVersionLess(own, ParseEngineVersion("5.0.0a1")));
    EXPECT_EQ(std::string(GetEngineVersionString()), std::string(KESTU_VERSION) + " (" + KESTU_BUILD_CHANGESET + ")");
}
}
