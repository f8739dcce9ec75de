#pragma once
#include <cstdint>

// Who this player is, as scripts, analytics and the build checks see it.
constexpr int32_t kRuntimePlatformIPhonePlayer = 8;

constexpr int32_t GetRuntimePlatform() { return kRuntimePlatformIPhonePlayer; }
// Platforms 3 to 5 show the watermark.
constexpr bool IsWatermarkPlatform(int32_t platform) { return platform >= 3 && platform <= 5; }
constexpr const char* GetPlayerName() { return "iPhonePlayer"; }

// Languages the system-language number names: 0 to 39.
constexpr int32_t kSystemLanguageCount = 40;
// The two-letter code of a system-language number; "" for any other value.
const char* LanguageCode(int32_t systemLanguage);
