#pragma once
#include <atomic>
#include <cstdint>

struct JobNode;

// A slot per worker of a queue where the thread that kicks a masked
// for-each leaves one of its claim nodes for that worker. A worker looks in
// its own slot before the job stack, so the workers start together, each on
// its own line, instead of one after another on the stack's one word. Any
// thread may take a node from any slot (a worker that is busy or asleep must
// not hold up the group), so a node left in a slot is always found by the
// next thread that looks for work. One thread fills slots at a time; a
// node that finds no free slot goes to the stack. Any thread.
class JobClaimSlots
{
public:
    explicit JobClaimSlots(int workerCount);
    ~JobClaimSlots();
    JobClaimSlots(const JobClaimSlots&) = delete;
    JobClaimSlots& operator=(const JobClaimSlots&) = delete;

    // Leaves the nodes first ... last, a chain ready to run, in free slots
    // other than skip's, in order; answers the first node left over (the
    // chain from it to last is unchanged) or null when every node went.
    JobNode* HandOut(JobNode* first, JobNode* last, uint32_t skip);
    // The node in the slot, or null; the caller then owns it.
    JobNode* Take(uint32_t slot);
    // A node from any slot, looking from the one after from.
    JobNode* TakeAny(uint32_t from);
    // Hints for spin loops: may be stale, cost no locked instruction.
    bool LookEmpty() const;
    // Counts the fillings: an idle worker watches this one line rather than
    // its slot, so that filling the slots meets no reader on their lines.
    uint32_t Fillings() const { return m_Fillings.load(std::memory_order_relaxed); }

private:
    struct alignas(64) Slot
    {
        std::atomic<JobNode*> node{nullptr};
    };

    Slot* m_Slots;
    uint32_t m_Count;
    // Set while a thread fills slots: only that thread turns an empty slot
    // into a full one, so plain stores suffice, which the processor does not
    // wait for one by one as it waits for each locked swap.
    alignas(64) std::atomic<bool> m_Filling{false};
    alignas(64) std::atomic<uint32_t> m_Fillings{0};
};
