#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// KestuEngine.UI.Collections.InstancePool<T>, a stack of idle objects made
// on demand, and SharedListPool<T>, one pool of List<T> per element type
// whose lists come back empty. Pools never shrink and lists keep their
// capacity, so steady-state UI work allocates no lists. Main thread.
namespace KestuEngine::UI
{
struct InstancePool_t : VurdelObject
{
    vurdel::Ref<VurdelStack> m_Idle;    // Stack<T>
    vurdel::Ref<VurdelObject> m_OnTake;    // KestuEventCallback<T>, or null
    vurdel::Ref<VurdelObject> m_OnReturn;  // KestuEventCallback<T>, or null
    int32_t m_CreatedCount;
};

struct SharedListPool_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<InstancePool_t> s_Pool;  // InstancePool<List<T>>
    };
};

// A pool of the class (an InstancePool<T>); the actions may be null.
InstancePool_t* InstancePool_New(VurdelClass* poolClass, VurdelObject* onTake, VurdelObject* onReturn);
VurdelClass* InstancePoolClassOf(VurdelClass* itemClass);
VurdelObject* InstancePool_Take(InstancePool_t* self);
// Returning the object on top of the idle stack is logged and ignored, so
// one object never goes to two takers.
void InstancePool_Return(InstancePool_t* self, VurdelObject* item);
int32_t InstancePool_get_createdCount(InstancePool_t* self);
int32_t InstancePool_get_idleCount(InstancePool_t* self);
int32_t InstancePool_get_inUseCount(InstancePool_t* self);

// The shared pool of List<element>, made on first use. Callers keep it in a
// static per element type.
InstancePool_t* SharedListPoolOf(VurdelClass* elementClass);
// An empty list (reused or new); every list taken goes back once on every
// path of the taker.
VurdelList* SharedListPool_TakeList(InstancePool_t* pool);
void SharedListPool_ReturnList(InstancePool_t* pool, VurdelList* list);

// A list taken from the pool for one scope, given back on every way out.
struct PooledList
{
    explicit PooledList(InstancePool_t* fromPool) : pool(fromPool), list(SharedListPool_TakeList(fromPool)) {}
    ~PooledList() { SharedListPool_ReturnList(pool, list); }
    PooledList(const PooledList&) = delete;
    PooledList& operator=(const PooledList&) = delete;

    vurdel::Ref<InstancePool_t> pool;
    vurdel::Ref<VurdelList> list;
};
}
