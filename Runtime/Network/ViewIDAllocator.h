#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/Network/NetworkTypes.h"

// A run of unused allocated view IDs from one received batch.
struct ViewIDRange
{
    int32_t firstID = 0;
    int32_t count = 0;
};

// The allocated view-ID space, handed out by the server in batches: batch k
// holds the IDs k * batchSize to k * batchSize + batchSize - 1, so any peer
// tells a view's owner from its ID alone. The server records each batch's
// owner; a client records the batches it received and takes IDs from them.
class ViewIDAllocator
{
public:
    // Empties the lists and forgets outstanding requests.
    void Initialize(int32_t batchSize, int32_t minAvailable, NetworkPlayer serverPlayer, NetworkPlayer localPlayer);

    // Server: records the owner of a new batch and answers its number.
    int32_t AllocateBatch(NetworkPlayer owner);
    // Server: whether the player may take one more batch. The server's own
    // player is never limited; a client holds at most
    // kMaxViewIDBatchesPerClient.
    bool MayAllocateBatch(NetworkPlayer owner) const;
    int32_t CountBatchesOwnedBy(NetworkPlayer owner) const;
    // Server: a batch for its own player whose IDs it takes itself. Only the
    // free range is kept: ownBatches stays empty, as it marks a client.
    int32_t AllocateServerBatch();

    // Client: a batch received from the server.
    void FeedBatch(int32_t batch);
    // Whether a received batch number names IDs that fit the ID space.
    bool IsValidBatch(int32_t batch) const;

    // The player owning the view ID: the server for a scene ID; else the
    // batch's recorded owner (server, -1 when unknown), or on a client
    // itself for a batch it holds and the server otherwise.
    NetworkPlayer FindOwner(const NetworkViewID& viewID) const;

    // The next free ID of the held batches, the unassigned ID when none is
    // left. The ID 0 of batch 0 reads as unassigned and is never handed out.
    NetworkViewID AllocateViewID();
    int32_t AvailableCount() const;
    // Whether free IDs plus those asked for fall below minAvailable.
    bool NeedsMoreViewIDs() const;
    // Batches a joining client receives at once to cover minAvailable.
    int32_t JoinBatchCount() const;

    void NoteBatchRequested() { ++m_RequestedBatches; }
    void NoteBatchReceived() { --m_RequestedBatches; }

    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<ViewIDRange>& GetAvailableRanges() const { return m_AvailableRanges; }
    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinAvailable() const { return m_MinAvailable; }
    int32_t GetRequestedBatches() const { return m_RequestedBatches; }
    NetworkPlayer GetLocalPlayer() const { return m_LocalPlayer; }
    NetworkPlayer GetServerPlayer() const { return m_ServerPlayer; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_OwnBatches;
    std::vector<ViewIDRange> m_AvailableRanges;
    int32_t m_BatchSize = 50;
    int32_t m_MinAvailable = 100;
    int32_t m_RequestedBatches = 0;
    NetworkPlayer m_LocalPlayer = kNoPlayer;
    NetworkPlayer m_ServerPlayer = 0;
};

// The scene view ID one above the highest scene id among the views' IDs
// (level prefix 0); 1 when none is a scene ID.
NetworkViewID NextSceneViewID(std::span<const NetworkViewID> allViewIDs);

// The given scene view ID when its id is set, it is a scene ID and none of
// the other views carries the same scene id and level prefix; otherwise logs
// the fix and answers NextSceneViewID.
NetworkViewID ValidateSceneViewID(const NetworkViewID& given, std::span<const NetworkViewID> otherViewIDs,
                                  std::span<const NetworkViewID> allViewIDs);
