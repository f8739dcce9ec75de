#pragma once
#include <cstddef>

// Sizes the JSON back ends work with.

// Bytes of the parser's stack a document starts with.
constexpr size_t kJSONParseStackCapacity = 1024;
// Enclosing meta-flag entries a back end holds before its stack first grows.
constexpr size_t kJSONMetaFlagStackReserve = 64;
// Bytes of each block the document's value pool takes from the memory
// manager; small documents fit in one.
constexpr size_t kJSONValuePoolChunkSize = 4096;
// Bytes reserved inside a back end for its document and allocators.
constexpr size_t kJSONDocumentStorageSize = 192;
// Alignment of every block a document takes from the memory manager.
constexpr size_t kJSONAllocationAlignment = 16;
