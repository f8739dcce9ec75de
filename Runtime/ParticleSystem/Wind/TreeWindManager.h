#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

class MemoryPool;
struct TreeWind;

// The wind state of one tree: it also follows the spherical zones that reach
// its bounds. Records come from the manager's pool.
struct TreeLocalWind
{
    AABB bounds;
    TreeWind* wind = nullptr;
    bool evaluate = false;
};

// Owns the registered tree winds and advances them once per frame from the
// player loop's wind slot, towards the sum of the wind zones that reach them.
// Nothing in the player registers winds, so its lists stay empty there.
// Exists between runtime initialisation and clean-up. Main thread only.
class TreeWindManager
{
public:
    // The runtime callbacks (order 1): the pool and the manager, the wind
    // slot, and the two wind property layouts' hashes.
    static void Initialize(void* userData);
    static void Cleanup(void* userData);
    // The wind slot: Update at the time manager's frame time.
    static void UpdateFromPlayerLoop();

    // Advances every wind whose evaluate flag is set (and clears the flag);
    // the others only take the time.
    void Update(float time);
    // The sum of the directional zones, sampled again once the manager's
    // time has moved since the last sample.
    Vector3f GetDirectionalWind();

    // Registration by the winds' owners.
    void AddGlobalWind(TreeWind& wind);
    void RemoveGlobalWind(TreeWind& wind);
    // Marks a global wind for a fresh evaluation in the next update.
    void SetGlobalWindEvaluate(TreeWind& wind, bool evaluate);
    TreeLocalWind* AddLocalWind(const AABB& bounds, TreeWind& wind);
    void RemoveLocalWind(TreeLocalWind* local);

    float GetTime() const { return m_Time; }
    float GetDirectionalWindTime() const { return m_DirectionalWindTime; }
    // The hashes of the full and the short wind property layouts.
    uint32_t GetLayoutHash(int layout) const { return m_LayoutHashes[layout]; }
    MemoryPool* GetLocalWindPool() const { return m_LocalWindPool; }

    explicit TreeWindManager(MemoryPool* pool);

private:
    static void AdvanceTowards(TreeWind& wind, const Vector3f& sum, float time);

    dynamic_array<std::pair<TreeWind*, bool>> m_GlobalWinds;
    dynamic_array<TreeLocalWind*> m_LocalWinds;
    Vector3f m_DirectionalWind = Vector3f(0.0f, 0.0f, 0.0f);
    // -1 so that the first update samples the zones.
    float m_DirectionalWindTime = -1.0f;
    float m_Time = 0.0f;
    MemoryPool* m_LocalWindPool = nullptr;
    uint32_t m_LayoutHashes[2] = {0, 0};
};

// Null outside runtime initialisation and clean-up.
TreeWindManager* GetTreeWindManagerPtr();
