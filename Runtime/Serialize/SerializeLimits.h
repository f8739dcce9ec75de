#pragma once
#include <cstddef>
#include <cstdint>

// Sizes the cached streams and their cachers agree on.

// Blocks of the in-memory writer used by object cloning; the reader over its
// blocks uses the same size.
constexpr size_t kBlockMemoryCacheWriterBlockSize = 256;
// Block pointers the in-memory writer has room for before its list first grows.
constexpr size_t kBlockMemoryCacheWriterReservedBlocks = 256;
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

// Type trees.
// Bytes of one node record, in memory and in files.
constexpr size_t kTypeTreeNodeSize = 24;
// A string offset with this bit names a text of the common-strings block.
constexpr uint32_t kTypeTreeCommonStringBit = 0x80000000u;
// A byte offset with this bit lies in an object's script data range.
constexpr uint32_t kTypeTreeScriptDataOffsetBit = 0x80000000u;
// Children one node of a nested-layout tree may declare.
constexpr uint32_t kTypeTreeMaxNestedChildren = 5000;
// Nodes of a nested-layout tree lie above this depth (the root is at 0).
constexpr int kTypeTreeMaxNestedDepth = 50;
// Open fields and arrays the type-tree read holds without allocating again.
constexpr size_t kTypeTreeReadStackReserve = 64;
// Enclosing meta-flag entries the reference remap holds without allocating again.
constexpr size_t kReferenceRemapFlagStackReserve = 4;
