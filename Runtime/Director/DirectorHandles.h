#pragma once
#include <cstdint>

#include "Runtime/Core/Threads/AtomicWord.h"
#include "Runtime/Director/DirectorLimits.h"

class Playable;
class PlayableGraph;
class PlayableOutput;

// The node a handle points at. Nodes live on lock-free free lists and are
// never freed while the pools exist, so a stale handle can still compare its
// version: releasing a node adds one to it.
struct DirectorHandleNode
{
    AtomicNode link;
    uint32_t version;
    void* target;
    DirectorHandleNode* allNext; // every node made, for the final release
};

enum DirectorHandleKind
{
    kPlayableHandleNodes,
    kGraphHandleNodes,
    kOutputHandleNodes,
    kDirectorHandleKindCount
};

// Any thread.
DirectorHandleNode* AcquireDirectorHandleNode(DirectorHandleKind kind);
void ReleaseDirectorHandleNode(DirectorHandleKind kind, DirectorHandleNode* node);
// Main thread, at manager start and end.
void PrefillPlayableHandleNodes();
void FreeAllDirectorHandleNodes();

template <typename T>
struct DirectorHandle
{
    DirectorHandleNode* node = nullptr;
    uint32_t version = kHandleNodeFirstVersion;

    bool IsValid() const { return node != nullptr && __atomic_load_n(&node->version, __ATOMIC_ACQUIRE) == version; }
    // Null for a stale handle.
    T* GetObject() const { return IsValid() ? static_cast<T*>(node->target) : nullptr; }
    bool operator==(const DirectorHandle& other) const { return node == other.node && version == other.version; }
};

using PlayableHandle = DirectorHandle<Playable>;
using PlayableGraphHandle = DirectorHandle<PlayableGraph>;
using PlayableOutputHandle = DirectorHandle<PlayableOutput>;
