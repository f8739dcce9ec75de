#pragma once
#include <cstdint>

// Limits and fixed values of the procedural-texture system.

// Materials whose results one Update uploads.
constexpr int32_t kSubstanceMaxIntegrationsPerUpdate = 40;
// An emptied command array keeps its storage up to this many commands.
constexpr size_t kSubstanceCommandArrayKeptCapacity = 32;
// Processor slots of the hardware-resources record.
constexpr int32_t kSubstanceProcessorSlots = 32;
// Budget levels: 0 64 MiB, 1 128 MiB, 2 256 MiB, 3 none; above 3 the value 1.
constexpr int32_t kSubstanceBudgetLevelCount = 4;
constexpr int32_t kSubstanceIdleBudgetStartLevel = 4;
// Alignment of packages and linked data.
constexpr size_t kSubstancePackageAlignment = 32;
// The cache file's magic and header length.
constexpr uint32_t kSubstanceCacheMagic = 0xF0000D01u;
constexpr uint32_t kSubstanceCacheHeaderSize = 20;
// Bytes of a material's cache key.
constexpr int32_t kSubstanceCacheKeySize = 16;
// Processor usage: one processor, half of them; anything else all.
constexpr int32_t kSubstanceUseOneProcessor = 1;
constexpr int32_t kSubstanceUseHalfTheProcessors = 2;
// Texture usage modes the procedural outputs tell apart: a normal map kept
// in alpha and green, and the one it becomes for generated outputs.
constexpr int32_t kLightmapFormatNormalAlphaGreen = 3;
constexpr int32_t kLightmapFormatNormalUnpacked = 4;
