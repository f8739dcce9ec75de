#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/IntrusiveList.h"

class Behaviour;

// One entry of an update list, embedded in the behaviour that owns it: one
// node per manager the behaviour can join.
using BehaviourListNode = ListNode<Behaviour>;
using BehaviourList = List<Behaviour>;

// Calls one per-frame operation on every added behaviour, in groups ordered
// by an integer key (a script's execution order), in the order they were
// added within a key. Behaviours may be added, removed, enabled, disabled or
// destroyed while a pass runs: a pass moves each node back to its list before
// calling it, and nodes added during a pass wait for the next one. Adding
// and removing are constant time and allocate nothing, except the two list
// heads the first time a key is used. Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    // Every behaviour must be removed first: linked nodes would keep
    // pointing at the freed heads.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass over every added behaviour.
    virtual void Update() = 0;

    // Unlinks the node from wherever it is and appends it to the key's
    // waiting list. Removing is unlinking the node: the manager has no call.
    void AddBehaviour(BehaviourListNode& node, int32_t key);
    // Moves every waiting list, in order, to the end of its key's live list.
    void IntegrateLists();

    // Keys ever used, ascending.
    size_t GetKeyCount() const { return m_Lists.size(); }

protected:
    template <void (Behaviour::*Operation)()>
    void CommonUpdate();

private:
    // Where one behaviour of the last pass lay: addresses to prefetch only,
    // never read through, since any of them may have gone since.
    struct PassAddresses
    {
        const void* node;
        const void* behaviour;
        const void* gameObject;
    };
    struct KeyLists
    {
        int32_t key;
        BehaviourList* live;
        BehaviourList* pending;
        // The last pass's order, one entry per call.
        dynamic_array<PassAddresses>* lastPass;
    };
    // The first entry whose key is not less than `key`.
    size_t LowerBound(int32_t key) const;

    dynamic_array<KeyLists> m_Lists;
};

class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override; // Behaviour::Update
};

class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override; // Behaviour::FixedUpdate, only while the world is playing
};

class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override; // Behaviour::LateUpdate
};

// The single instances, made by the Behaviour class's start-up.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();

// The Behaviour class's initialise and clean-up callbacks.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
