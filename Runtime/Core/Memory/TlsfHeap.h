#pragma once
#include <cstddef>

// Two-level segregated-fit heap over one caller-provided region (the
// published constant-time algorithm in a 64-bit layout): the control
// structure sits at the start of the region, blocks follow it. A pool has no
// lock; its owner serialises every call.
typedef void* tlsf_t;

// Parameters of the variant.
constexpr size_t kTlsfAlignSize = 8;
constexpr int kTlsfSecondLevelLog2 = 5;
constexpr int kTlsfSecondLevelCount = 1 << kTlsfSecondLevelLog2;
constexpr int kTlsfFirstLevelShift = 8;
constexpr int kTlsfFirstLevelCount = 25;
constexpr size_t kTlsfSmallBlockSize = size_t(1) << kTlsfFirstLevelShift;
constexpr size_t kTlsfBlockSizeMin = 24;
constexpr size_t kTlsfBlockSizeMax = size_t(1) << (kTlsfFirstLevelCount + kTlsfFirstLevelShift - 1);
constexpr size_t kTlsfBlockHeaderOverhead = 8;
constexpr size_t kTlsfControlSize = 6536;
constexpr size_t kTlsfPoolOverhead = kTlsfControlSize + 2 * kTlsfBlockHeaderOverhead;
constexpr size_t kTlsfMinimumPoolSize = kTlsfPoolOverhead + kTlsfBlockSizeMin;
static_assert(kTlsfMinimumPoolSize == 6576, "the smallest pool holds one 24-byte block");

// Builds a pool covering the whole region; null (and a line on standard
// output) when the region is too small or too large.
tlsf_t tlsf_create(void* memory, size_t bytes);
// Nothing to release: the caller frees the region.
void tlsf_destroy(tlsf_t tlsf);
void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size);
void* tlsf_malloc(tlsf_t tlsf, size_t size);
// A null pointer allocates, a size of 0 frees. Null when the block cannot be
// had; the old block then stays valid.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t alignment, size_t size);
void tlsf_free(tlsf_t tlsf, void* ptr);
// Usable bytes of the block; 0 for null.
size_t tlsf_block_size(const void* ptr);
// 0 when the pool is consistent, otherwise minus the number of failed conditions.
int tlsf_check(tlsf_t tlsf);

// Called for every block in address order; null prints each block to standard output.
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);

// Where a size lands: first-level class and second-level list.
void tlsf_mapping(size_t size, int* firstLevel, int* secondLevel);
