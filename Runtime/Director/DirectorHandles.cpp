/*
 * Hands out handle nodes from one lock-free free list per kind and makes a new node only when that
 * list is empty. Each node made also joins a second list, from which the final release reaches
 * nodes still in use as well as free ones.
 */
#include "Runtime/Director/DirectorHandles.h"

#include <atomic>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
struct HandleNodeList
{
    AtomicStack freeNodes;
    std::atomic<DirectorHandleNode*> allNodes{nullptr};
};

HandleNodeList s_Lists[kDirectorHandleKindCount];

DirectorHandleNode* MakeNode(HandleNodeList& list, uint32_t version)
{
    DirectorHandleNode* node = KESTU_NEW(DirectorHandleNode, kMemDirector)();
    node->version = version;
    node->target = nullptr;
    DirectorHandleNode* head = list.allNodes.load(std::memory_order_relaxed);
    do
        node->allNext = head;
    while (!list.allNodes.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
    return node;
}
}

DirectorHandleNode* AcquireDirectorHandleNode(DirectorHandleKind kind)
{
    HandleNodeList& list = s_Lists[kind];
    // The cast from link back to node holds only while link is the first member of
    // DirectorHandleNode.
    if (AtomicNode* node = list.freeNodes.Pop())
        return reinterpret_cast<DirectorHandleNode*>(node);
    return MakeNode(list, kHandleNodeFirstVersion);
}

void ReleaseDirectorHandleNode(DirectorHandleKind kind, DirectorHandleNode* node)
{
    if (node == nullptr)
        return;
    node->target = nullptr;
    // The version rises before the push, so handles already given out are stale before another
    // thread can take the node for a new target.
    __atomic_add_fetch(&node->version, 1, __ATOMIC_RELEASE);
    s_Lists[kind].freeNodes.Push(&node->link);
}

void PrefillPlayableHandleNodes()
{
    HandleNodeList& list = s_Lists[kPlayableHandleNodes];
    for (int i = 0; i < kPrefilledPlayableHandleNodes; ++i)
        list.freeNodes.Push(&MakeNode(list, kHandleNodeFirstVersion + 1)->link);
}

void FreeAllDirectorHandleNodes()
{
    for (HandleNodeList& list : s_Lists)
    {
        list.freeNodes.PopAll();
        DirectorHandleNode* node = list.allNodes.exchange(nullptr);
        while (node != nullptr)
        {
            DirectorHandleNode* next = node->allNext;
            KESTU_DELETE(node, kMemDirector);
            node = next;
        }
    }
}
