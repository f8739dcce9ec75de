#include "Runtime/Core/Jobs/JobFreeLists.h"

#include <new>

#include "Runtime/Core/Jobs/JobClaimBlocks.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
constinit AtomicStack* s_FreeHolders = nullptr;
constinit AtomicStack* s_FreeNodes = nullptr;
// Holders and dummies trade places on every dequeue and holders move between
// queues, so a worker of one queue may still be reading a node that is now
// another queue's dummy: like the holders, these are freed only with the lists.
constinit AtomicStack* s_FreeQueueDummies = nullptr;
// Counts the lists made, so that a stock left from earlier lists is never used.
constinit uint32_t s_Generation = 0;

// Records linked through their first word, top first; count is what this
// thread gave to it since it last took the shared list (a lower bound).
struct FreeStock
{
    AtomicNode* first = nullptr;
    uint32_t count = 0;
};

struct ThreadStocks
{
    uint32_t generation = 0;
    FreeStock holders;
    FreeStock nodes;
};
thread_local ThreadStocks t_Stocks;

bool KeepsStocks()
{
    return t_Stocks.generation != 0 && t_Stocks.generation == __atomic_load_n(&s_Generation, __ATOMIC_RELAXED);
}

// Records come back from the workers that finished with them, so each one
// taken is a cache miss on the taking thread: the next record is fetched
// ahead, and for holders the one after it, whose group the next take then
// fetches ahead in turn (a holder's group is read only through the holder).
void FetchAhead(const AtomicNode* next, bool holders)
{
    if (next == nullptr)
        return;
    if (const AtomicNode* afterNext = next->Next(); afterNext != nullptr && holders)
        __builtin_prefetch(afterNext, 1);
    if (holders)
    {
        const char* group = static_cast<const char*>(next->GetData(0));
        __builtin_prefetch(group, 1);
        __builtin_prefetch(group + 64, 1);
    }
    else
    {
        __builtin_prefetch(next, 1);
    }
}

AtomicNode* Take(AtomicStack* shared, FreeStock& stock, bool holders)
{
    if (!KeepsStocks())
        return shared->Pop();
    if (stock.first == nullptr)
    {
        stock.first = shared->PopAll();
        stock.count = 0;
        if (stock.first == nullptr)
            return nullptr;
    }
    AtomicNode* node = stock.first;
    stock.first = node->Next();
    if (stock.count > 0)
        --stock.count;
    FetchAhead(stock.first, holders);
    return node;
}

void Give(AtomicStack* shared, FreeStock& stock, AtomicNode* node)
{
    if (!KeepsStocks())
    {
        shared->Push(node);
        return;
    }
    node->SetNext(stock.first);
    stock.first = node;
    if (++stock.count < kJobFreeStockLimit)
        return;
    // The records given last go back: they are the ones counted.
    AtomicNode* last = stock.first;
    for (uint32_t i = 1; i < kJobFreeStockLimit / 2; ++i)
        last = last->Next();
    AtomicNode* first = stock.first;
    stock.first = last->Next();
    stock.count -= kJobFreeStockLimit / 2;
    shared->PushAll(first, last);
}

void ReturnAll(AtomicStack* shared, FreeStock& stock)
{
    if (stock.first != nullptr)
    {
        AtomicNode* last = stock.first;
        while (AtomicNode* next = last->Next())
            last = next;
        shared->PushAll(stock.first, last);
    }
    stock = FreeStock();
}

void FreeRecords()
{
    while (AtomicNode* holder = s_FreeHolders->Pop())
    {
        DeleteWithLabel(static_cast<JobGroup*>(holder->data[0]), kMemThread);
        DeleteWithLabel(holder, kMemThread);
    }
    while (AtomicNode* node = s_FreeNodes->Pop())
        DeleteWithLabel(node, kMemThread);
    while (AtomicNode* dummy = s_FreeQueueDummies->Pop())
        DeleteWithLabel(dummy, kMemThread);
}
}

void CreateJobFreeLists()
{
    if (s_FreeHolders != nullptr)
        return;
    s_FreeHolders = CreateAtomicStack();
    s_FreeNodes = CreateAtomicStack();
    s_FreeQueueDummies = CreateAtomicStack();
    __atomic_store_n(&s_Generation, s_Generation + 1, __ATOMIC_RELAXED);
    KeepFreeStocks();
}

void DestroyJobFreeLists()
{
    if (s_FreeHolders == nullptr)
        return;
    ReturnFreeStocks();
    FreeRecords();
    FreeClaimBlocks();
    DestroyAtomicStack(s_FreeHolders);
    DestroyAtomicStack(s_FreeNodes);
    DestroyAtomicStack(s_FreeQueueDummies);
    s_FreeHolders = s_FreeNodes = s_FreeQueueDummies = nullptr;
}

void KeepFreeStocks()
{
    t_Stocks = ThreadStocks();
    t_Stocks.generation = __atomic_load_n(&s_Generation, __ATOMIC_RELAXED);
}

void ReturnFreeStocks()
{
    if (KeepsStocks())
    {
        ReturnAll(s_FreeHolders, t_Stocks.holders);
        ReturnAll(s_FreeNodes, t_Stocks.nodes);
    }
    t_Stocks = ThreadStocks();
}

AtomicNode* TakeFreeHolder() { return Take(s_FreeHolders, t_Stocks.holders, true); }
void GiveFreeHolder(AtomicNode* holder) { Give(s_FreeHolders, t_Stocks.holders, holder); }

JobNode* TakeFreeNode()
{
    if (AtomicNode* node = Take(s_FreeNodes, t_Stocks.nodes, false))
        return static_cast<JobNode*>(node);
    return new (NewWithLabel(sizeof(JobNode), kMemThread, alignof(JobNode), __FILE__, __LINE__)) JobNode{};
}

void GiveFreeNode(JobNode* node) { Give(s_FreeNodes, t_Stocks.nodes, node); }

AtomicNode* TakeFreeQueueDummy() { return s_FreeQueueDummies->Pop(); }
void GiveFreeQueueDummy(AtomicNode* dummy) { s_FreeQueueDummies->Push(dummy); }
