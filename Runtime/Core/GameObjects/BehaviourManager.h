#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/BehaviourDirectCalls.h"

class Behaviour;

// One entry of an update list, embedded in the behaviour that owns it: one
// node per manager the behaviour can join. Unlinking one through this type
// (removing it, or its owner going) is noted as a direct-call change, so that
// a pass can tell the list it copied into its call array still holds. Main
// thread only.
struct BehaviourListNode : ListNode<Behaviour>
{
    explicit BehaviourListNode(Behaviour* owner = nullptr) : ListNode<Behaviour>(owner) {}
    ~BehaviourListNode() { RemoveFromList(); }

    void RemoveFromList()
    {
        if (!IsInList())
            return;
        BehaviourDirectCalls::NoteChange();
        ListNode<Behaviour>::RemoveFromList();
    }
};
using BehaviourList = List<Behaviour>;

// Calls one per-frame operation on every added behaviour, in groups ordered
// by an integer key (a script's execution order), in the order they were
// added within a key. Behaviours may be added, removed, enabled, disabled or
// destroyed while a pass runs: a pass moves each node back to its list before
// calling it, and nodes added during a pass wait for the next one. Adding
// and removing are constant time and allocate nothing, except the two list
// heads the first time a key is used. A pass calls each key's behaviours from
// an array of them copied from its list, each entry with the behaviour's
// direct call when it has one, made again after anything joined, left or
// changed what a direct call rests on; when that happens during the pass, the
// rest of the key is walked on the list itself. Main thread only.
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
    template <BehaviourOperation Kind>
    void CommonUpdate();

private:
    // A key's live list as an array, with each behaviour's direct call (no
    // function: its virtual operation) beside it, valid while nothing changed
    // (see BehaviourDirectCalls) since it was made and nothing joined. The
    // calls are read only when there is a direct one, so a key of native
    // behaviours streams the dense array of pointers alone.
    struct CallOrder
    {
        dynamic_array<Behaviour*> behaviours;
        dynamic_array<BehaviourDirectCall> calls;
        size_t directCalls = 0;
        uint64_t changes = 0;  // the counts it was made at
        uint64_t betterments = 0;
        bool current = false;
        explicit CallOrder(MemoryLabel label) : behaviours(label), calls(label) {}
    };
    struct KeyLists
    {
        int32_t key;
        BehaviourList* live;
        BehaviourList* pending;
        CallOrder* order;
    };
    // The first entry whose key is not less than `key`.
    size_t LowerBound(int32_t key) const;
    static void MakeCallOrder(const BehaviourList& live, BehaviourOperation kind, CallOrder& order);
    // Calls the order's behaviours, stopping after a call that noted a
    // change; answers how many it called.
    template <bool WithDirectCalls, void (Behaviour::*Operation)()>
    static size_t CallInOrder(const CallOrder& order);
    // The first node of `live` not among the first `called` entries of
    // `order`, or live's head; `live` must be `order` less some nodes.
    static BehaviourList::Node* FirstUncalled(const BehaviourList& live, const CallOrder& order, size_t called);

    dynamic_array<KeyLists> m_Lists;
    int m_PassDepth = 0;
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
