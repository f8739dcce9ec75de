#pragma once
#include <cstddef>

// Sizes the cached streams and their cachers agree on.

// Blocks of the in-memory writer used by object cloning; the reader over its
// blocks uses the same size.
constexpr size_t kBlockMemoryCacheWriterBlockSize = 256;
// Block size the serialized-file code opens its file cachers with.
constexpr size_t kSerializedFileCacheBlockSize = 7168;
// Cache blocks a file cacher keeps; the reader locks one at a time.
constexpr int kFileCacherBlockCount = 2;
// Resource images a cached reader can carry for its serialized file.
constexpr int kResourceImageCount = 3;

// Alignment positions are computed inside a block, which is only equivalent
// to the stream position when blocks start at multiples of 4.
static_assert(kBlockMemoryCacheWriterBlockSize % 4 == 0, "block sizes must be multiples of 4");
static_assert(kSerializedFileCacheBlockSize % 4 == 0, "block sizes must be multiples of 4");
