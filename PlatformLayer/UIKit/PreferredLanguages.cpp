/*
 * Turns the locale variables of the environment into language tags. PreferredLanguages walks the
 * variables in order, LanguageTagFromLocaleName converts each name, and AddUnique keeps the first
 * occurrence and drops empty tags.
 */
#include "PlatformLayer/UIKit/PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Locale names give regions; the platform's tags name the Chinese scripts.
std::string ChineseScript(const std::string& region)
{
    if (region == "CN" || region == "SG")
        return "Hans";
    if (region == "TW" || region == "HK" || region == "MO")
        return "Hant";
    // Another region leaves the script open, and the tag is then built without one.
    return std::string();
}

void AddUnique(std::vector<std::string>& languages, const std::string& tag)
{
    if (!tag.empty() && std::find(languages.begin(), languages.end(), tag) == languages.end())
        languages.push_back(tag);
}
}

std::string LanguageTagFromLocaleName(const std::string& localeName)
{
    // Drop the code set and the modifier: language[_region][.codeset][@modifier].
    const std::string name = localeName.substr(0, localeName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::string();
    const size_t separator = name.find('_');
    const std::string language = name.substr(0, separator);
    if (separator == std::string::npos)
        return language;
    const std::string region = name.substr(separator + 1);
    // The parts join as language, script, region: "zh_CN.UTF-8" is cut to "zh_CN", region "CN"
    // gives "Hans", and the tag becomes "zh-Hans-CN".
    std::string tag = language;
    if (language == "zh")
    {
        const std::string script = ChineseScript(region);
        if (!script.empty())
            tag += "-" + script;
    }
    if (!region.empty())
        tag += "-" + region;
    return tag;
}

std::vector<std::string> PreferredLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"))
    {
        const std::string text(list);
        size_t start = 0;
        // For "de:fr" (size 5) the first end is 2 and start becomes 3; the second end is 5 and
        // start becomes 6, which ends the loop. Empty entries give empty tags.
        while (start <= text.size())
        {
            const size_t end = std::min(text.find(':', start), text.size());
            AddUnique(languages, LanguageTagFromLocaleName(text.substr(start, end - start)));
            start = end + 1;
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        if (const char* value = std::getenv(variable))
            AddUnique(languages, LanguageTagFromLocaleName(value));
    }
    return languages;
}
