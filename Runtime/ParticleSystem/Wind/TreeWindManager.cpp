/*
 * Turns wind zones into targets for registered tree winds and steps those winds from a player loop
 * slot. Initialize builds a record pool and the single manager, then hooks the slot; Cleanup
 * undoes this. On a frame, Update takes one shared directional sum, adds the spherical zones at
 * each flagged local wind's bounds, and passes the result through AdvanceTowards to the TreeWind.
 * An evaluate flag lasts for one update, so owners must set it again for each frame they want
 * evaluated. The TreeWind objects stay with their owners and must outlive their registration.
 */
#include "Runtime/ParticleSystem/Wind/TreeWindManager.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/ParticleSystem/Modules/WindZones.h"
#include "Runtime/ParticleSystem/Wind/TreeWind.h"
#include "Runtime/ParticleSystem/Wind/VegetationRegistrations.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// One local wind record per block.
constexpr uint32_t kLocalWindBubble = 38080;
// A target below this length keeps its direction and drops to strength 0.
constexpr float kSmallestWind = 1e-6f;

TreeWindManager* s_Manager = nullptr;
MemoryPool* s_LocalWindPool = nullptr;

const RegisterRuntimeInitializeAndCleanup s_TreeWindLifetime(&TreeWindManager::Initialize, &TreeWindManager::Cleanup, 1);
} // namespace

TreeWindManager* GetTreeWindManagerPtr() { return s_Manager; }

TreeWindManager::TreeWindManager(MemoryPool* pool) : m_GlobalWinds(kMemTerrain), m_LocalWinds(kMemTerrain), m_LocalWindPool(pool) {}

void TreeWindManager::Initialize(void*)
{
    // A repeated call keeps the existing manager, its registrations and its pool.
    if (s_Manager != nullptr)
        return;
    s_LocalWindPool = KESTU_NEW(MemoryPool, kMemTerrain)(kMemTerrain, false, "VerdalithLocalWind", sizeof(TreeLocalWind), kLocalWindBubble,
                                                         alignof(TreeLocalWind));
    // The manager stores the pool pointer it is given here, so the pool has to be created first.
    s_Manager = KESTU_NEW(TreeWindManager, kMemTerrain)(s_LocalWindPool);
    GetPlayerLoopCallbacks()[kPlayerLoopWindZonesUpdate] = &TreeWindManager::UpdateFromPlayerLoop;
    ShaderPropertySheet sheet(kMemTempAlloc);
    for (int layout = 0; layout < 2; ++layout)
    {
        // One sheet serves both layouts: LayoutWindProperties clears it first, so the second hash
        // takes in nothing from the first layout.
        LayoutWindProperties(sheet, layout);
        s_Manager->m_LayoutHashes[layout] = sheet.ComputeHash();
    }
}

void TreeWindManager::Cleanup(void*)
{
    // The slot is cleared only while it still holds this callback, so a callback put there by
    // other code survives.
    if (GetPlayerLoopCallbacks()[kPlayerLoopWindZonesUpdate] == &TreeWindManager::UpdateFromPlayerLoop)
        GetPlayerLoopCallbacks()[kPlayerLoopWindZonesUpdate] = nullptr;
    // The manager goes before the pool because it holds a pointer into it.
    KESTU_DELETE(s_Manager, kMemTerrain);
    s_Manager = nullptr;
    KESTU_DELETE(s_LocalWindPool, kMemTerrain);
    s_LocalWindPool = nullptr;
}

void TreeWindManager::UpdateFromPlayerLoop()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (s_Manager != nullptr)
        s_Manager->Update(time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f);
}

Vector3f TreeWindManager::GetDirectionalWind()
{
    // Update moves m_Time last, so the stamp is the previous update's time: a first update at 0.5
    // stamps its sample 0, and the next one stamps 0.5. When the stamp already equals m_Time, the
    // stored sum is reused.
    if (m_DirectionalWindTime != m_Time)
    {
        // Directional zones ignore the box.
        m_DirectionalWind = SampleWindZones(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 0);
        m_DirectionalWindTime = m_Time;
    }
    return m_DirectionalWind;
}

void TreeWindManager::AdvanceTowards(TreeWind& wind, const Vector3f& sum, float time)
{
    const float length = Magnitude(sum);
    // Normalising a near-zero sum would divide by almost nothing, so the old target direction is
    // kept and only the strength falls to 0. Otherwise the sum splits into a unit direction and a
    // length: (3, 0, 4) gives direction (0.6, 0, 0.8) and strength 5.
    if (length <= kSmallestWind)
        wind.SetTarget(wind.targetDirection, 0.0f);
    else
        wind.SetTarget(sum / length, length);
    wind.Advance(true, time);
}

void TreeWindManager::Update(float time)
{
    if (!m_GlobalWinds.empty() || !m_LocalWinds.empty())
    {
        const Vector3f directional = GetDirectionalWind();
        for (auto& [wind, evaluate] : m_GlobalWinds)
        {
            if (!evaluate)
            {
                // SetTarget starts its changes from the last update time, so a resting wind must
                // keep that time current or its next change would start in the past.
                wind->lastUpdateTime = time;
                continue;
            }
            AdvanceTowards(*wind, directional, time);
            evaluate = false;
        }
        for (TreeLocalWind* local : m_LocalWinds)
        {
            if (!local->evaluate)
            {
                local->wind->lastUpdateTime = time;
                continue;
            }
            AdvanceTowards(*local->wind, directional + SampleWindZones(local->bounds, 1), time);
            local->evaluate = false;
        }
    }
    m_Time = time;
}

// The flag starts false, so a new wind only has its time moved until SetGlobalWindEvaluate is
// called. Duplicates are not filtered: a wind added twice has two entries, and RemoveGlobalWind
// drops one per call.
void TreeWindManager::AddGlobalWind(TreeWind& wind) { m_GlobalWinds.emplace_back(&wind, false); }

void TreeWindManager::RemoveGlobalWind(TreeWind& wind)
{
    auto found = std::find_if(m_GlobalWinds.begin(), m_GlobalWinds.end(), [&](const auto& entry) { return entry.first == &wind; });
    if (found != m_GlobalWinds.end())
        m_GlobalWinds.erase(found);
}

void TreeWindManager::SetGlobalWindEvaluate(TreeWind& wind, bool evaluate)
{
    for (auto& entry : m_GlobalWinds)
        if (entry.first == &wind)
            entry.second = evaluate;
}

// Returns null when the pool gives no block, and nothing is registered then. The record holds its
// own copy of the bounds, so a tree that moves needs them updated in the record.
TreeLocalWind* TreeWindManager::AddLocalWind(const AABB& bounds, TreeWind& wind)
{
    void* block = m_LocalWindPool->Allocate();
    if (block == nullptr)
        return nullptr;
    TreeLocalWind* local = new (block) TreeLocalWind{bounds, &wind, false};
    m_LocalWinds.push_back(local);
    return local;
}

void TreeWindManager::RemoveLocalWind(TreeLocalWind* local)
{
    auto found = std::find(m_LocalWinds.begin(), m_LocalWinds.end(), local);
    // A pointer that is not in the list is ignored, which keeps an unregistered record from being
    // handed to the pool. After a successful removal the caller's pointer is no longer valid.
    if (found == m_LocalWinds.end())
        return;
    m_LocalWinds.erase(found);
    m_LocalWindPool->Deallocate(local);
}
