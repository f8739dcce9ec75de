#pragma once
#include <cstdint>

// Limits of the shader property names, tags, keywords and property sheets.

// Keyword indices a ShaderKeywordSet has bits for; the 257th name aliases 255.
constexpr int32_t kMaxShaderKeywords = 256;
// Keywords the engine registers first, so they keep indices 0 to 31.
constexpr int32_t kBuiltinShaderKeywordCount = 32;
// Elements of one sheet array property (its size field has 10 bits).
constexpr int32_t kMaxShaderPropertyArraySize = 1023;
// Bytes of a sheet's value buffer (value offsets have 20 bits).
constexpr uint32_t kMaxShaderPropertyValueBytes = 1u << 20;
// Light modes a pass can name.
constexpr int32_t kShaderLightModeCount = 14;

static_assert(kMaxShaderPropertyArraySize < (1 << 10), "array sizes fit the descriptor's 10 bits");
static_assert(kMaxShaderPropertyValueBytes == (1u << 20), "offsets fit the descriptor's 20 bits");
