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
        KESTU_DELETE(lists.lastPass, kMemManager);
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
    const size_t position = LowerBound(key);
    if (position == m_Lists.size() || m_Lists[position].key != key)
    {
        // The heads live on the heap: nodes point at them, so they must not
        // move when the key table grows.
        KeyLists lists = {key, KESTU_NEW(BehaviourList, kMemManager)(), KESTU_NEW(BehaviourList, kMemManager)(),
                          KESTU_NEW(dynamic_array<PassAddresses>, kMemManager)(kMemManager)};
        m_Lists.insert(m_Lists.begin() + position, lists);
    }
    m_Lists[position].pending->push_back(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (KeyLists& lists : m_Lists)
        lists.live->append(*lists.pending);
}

template <void (Behaviour::*Operation)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    // Keys are found by value, not by position: a behaviour added during the
    // pass may insert a new key and shift the table.
    for (size_t index = 0; index < m_Lists.size();)
    {
        const int32_t key = m_Lists[index].key;
        BehaviourList& live = *m_Lists[index].live;
        dynamic_array<PassAddresses>& lastPass = *m_Lists[index].lastPass;
        BehaviourList pass;
        pass.swap(live);
        size_t position = 0;
        while (BehaviourListNode* node = pass.front())
        {
            // Back in the live list before the call: a behaviour removed during
            // its own or an earlier call is simply unlinked from wherever it is.
            live.push_back(*node);
            // Every behaviour and game object of a long list is a cache miss
            // of its own, and walking the list finds the next address only
            // once the last one arrived. The last pass's addresses are known
            // up front: the lines a few calls ahead are asked for from there
            // (a list that changed since only makes a few of them useless; a
            // prefetch never faults).
            if (position + kPrefetchDistance < lastPass.size())
            {
                const PassAddresses& ahead = lastPass[position + kPrefetchDistance];
                __builtin_prefetch(ahead.node);
                __builtin_prefetch(ahead.behaviour);
                __builtin_prefetch(static_cast<const char*>(ahead.behaviour) + 64);
                __builtin_prefetch(ahead.gameObject);
            }
            Behaviour* behaviour = node->GetData();
            const PassAddresses here = {node, behaviour, behaviour->GetGameObjectPtr()};
            if (position < lastPass.size())
                lastPass[position] = here;
            else
                lastPass.push_back(here);
            ++position;
            (behaviour->*Operation)();
        }
        lastPass.resize_uninitialized(position);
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
