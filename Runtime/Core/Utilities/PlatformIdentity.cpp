/*
 * Turns a system-language number into its code by indexing a fixed table, so the order of the
 * table is the numbering and must not change.
 */
#include "Runtime/Core/Utilities/PlatformIdentity.h"

namespace
{
const char* const kLanguageCodes[kSystemLanguageCount] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
    "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
};
}

const char* LanguageCode(int32_t systemLanguage)
{
    if (systemLanguage < 0 || systemLanguage >= kSystemLanguageCount)
        return "";
    return kLanguageCodes[systemLanguage];
}
