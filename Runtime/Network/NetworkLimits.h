#pragma once
#include <cstdint>

// View-ID batches one client may hold. Joining hands out the few batches
// that cover the manager's minimum of free IDs; this ceiling is a generous
// multiple of that, so a well-behaved client never meets it while one that
// keeps asking cannot drain the whole ID space.
constexpr int32_t kMaxViewIDBatchesPerClient = 64;
