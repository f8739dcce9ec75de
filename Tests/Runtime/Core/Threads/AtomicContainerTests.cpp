/*
 * Checks the lock-free stack, the queue and the tagged word, first step by step on one thread and
 * then with eight threads at once. Nodes are linked in place, so the tests own their memory and
 * must keep it alive while a container can reach it. The queue always holds one dummy node, and
 * Dequeue gives back the old dummy while the dequeued node takes its place. Queue tests therefore
 * have to put a heap-allocated node back as the dummy before DestroyAtomicQueue frees it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
constexpr int kStressThreads = 8;

// Word and Value carry small integers in pointer-sized slots; the resulting pointers are compared
// or converted back, not dereferenced.
void* Word(uintptr_t value) { return reinterpret_cast<void*>(value); }
uintptr_t Value(const void* word) { return reinterpret_cast<uintptr_t>(word); }
}

TEST(AtomicStack, PopsInReverseOrderAndCountsEveryChangeInItsTag)
{
    AtomicStack* stack = CreateAtomicStack();
    AtomicNode a{}, b{};
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->GetTag(), 0u);
    stack->Push(&a);
    stack->Push(&b);
    EXPECT_EQ(stack->Pop(), &b);
    EXPECT_EQ(stack->Pop(), &a);
    EXPECT_EQ(stack->Pop(), nullptr);
    // Two pushes and two successful pops make 4. The pops that found the stack empty leave the tag
    // alone.
    EXPECT_EQ(stack->GetTag(), 4u);
    EXPECT_TRUE(stack->IsEmpty());
    DestroyAtomicStack(stack);
}

TEST(AtomicStack, PushAllPutsAChainOnTopInItsOrder)
{
    AtomicStack stack;
    AtomicNode a{}, b{}, c{}, d{};
    stack.Push(&d);
    // Only the links inside the chain are set here; PushAll joins its last node, c, to the old
    // top, d.
    a.SetNext(&b);
    b.SetNext(&c);
    stack.PushAll(&a, &c);
    std::vector<AtomicNode*> order;
    while (AtomicNode* node = stack.Pop())
        order.push_back(node);
    EXPECT_EQ(order, (std::vector<AtomicNode*>{&a, &b, &c, &d}));

    stack.Push(&a);
    stack.Push(&b);
    // The whole list comes off in one step, still linked from the newest node to the oldest.
    AtomicNode* chain = stack.PopAll();
    EXPECT_EQ(chain, &b);
    EXPECT_EQ(chain->Next(), &a);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(AtomicQueue, DequeueHandsBackTheDummyCarryingTheFirstElement)
{
    const uint64_t before = GetLiveAllocationCount(kMemThread);
    AtomicQueue* queue = CreateAtomicQueue(kMemThread);
    AtomicNode* dummy = queue->GetDummy();
    AtomicNode x{}, y{};
    for (int i = 0; i < 3; ++i)
    {
        x.data[i] = Word(1 + i);
        y.data[i] = Word(4 + i);
    }
    EXPECT_TRUE(queue->IsEmpty());
    queue->Enqueue(&x);
    queue->Enqueue(&y);
    // The first element's data, 1 to 3, is moved into the old dummy, which is returned, and x
    // becomes the dummy. The second call returns x carrying 4 to 6, the data of y. A caller must
    // therefore read the data from the node it gets back and not expect the node it enqueued.
    AtomicNode* first = queue->Dequeue();
    EXPECT_EQ(first, dummy);
    EXPECT_EQ(Value(first->data[0]), 1u);
    EXPECT_EQ(Value(first->data[2]), 3u);
    AtomicNode* second = queue->Dequeue();
    EXPECT_EQ(second, &x);
    EXPECT_EQ(Value(second->data[0]), 4u);
    EXPECT_EQ(Value(second->data[2]), 6u);
    EXPECT_EQ(queue->Dequeue(), nullptr);
    // y is the dummy now and goes with the queue; give it the allocated one back.
    EXPECT_EQ(queue->GetDummy(), &y);
    AtomicNode* allocatedDummy = first;
    allocatedDummy->SetNext(nullptr);
    queue->Enqueue(allocatedDummy);
    // This hands y back and leaves the allocated node as the dummy, so the queue frees a heap
    // block and not a local variable.
    EXPECT_EQ(queue->Dequeue(), &y);
    DestroyAtomicQueue(queue, kMemThread);
    EXPECT_EQ(GetLiveAllocationCount(kMemThread), before);
}

TEST(AtomicWord, ConditionalOperationsChangeNothingWhenTheTagMoved)
{
    AtomicWord word;
    AtomicWordStore(&word, Word(0x10), 5);
    // The pointer matches but the tag is 5, not 4, so nothing is taken and both halves stay as
    // they were.
    EXPECT_EQ(AtomicWordTakeIfUnchanged(&word, Word(0x10), 4), nullptr);
    EXPECT_EQ(AtomicWordLoadTag(&word), 5u);
    EXPECT_EQ(AtomicWordLoadPointer(&word), Word(0x10));

    // Receives the old pointer, which a push needs as the link of its new node. It is written only
    // when the push succeeds.
    void* next = Word(0xAB);
    EXPECT_FALSE(AtomicWordPushIfTag(&word, Word(0x20), &next, 6));
    EXPECT_EQ(next, Word(0xAB));
    EXPECT_TRUE(AtomicWordPushIfTag(&word, Word(0x20), &next, 5));
    EXPECT_EQ(next, Word(0x10));
    uint64_t tag = 0;
    EXPECT_EQ(AtomicWordLoad(&word, &tag), Word(0x20));
    // A push through this call keeps the tag, while the take below raises it from 5 to 6.
    EXPECT_EQ(tag, 5u);

    EXPECT_EQ(AtomicWordTakeIfUnchanged(&word, Word(0x20), 5), Word(0x20));
    EXPECT_EQ(AtomicWordLoadTag(&word), 6u);
    EXPECT_EQ(AtomicWordLoadPointer(&word), nullptr);
    AtomicWordStore(&word, Word(0x30), 8);
    // The exchange returns the old pointer, leaves null in its place and sets the tag to 9. The
    // two swaps after it show this: both expect null, and the one that expects tag 9 succeeds.
    EXPECT_EQ(AtomicWordExchange(&word, 9), Word(0x30));
    EXPECT_FALSE(AtomicWordCompareAndSwap(&word, nullptr, 8, Word(1), 10));
    EXPECT_TRUE(AtomicWordCompareAndSwap(&word, nullptr, 9, Word(1), 10));
    AtomicWordClear(&word);
    EXPECT_EQ(AtomicWordLoadTag(&word), 0u);
}

// Each thread moves its own nodes between the shared stack and its hands;
// afterwards every node is accounted for exactly once.
TEST(AtomicStack, EightThreadsPushingAndPoppingLoseAndDuplicateNothing)
{
    constexpr int kNodesPerThread = 64;
    constexpr int kRounds = 20000;
    AtomicStack stack;
    // Sized once and not changed afterwards, since the stack holds the addresses of its elements.
    std::vector<AtomicNode> nodes(kStressThreads * kNodesPerThread);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].SetData(0, Word(i));
        stack.Push(&nodes[i]);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kStressThreads; ++t)
    {
        threads.emplace_back([&] {
            AtomicNode* held[4] = {};
            for (int round = 0; round < kRounds; ++round)
            {
                // A thread fills its four slots in turn and gives the nodes back on the next pass.
                // The same addresses thus keep returning to the top, the case in which a pointer
                // comparison alone cannot tell that the stack has changed and the tag has to.
                const int slot = round % 4;
                if (held[slot] == nullptr)
                    held[slot] = stack.Pop();
                else
                {
                    stack.Push(held[slot]);
                    held[slot] = nullptr;
                }
            }
            // Nodes still in hand go back before the thread ends; otherwise the final count would
            // miss them.
            for (AtomicNode* node : held)
            {
                if (node != nullptr)
                    stack.Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Counted after the joins, on one thread: 0 means a lost node and 2 a duplicated one.
    std::vector<int> seen(nodes.size(), 0);
    while (AtomicNode* node = stack.Pop())
        seen[Value(node->GetData(0))]++;
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], 1) << "node " << i;
}

TEST(AtomicQueue, EightThreadsKeepEachProducersOrderAndDeliverEverythingOnce)
{
    constexpr int kItemsPerProducer = 20000;
    constexpr int kProducers = kStressThreads / 2;
    AtomicQueue* queue = CreateAtomicQueue(kMemThread);
    // Nodes circulate: a consumer's dequeued node becomes a producer's next node.
    AtomicStack spareNodes;
    // 4 x 20000 + 16 = 80016 nodes, slightly more than the items sent. The vector must outlive the
    // threads and keep its addresses.
    std::vector<AtomicNode> pool(kProducers * kItemsPerProducer + 16);
    for (AtomicNode& node : pool)
        spareNodes.Push(&node);

    std::atomic<int> consumed{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItemsPerProducer; ++i)
            {
                AtomicNode* node = nullptr;
                while ((node = spareNodes.Pop()) == nullptr)
                    AtomicPause();
                // Producer number and item index travel as data, because the node a consumer
                // receives is not the one enqueued for that item.
                node->SetData(0, Word(p));
                node->SetData(1, Word(i));
                queue->Enqueue(node);
            }
        });
    }
    for (int c = 0; c < kStressThreads - kProducers; ++c)
    {
        threads.emplace_back([&] {
            // One consumer sees just a part of each producer's items, but their indexes must still
            // rise. Starting at -1 lets item 0 pass.
            std::vector<int> lastSeen(kProducers, -1);
            // A null from Dequeue means that the queue is empty at the moment, not that the
            // producers are done, so the shared count decides when to stop.
            while (consumed.load() < kProducers * kItemsPerProducer)
            {
                AtomicNode* node = queue->Dequeue();
                if (node == nullptr)
                {
                    AtomicPause();
                    continue;
                }
                const int producer = static_cast<int>(Value(node->GetData(0)));
                const int item = static_cast<int>(Value(node->GetData(1)));
                if (item <= lastSeen[producer])
                    failed = true;
                lastSeen[producer] = item;
                consumed++;
                // From here a producer may take the node and overwrite it, so its data has been
                // read before.
                spareNodes.Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(consumed.load(), kProducers * kItemsPerProducer);
    EXPECT_TRUE(queue->IsEmpty());
    // The allocated dummy may now be any pool node; hand the queue one it can free.
    AtomicNode* dummy = queue->GetDummy();
    bool dummyFromPool = dummy >= pool.data() && dummy < pool.data() + pool.size();
    if (dummyFromPool)
    {
        AtomicNode* allocated = nullptr;
        // All nodes except the current dummy are in the spare stack by now. If the dummy is from
        // the pool, the allocated node must be among the spares, and it is the one whose address
        // lies outside the pool.
        while (AtomicNode* node = spareNodes.Pop())
        {
            if (node < pool.data() || node >= pool.data() + pool.size())
                allocated = node;
        }
        ASSERT_NE(allocated, nullptr);
        allocated->SetNext(nullptr);
        queue->Enqueue(allocated);
        EXPECT_EQ(queue->Dequeue(), dummy);
    }
    DestroyAtomicQueue(queue, kMemThread);
}
