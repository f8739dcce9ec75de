#pragma once
#include <string>
#include <vector>

// The user's preferred languages, most preferred first, as language tags
// ("pt-BR", "zh-Hans"): what the platform keeps under "AppleLanguages".
// Here they come from the locale environment: the colon-separated list in
// LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, each once. The C and POSIX
// locales name no language. Read afresh on every call; any thread.
std::vector<std::string> PreferredLanguages();

// "pt_BR.UTF-8" -> "pt-BR", "zh_TW@radical" -> "zh-Hant-TW", "de" -> "de";
// empty for "C", "POSIX" and an empty name.
std::string LanguageTagFromLocaleName(const std::string& localeName);
