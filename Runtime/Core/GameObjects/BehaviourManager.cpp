#include "Runtime/Core/GameObjects/BehaviourManager.h"

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"

#include <atomic>

namespace
{
// Calls between asking for a behaviour's lines and calling it.
constexpr size_t kPrefetchDistance = 8;

std::atomic<uint64_t> s_DirectCallChanges{0};
std::atomic<uint64_t> s_DirectCallBetterments{0};

constexpr void (Behaviour::*OperationOf(BehaviourOperation kind))()
{
    switch (kind)
    {
    case BehaviourOperation::kFixedUpdate:
        return &Behaviour::FixedUpdate;
    case BehaviourOperation::kLateUpdate:
        return &Behaviour::LateUpdate;
    case BehaviourOperation::kUpdate:
        break;
    }
    return &Behaviour::Update;
}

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

void BehaviourDirectCalls::NoteChange() { s_DirectCallChanges.fetch_add(1, std::memory_order_relaxed); }
void BehaviourDirectCalls::NoteBetterment() { s_DirectCallBetterments.fetch_add(1, std::memory_order_relaxed); }
uint64_t BehaviourDirectCalls::GetChangeCount() { return s_DirectCallChanges.load(std::memory_order_relaxed); }
uint64_t BehaviourDirectCalls::GetBettermentCount() { return s_DirectCallBetterments.load(std::memory_order_relaxed); }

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
    // Noted: the node may be leaving a list a call order was made from.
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

void BaseBehaviourManager::MakeCallOrder(const BehaviourList& live, BehaviourOperation kind, CallOrder& order)
{
    // Taken first: should answering for a direct call itself note a change,
    // the entries made before it would be stale, and the next pass must
    // see that.
    order.changes = BehaviourDirectCalls::GetChangeCount();
    order.betterments = BehaviourDirectCalls::GetBettermentCount();
    dynamic_array<Behaviour*>& behaviours = order.behaviours;
    const size_t previous = behaviours.size();
    order.calls.clear();
    order.directCalls = 0;
    size_t count = 0;
    for (const BehaviourList::Node* node = live.front(); node != nullptr && node != live.head(); node = node->m_Next)
    {
        // The old order mostly names the same behaviours: their lines are
        // asked for ahead of the walk, which otherwise waits on every node
        // (a prefetch of one that has gone since never faults).
        if (count + kPrefetchDistance < previous)
        {
            const char* ahead = reinterpret_cast<const char*>(behaviours[count + kPrefetchDistance]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        Behaviour* behaviour = node->GetData();
        if (count < previous)
            behaviours[count] = behaviour;
        else
            behaviours.push_back(behaviour);
        BehaviourDirectCall call;
        if (behaviour->GetDirectCall(kind, call))
            ++order.directCalls;
        else
            call = BehaviourDirectCall();
        order.calls.push_back(call);
        ++count;
    }
    behaviours.resize_uninitialized(count);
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
        while (entry < called && order.behaviours[entry] != behaviour)
            ++entry;
        if (entry == called)
            return node;
        ++entry;
        node = node->m_Next;
    }
    return nullptr;
}

template <bool WithDirectCalls, void (Behaviour::*Operation)()>
size_t BaseBehaviourManager::CallInOrder(const CallOrder& order)
{
    const size_t count = order.behaviours.size();
    Behaviour* const* behaviours = order.behaviours.data();
    const BehaviourDirectCall* calls = order.calls.data();
    size_t called = 0;
    while (called < count)
    {
        // What the call reads first: a direct call's target, or the
        // behaviour's own two lines; what the call reads through them is
        // left to it.
        if (called + kPrefetchDistance < count)
        {
            const size_t ahead = called + kPrefetchDistance;
            if (WithDirectCalls && calls[ahead].function != nullptr)
            {
                __builtin_prefetch(calls[ahead].target);
            }
            else
            {
                __builtin_prefetch(reinterpret_cast<const char*>(behaviours[ahead]));
                __builtin_prefetch(reinterpret_cast<const char*>(behaviours[ahead]) + 64);
            }
        }
        const size_t index = called++;
        if (WithDirectCalls && calls[index].function != nullptr)
            calls[index].function(calls[index].target, calls[index].code, calls[index].context);
        else
            (behaviours[index]->*Operation)();
        // A behaviour left (perhaps one not called yet, and freed) or a
        // direct call may no longer hold: the rest of the key is walked on
        // the list, calling each the ordinary way.
        if (BehaviourDirectCalls::GetChangeCount() != order.changes)
            break;
    }
    return called;
}

template <BehaviourOperation Kind>
void BaseBehaviourManager::CommonUpdate()
{
    constexpr void (Behaviour::*Operation)() = OperationOf(Kind);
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
            if (!order.current || order.changes != BehaviourDirectCalls::GetChangeCount() ||
                order.betterments != BehaviourDirectCalls::GetBettermentCount())
                MakeCallOrder(live, Kind, order);
            const size_t count = order.behaviours.size();
            const size_t called = order.directCalls != 0 ? CallInOrder<true, Operation>(order) : CallInOrder<false, Operation>(order);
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

void BehaviourManager::Update() { CommonUpdate<BehaviourOperation::kUpdate>(); }

void FixedBehaviourManager::Update()
{
    if (IsWorldPlaying())
        CommonUpdate<BehaviourOperation::kFixedUpdate>();
}

void LateBehaviourManager::Update() { CommonUpdate<BehaviourOperation::kLateUpdate>(); }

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
