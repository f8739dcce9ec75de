#include "Runtime/Core/GameObjects/BehaviourManager.h"

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"

namespace
{
// Calls between asking for a behaviour's lines and calling it.
constexpr size_t kPrefetchDistance = 8;

BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;

template <class Manager>
void DeleteManager(Manager*& manager)
{
    KESTU_DELETE(manager, kMemManager);
    manager = nullptr;
}
}

BaseBehaviourManager::BaseBehaviourManager() : m_Lists(kMemManager) {}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (KeyLists& lists : m_Lists)
    {
        KESTU_DELETE(lists.live, kMemManager);
        KESTU_DELETE(lists.pending, kMemManager);
        KESTU_DELETE(lists.order, kMemManager);
    }
}

size_t BaseBehaviourManager::LowerBound(int32_t key) const
{
    size_t first = 0, count = m_Lists.size();
    while (count > 0)
    {
        const size_t half = count / 2;
        if (m_Lists[first + half].key < key)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    return first;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t key)
{
    // Counted: the node may be leaving a list a call order was made from.
    node.RemoveFromList();
    const size_t position = LowerBound(key);
    if (position == m_Lists.size() || m_Lists[position].key != key)
    {
        // The heads live on the heap: nodes point at them, so they must not
        // move when the key table grows.
        KeyLists lists = {key, KESTU_NEW(BehaviourList, kMemManager)(), KESTU_NEW(BehaviourList, kMemManager)(),
                          KESTU_NEW(CallOrder, kMemManager)(kMemManager)};
        m_Lists.insert(m_Lists.begin() + position, lists);
    }
    m_Lists[position].pending->push_back(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (KeyLists& lists : m_Lists)
    {
        if (lists.pending->empty())
            continue;
        lists.live->append(*lists.pending);
        lists.order->current = false;
    }
}

void BaseBehaviourManager::MakeCallOrder(const BehaviourList& live, CallOrder& order)
{
    dynamic_array<Behaviour*>& entries = order.entries;
    const size_t previous = entries.size();
    size_t count = 0;
    for (const BehaviourList::Node* node = live.front(); node != nullptr && node != live.head(); node = node->m_Next)
    {
        // The old order mostly names the same behaviours: their lines are
        // asked for ahead of the walk, which otherwise waits on every node
        // (a prefetch of one that has gone since never faults).
        if (count + kPrefetchDistance < previous)
        {
            const char* ahead = reinterpret_cast<const char*>(entries[count + kPrefetchDistance]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (count < previous)
            entries[count] = node->GetData();
        else
            entries.push_back(node->GetData());
        ++count;
    }
    entries.resize_uninitialized(count);
    order.unlinks = BehaviourListNode::GetUnlinkCount();
    order.current = true;
}

BehaviourList::Node* BaseBehaviourManager::FirstUncalled(const BehaviourList& live, const CallOrder& order, size_t called)
{
    // The live list keeps the order's sequence with some nodes gone, so the
    // called ones still in it are matched in step. Entries are compared by
    // address only: any of them may have been freed. A freed address used
    // again by a new behaviour cannot show here, since new ones wait in the
    // pending list.
    size_t entry = 0;
    BehaviourList::Node* node = live.front();
    while (node != nullptr && node != live.head())
    {
        const Behaviour* behaviour = node->GetData();
        while (entry < called && order.entries[entry] != behaviour)
            ++entry;
        if (entry == called)
            return node;
        ++entry;
        node = node->m_Next;
    }
    return nullptr;
}

template <void (Behaviour::*Operation)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    // A pass started by a call of this one keeps to the lists, leaving the
    // outer pass's arrays as they are.
    const bool outermost = m_PassDepth == 0;
    struct Depth
    {
        int& depth;
        explicit Depth(int& value) : depth(value) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_PassDepth);
    // Keys are found by value, not by position: a behaviour added during the
    // pass may insert a new key and shift the table.
    for (size_t index = 0; index < m_Lists.size();)
    {
        const int32_t key = m_Lists[index].key;
        BehaviourList& live = *m_Lists[index].live;
        CallOrder& order = *m_Lists[index].order;
        BehaviourList::Node* uncalled = live.front();
        if (outermost)
        {
            if (!order.current || order.unlinks != BehaviourListNode::GetUnlinkCount())
                MakeCallOrder(live, order);
            const uint64_t unlinks = order.unlinks;
            const size_t count = order.entries.size();
            size_t called = 0;
            while (called < count)
            {
                // The two lines a behaviour's own call reads first; what it
                // reads through them (its game object, say) is left to it.
                if (called + kPrefetchDistance < count)
                {
                    const char* ahead = reinterpret_cast<const char*>(order.entries[called + kPrefetchDistance]);
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                }
                Behaviour* behaviour = order.entries[called];
                ++called;
                (behaviour->*Operation)();
                // A behaviour left, perhaps one not called yet and freed: the
                // rest of the key is walked on the list.
                if (BehaviourListNode::GetUnlinkCount() != unlinks)
                    break;
            }
            uncalled = called == count ? nullptr : FirstUncalled(live, order, called);
            if (called != count)
                order.current = false;
        }
        if (uncalled != nullptr && uncalled != live.head())
        {
            // The uncalled tail goes to a list of its own; each node moves back
            // to the live list before its call, so a behaviour removed during
            // its own or an earlier call is simply unlinked from wherever it is.
            BehaviourList pass;
            while (uncalled != live.head())
            {
                BehaviourList::Node* next = uncalled->m_Next;
                pass.push_back(*uncalled);
                uncalled = next;
            }
            while (BehaviourList::Node* node = pass.front())
            {
                live.push_back(*node);
                (node->GetData()->*Operation)();
            }
        }
        index = LowerBound(key) + 1;
    }
}

void BehaviourManager::Update() { CommonUpdate<&Behaviour::Update>(); }

void FixedBehaviourManager::Update()
{
    if (IsWorldPlaying())
        CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update() { CommonUpdate<&Behaviour::LateUpdate>(); }

BehaviourManager& GetBehaviourManager()
{
    Assert(s_BehaviourManager != nullptr);
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    Assert(s_FixedBehaviourManager != nullptr);
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    Assert(s_LateBehaviourManager != nullptr);
    return *s_LateBehaviourManager;
}

void CreateBehaviourManagers()
{
    s_BehaviourManager = KESTU_NEW(BehaviourManager, kMemManager)();
    s_FixedBehaviourManager = KESTU_NEW(FixedBehaviourManager, kMemManager)();
    s_LateBehaviourManager = KESTU_NEW(LateBehaviourManager, kMemManager)();
}

void DestroyBehaviourManagers()
{
    DeleteManager(s_BehaviourManager);
    DeleteManager(s_FixedBehaviourManager);
    DeleteManager(s_LateBehaviourManager);
}
