#pragma once
#include <cstdint>

// The engine's number for a system language; 42 when it is not recognised.
constexpr int32_t kSystemLanguageUnknown = 42;

// The language of a preferred-language tag ("pt-BR" gives 28); 42 for null.
int32_t SystemLanguageFromTag(const char* tag);
// The device's preferred language as a number, computed on the first call
// and kept. Main thread.
int32_t GetSystemLanguage();
// The language's name in English; "Unknown" for 42 or a number outside the table.
const char* GetSystemLanguageName(int32_t language);
