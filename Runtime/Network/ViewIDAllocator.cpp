#include "Runtime/Network/ViewIDAllocator.h"

#include <algorithm>
#include <climits>

#include "Runtime/Network/NetworkLimits.h"
#include "Runtime/Network/NetworkLogging.h"

void ViewIDAllocator::Initialize(int32_t batchSize, int32_t minAvailable, NetworkPlayer serverPlayer,
                                 NetworkPlayer localPlayer)
{
    m_BatchSize = batchSize;
    m_MinAvailable = minAvailable;
    m_ServerPlayer = serverPlayer;
    m_LocalPlayer = localPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_AvailableRanges.clear();
    m_RequestedBatches = 0;
}

int32_t ViewIDAllocator::AllocateBatch(NetworkPlayer owner)
{
    m_BatchOwners.push_back(owner);
    return static_cast<int32_t>(m_BatchOwners.size()) - 1;
}

int32_t ViewIDAllocator::CountBatchesOwnedBy(NetworkPlayer owner) const
{
    return static_cast<int32_t>(std::count(m_BatchOwners.begin(), m_BatchOwners.end(), owner));
}

bool ViewIDAllocator::MayAllocateBatch(NetworkPlayer owner) const
{
    return owner == m_ServerPlayer || CountBatchesOwnedBy(owner) < kMaxViewIDBatchesPerClient;
}

int32_t ViewIDAllocator::AllocateServerBatch()
{
    const int32_t batch = AllocateBatch(m_ServerPlayer);
    m_AvailableRanges.push_back({batch * m_BatchSize, m_BatchSize});
    return batch;
}

void ViewIDAllocator::FeedBatch(int32_t batch)
{
    m_OwnBatches.push_back(batch);
    m_AvailableRanges.push_back({batch * m_BatchSize, m_BatchSize});
}

bool ViewIDAllocator::IsValidBatch(int32_t batch) const
{
    const int64_t last = (static_cast<int64_t>(batch) + 1) * m_BatchSize - 1;
    return batch >= 0 && last <= INT32_MAX;
}

NetworkPlayer ViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.isScene == 1)
        return m_ServerPlayer;
    const uint32_t batch = m_BatchSize != 0 ? viewID.id / static_cast<uint32_t>(m_BatchSize) : 0;
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : kNoPlayer;
    const bool held = std::find(m_OwnBatches.begin(), m_OwnBatches.end(), static_cast<int32_t>(batch)) != m_OwnBatches.end();
    return held ? m_LocalPlayer : m_ServerPlayer;
}

NetworkViewID ViewIDAllocator::AllocateViewID()
{
    while (!m_AvailableRanges.empty())
    {
        ViewIDRange& range = m_AvailableRanges.front();
        if (range.count <= 0)
        {
            m_AvailableRanges.erase(m_AvailableRanges.begin());
            continue;
        }
        const int32_t id = range.firstID++;
        --range.count;
        if (range.count == 0)
            m_AvailableRanges.erase(m_AvailableRanges.begin());
        if (id != 0)
            return NetworkViewID{0, static_cast<uint32_t>(id), 0};
    }
    return NetworkViewID::Unassigned();
}

int32_t ViewIDAllocator::AvailableCount() const
{
    int32_t total = 0;
    for (const ViewIDRange& range : m_AvailableRanges)
        total += std::max(range.count, 0);
    return total;
}

bool ViewIDAllocator::NeedsMoreViewIDs() const
{
    return AvailableCount() + m_RequestedBatches * m_BatchSize < m_MinAvailable;
}

int32_t ViewIDAllocator::JoinBatchCount() const
{
    return m_BatchSize > 0 ? (m_MinAvailable - 1) / m_BatchSize + 1 : 0;
}

NetworkViewID NextSceneViewID(std::span<const NetworkViewID> allViewIDs)
{
    uint32_t highest = 0;
    for (const NetworkViewID& viewID : allViewIDs)
        if (viewID.isScene == 1)
            highest = std::max(highest, viewID.id);
    return NetworkViewID{0, highest + 1, 1};
}

NetworkViewID ValidateSceneViewID(const NetworkViewID& given, std::span<const NetworkViewID> otherViewIDs,
                                  std::span<const NetworkViewID> allViewIDs)
{
    const bool clash = std::any_of(otherViewIDs.begin(), otherViewIDs.end(), [&](const NetworkViewID& other) {
        return other.isScene == 1 && other.id == given.id && other.levelPrefix == given.levelPrefix;
    });
    if (given.id != 0 && given.isScene == 1 && !clash)
        return given;
    LogNetworkMessage(nullptr, "Fixing invalid scene view ID %s", given.ToString().c_str());
    return NextSceneViewID(allViewIDs);
}
