#pragma once
#include <atomic>
#include <cstdint>

// A count of changes to what the object model answers about its shape: a
// game object's component list, a transform's children and their order, a
// game object's activity in the hierarchy and whether a behaviour is added
// to its managers (active and enabled). Any such change anywhere moves it;
// it never goes back. A cache of such answers keeps the count it was made
// under and holds while the count is the same. Relaxed: any thread may move
// it (loading writes links), the caches compare it on the main thread.
namespace ObjectStructureVersion
{
// A line of its own: the caches read it often, and nothing written beside
// it should take the line away from them.
alignas(64) inline std::atomic<uint64_t> g_Count{0};

inline uint64_t Current() { return g_Count.load(std::memory_order_relaxed); }
inline void MarkChanged() { g_Count.fetch_add(1, std::memory_order_relaxed); }
}
