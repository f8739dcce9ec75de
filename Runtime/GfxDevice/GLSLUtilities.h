#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

// Text and layout routines of the OpenGL ES back end's GLSL program code.

// The concatenated bodies of every block of the source that opens with
// "#ifdef " + name followed by white space, up to its matching "#endif"
// (nested "#if…" directives counted). When rest is given it receives the
// source without those blocks (each "#endif" leaves with the one character
// after it, normally its line break); an unterminated block stays in rest.
core::string ExtractIfdefBlocks(const core::string& name, const core::string& source, core::string* rest);

// True when the name ends with "[0]" (names of at least 4 characters) or the
// reported size is above 1; endsWithIndex tells the first.
bool IsArrayUniformName(const char* name, size_t length, int32_t reportedSize, bool* endsWithIndex);

// The shape of one uniform parameter: rows × columns × max(1, array size) words.
struct UniformShape
{
    int32_t rows;
    int32_t columns;
    int32_t arraySize;
};

// A program's cache of uniform values, one 32-bit word per component.
struct UniformValueCache
{
    UniformValueCache() : offsets(kMemShader), values(kMemShader) {}

    dynamic_array<uint32_t> offsets; // word offset of each parameter
    dynamic_array<uint32_t> values;
};

// The word pattern of new cache words: a quiet NaN, so that the first value
// set for a parameter always differs from the cache.
constexpr uint32_t kUniformCacheFill = 0x7FC00000u;

// Lays the cache out for the parameters in order (the plain parameters, then
// each constant buffer's): the running word offsets, then the cache resized
// to the total, new words filled with kUniformCacheFill. A shape with a
// negative or zero dimension takes no words.
void LayoutUniformValueCache(UniformValueCache& cache, const UniformShape* parameters, size_t count);
