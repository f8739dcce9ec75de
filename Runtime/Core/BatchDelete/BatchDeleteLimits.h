#pragma once
#include <cstdint>

// Fixed numbers of the deletion thread, one line each.

// Object pointers in one message; a larger request is split.
constexpr int32_t kMaxObjectsPerDeleteBatch = 256;
// The ring between the main thread and the deletion thread, in bytes.
constexpr uint32_t kBatchDeleteStreamSize = 1024 * 1024;
// Object pointers follow the count at this alignment.
constexpr uint32_t kDeleteBatchPointerAlignment = 8;
// Priority of the deletion thread (below normal).
constexpr int kBatchDeleteThreadPriority = 1;

static_assert(sizeof(void*) == kDeleteBatchPointerAlignment, "the message layout stores 8-byte object pointers");
static_assert(kMaxObjectsPerDeleteBatch * sizeof(void*) * 2 < kBatchDeleteStreamSize, "a message must fit the ring with room to spare");
