/*
 * Passes job nodes from a scheduling thread to workers through one atomic pointer per worker.
 * HandOut fills empty slots under a try-lock and gives back what is left of the chain; Take and
 * TakeAny empty slots by atomic exchange, so a node goes to one taker. The release store that
 * fills a slot pairs with the acquire exchange, letting the taker see what was written to the node
 * before.
 */
#include "Runtime/Core/Jobs/JobClaimSlots.h"

#include <new>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Memory/Allocation.h"

JobClaimSlots::JobClaimSlots(int workerCount)
    : m_Count(static_cast<uint32_t>(workerCount > 0 ? workerCount : 0))
{
    // Asks for at least one slot, so a count of zero never requests zero bytes.
    m_Slots = static_cast<Slot*>(AllocateWithLabel(sizeof(Slot) * (m_Count > 0 ? m_Count : 1), alignof(Slot), kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
    for (uint32_t i = 0; i < m_Count; ++i)
        new (&m_Slots[i]) Slot();
}

JobClaimSlots::~JobClaimSlots()
{
    // Frees only the array; nodes still in slots are not run or released.
    FreeWithLabel(m_Slots, kMemThread);
}

JobNode* JobClaimSlots::HandOut(JobNode* first, JobNode* last, uint32_t skip)
{
    // Another thread filling slots only costs this chain the stack.
    if (m_Filling.load(std::memory_order_relaxed) || m_Filling.exchange(true, std::memory_order_acquire))
        return first;
    JobNode* node = first;
    for (uint32_t slot = 0; slot < m_Count && node != nullptr; ++slot)
    {
        // A full slot only empties meanwhile: reading it full just passes it by.
        if (slot == skip || m_Slots[slot].node.load(std::memory_order_relaxed) != nullptr)
            continue;
        // Read before the node is out: its taker may run and recycle it at once.
        JobNode* const next = node == last ? nullptr : node->NextNode();
        m_Slots[slot].node.store(node, std::memory_order_release);
        node = next;
    }
    // A plain load and store suffice, as m_Filling admits one writer.
    if (node != first)
        m_Fillings.store(m_Fillings.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_Filling.store(false, std::memory_order_release);
    return node;
}

JobNode* JobClaimSlots::Take(uint32_t slot)
{
    std::atomic<JobNode*>& node = m_Slots[slot].node;
    // Skips the costlier exchange on an empty slot; the exchange can still return null if another
    // thread wins.
    if (node.load(std::memory_order_relaxed) == nullptr)
        return nullptr;
    return node.exchange(nullptr, std::memory_order_acquire);
}

JobNode* JobClaimSlots::TakeAny(uint32_t from)
{
    // With 4 slots and from 2, the order is 3, 0, 1, 2: the caller's own slot comes last. With no
    // slots the modulo is never reached.
    for (uint32_t step = 1; step <= m_Count; ++step)
    {
        if (JobNode* node = Take((from + step) % m_Count))
            return node;
    }
    return nullptr;
}

bool JobClaimSlots::LookEmpty() const
{
    for (uint32_t slot = 0; slot < m_Count; ++slot)
    {
        if (m_Slots[slot].node.load(std::memory_order_relaxed) != nullptr)
            return false;
    }
    return true;
}
