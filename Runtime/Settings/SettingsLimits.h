#pragma once
#include <cstdint>

// Fixed numbers of the settings managers, one line each.

// Stored version of the player settings; version 11 and older carry the old splash colour.
constexpr int32_t kPlayerSettingsVersion = 12;
// Entries of the stack-trace policy array: one per log type.
constexpr int32_t kStackTraceTypeCount = 6;
// Stored version of the quality settings and of one quality level.
constexpr int32_t kQualitySettingsVersion = 5;
constexpr int32_t kQualitySettingVersion = 2;
// Quality levels the reset fills and the old named-level layouts hold.
constexpr int32_t kDefaultQualityLevelCount = 6;
// The level the reset makes current.
constexpr int32_t kDefaultCurrentQuality = 5;
// The "High" level, the one an empty list is given.
constexpr int32_t kHighQualityLevel = 3;
// The smallest level-of-detail bias a level keeps.
constexpr float kMinimumLODBias = 0.01f;
// The highest level-of-detail index a level may use.
constexpr int32_t kMaximumLODLevel = 7;
// Autorotation flags of the player settings, indexed 0 portrait to 3 landscape left.
constexpr int32_t kAutorotationFlagCount = 4;
// Hide flags of the lower-resolution blit texture.
constexpr int32_t kLowerResBlitTextureHideFlags = 61;
// Sleep timeout the screen manager reports while the idle timer runs.
constexpr int32_t kIdleTimerSleepTimeout = 15;
// Refresh rate the screen manager reports on this platform.
constexpr int32_t kScreenRefreshRate = 60;
