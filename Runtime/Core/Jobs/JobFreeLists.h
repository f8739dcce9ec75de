#pragma once
#include <cstdint>

struct AtomicNode;
struct JobNode;

// The process-wide free lists of the job queues' records: group holders
// (each holder's first data word is its group), job nodes, and the dummies
// of group queues that were shut down. Records are never freed while the
// lists exist, because a stalled thread may still read one that was reused.
//
// A thread that schedules many groups and the workers that finish them would
// otherwise meet on the shared lists for every record. Workers, and the
// thread that made the lists, keep a small stock of their own: a stock that
// grows past kJobFreeStockLimit gives half of it back in one push, an empty
// one takes the whole shared list in one pop. Any other thread uses the
// shared lists directly. Workers give their stock back as they stop
// (ReturnFreeStocks); the making thread's goes back in DestroyJobFreeLists.

// The first call makes the lists; the calling thread keeps stocks from then on.
void CreateJobFreeLists();
// Frees the lists and every record on them; call once all queues have
// stopped, on the thread that made them (another thread's stocks would leak).
void DestroyJobFreeLists();

// The calling worker thread keeps stocks of its own until ReturnFreeStocks.
void KeepFreeStocks();
void ReturnFreeStocks();

// A free holder (with its group) or null when there is none.
AtomicNode* TakeFreeHolder();
void GiveFreeHolder(AtomicNode* holder);
// A free job node, made when there is none.
JobNode* TakeFreeNode();
void GiveFreeNode(JobNode* node);
// A spare dummy for a new group queue (null when there is none), and the
// dummy of a queue that was shut down.
AtomicNode* TakeFreeQueueDummy();
void GiveFreeQueueDummy(AtomicNode* dummy);
