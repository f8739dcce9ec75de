/*
 * Checks that language tags map to the engine's language numbers and that those numbers map to
 * names, including input that matches nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Settings/SystemLanguage.h"

namespace
{
TEST(SystemLanguage, PreferredLanguagesMapToTheEngineNumbers)
{
    struct Case
    {
        const char* tag;
        int32_t language;
    };
    // For Chinese, script and region matter: Hant, HK and TW give 41, Hans gives 40, and plain zh
    // or zh-CN gives 6. Elsewhere the region changes nothing, as in pt-BR. Unknown, one-letter and
    // empty tags give 42.
    const Case cases[] = {
        {"zh-Hant-TW", 41}, {"zh-Hans-CN", 40}, {"zh-HK", 41}, {"zh-TW", 41}, {"zh", 6},   {"zh-CN", 6},
        {"pt-BR", 28},      {"nb-NO", 26},      {"no", 26},    {"hr", 31},    {"sr", 31},   {"iw", 17},
        {"he-IL", 17},      {"in", 20},         {"af", 0},     {"vi-VN", 39}, {"en-US", 10}, {"xx", 42},
        {"e", 42},          {"", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageFromTag(c.tag), c.language) << c.tag;
    EXPECT_EQ(SystemLanguageFromTag(nullptr), kSystemLanguageUnknown);
}

TEST(SystemLanguage, NumbersNameTheirLanguages)
{
    EXPECT_STREQ(GetSystemLanguageName(0), "Afrikaans");
    EXPECT_STREQ(GetSystemLanguageName(10), "English");
    EXPECT_STREQ(GetSystemLanguageName(SystemLanguageFromTag("pt-BR")), "Portuguese");
    EXPECT_STREQ(GetSystemLanguageName(SystemLanguageFromTag("zh-Hant-TW")), "Chinese, traditional script");
    EXPECT_STREQ(GetSystemLanguageName(kSystemLanguageUnknown), "Unknown");
    // A number below the range must answer a name too, not read outside a table.
    EXPECT_STREQ(GetSystemLanguageName(-1), "Unknown");
}
} // namespace
