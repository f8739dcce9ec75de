/*
 * Turns a language tag into the engine's number and a number into an English name. A tag is tried
 * against the longer Chinese prefixes, then against the two-letter codes, and gets the unknown
 * number when neither table has it. The device's own tag goes through the same lookup.
 */
#include "Runtime/Settings/SystemLanguage.h"

#include <cstring>

#include "Runtime/Settings/DeviceInformation.h"

namespace
{
struct LanguageEntry
{
    const char* code;
    int32_t language;
};

// Chinese scripts and regions first, compared over the whole prefix.
constexpr LanguageEntry kScriptPrefixes[] = {
    {"zh-Hans", 40},
    {"zh-Hant", 41},
    {"zh-HK", 41},
    {"zh-TW", 41},
};

// Then the first two characters; the first match wins.
constexpr LanguageEntry kTwoLetterCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
static_assert(sizeof(kTwoLetterCodes) / sizeof(kTwoLetterCodes[0]) == 44, "44 two-letter codes");

// By engine number.
constexpr const char* kLanguageNames[] = {
    "Afrikaans", "Arabic",   "Basque",    "Belarusian", "Bulgarian", "Catalan",   "Chinese",    "Czech",     "Danish",    "Dutch",
    "English",   "Estonian", "Faroese",   "Finnish",    "French",    "German",    "Greek",      "Hebrew",    "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese",  "Korean",     "Latvian",   "Lithuanian", "Norwegian", "Polish",    "Portuguese", "Romanian",
    "Russian",   "Serbian and Croatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese",
    "Chinese, simplified script", "Chinese, traditional script",
};
// Both code tables hold indices into this one, so the order of the names must not change without
// changing the numbers there.
static_assert(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]) == kSystemLanguageUnknown, "a name for every number below the unknown one");
}

int32_t SystemLanguageFromTag(const char* tag)
{
    if (tag == nullptr)
        return kSystemLanguageUnknown;
    for (const LanguageEntry& entry : kScriptPrefixes)
    {
        // Compares just the length of the entry: "zh-Hant-HK" gives 41 through "zh-Hant", while
        // "zh-CN" matches none of these and gets 6 from "zh" below.
        if (std::strncmp(tag, entry.code, std::strlen(entry.code)) == 0)
            return entry.language;
    }
    for (const LanguageEntry& entry : kTwoLetterCodes)
    {
        // What follows the code is ignored, so "en-GB" gives 10. The comparison is case-sensitive,
        // and an empty or one-letter tag matches nothing because its terminator differs from the
        // code's letter.
        if (std::strncmp(tag, entry.code, 2) == 0)
            return entry.language;
    }
    return kSystemLanguageUnknown;
}

int32_t GetSystemLanguage()
{
    // A language changed later in the run is not noticed.
    static const int32_t language = SystemLanguageFromTag(GetPreferredLanguage());
    return language;
}

const char* GetSystemLanguageName(int32_t language)
{
    // 42 is one past the last index, so this test also keeps the lookup inside the table.
    if (language < 0 || language >= kSystemLanguageUnknown)
        return "Unknown";
    return kLanguageNames[language];
}
