/*
 * Keeps idle objects on a stack per pool and hands them out again instead of allocating. Take pops
 * an item, or makes one when the stack is empty, and then runs the take action; Return runs the
 * return action and then pushes. The shared list pools are built from the same pieces: one pool
 * per element class, held in the static storage of the inflated class, with list clearing as its
 * return action. The created count and the stack's size together give the number of items in use.
 */
#include "Scripts/UI/Core/Pools.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/UILog.h"

namespace KestuEngine::UI
{
namespace
{
using vurdel::GenericArgument;
using vurdel::GenericResult;

VurdelClass* CorlibGeneric(const char* nameSpace, const char* name)
{
    return vurdel_class_from_name(vurdel_get_corlib(), nameSpace, name);
}

// The idle stacks hold references. Pushing into spare room and popping are
// done in place, as Stack<T> does them (size, version, the slot cleared on
// the way out): every layout query takes and returns a list. A full stack
// grows, and an empty one raises, through the library's own methods.
void Push(VurdelStack* stack, VurdelObject* item)
{
    // The array's length is the capacity. With size 3 and length 4 the item goes into slot 3; with
    // size 4 the library's Push takes over and grows the array.
    if (stack->size < static_cast<int32_t>(stack->array->maxLength))
    {
        vurdel::ArrayAt<VurdelObject*>(stack->array, stack->size) = item;
        ++stack->size;
        // The version is what a live enumerator of the stack compares, so an in-place change has
        // to raise it just as the library would.
        ++stack->version;
        return;
    }
    static const auto push = LibraryBody<void (*)(VurdelStack*, GenericArgument)>(stack, "Push", 1);
    // The library body takes its T by address, so it gets a pointer to the local variable and not
    // the object itself.
    push(stack, GenericArgument{&item});
}
VurdelObject* Pop(VurdelStack* stack)
{
    if (stack->size > 0)
    {
        auto& slot = vurdel::ArrayAt<VurdelObject*>(stack->array, stack->size - 1);
        VurdelObject* item = slot;
        // A slot left filled would keep the popped object reachable for the collector as long as
        // the array lives.
        slot = nullptr;
        --stack->size;
        ++stack->version;
        return item;
    }
    static const auto pop = LibraryBody<void (*)(VurdelStack*, GenericResult)>(stack, "Pop", 0);
    VurdelObject* item = nullptr;
    pop(stack, GenericResult{&item});
    return item;
}

void InstancePool_ctor(InstancePool_t* self, VurdelObject* onTake, VurdelObject* onReturn)
{
    VURDEL_METHOD_FRAME(InstancePool_ctor);
    // The element type is read from the pool's own class, so self must already be an instance of
    // an inflated InstancePool<T>: a pool of List<int> gets a Stack of List<int>.
    VurdelObject* stack = vurdel::NewObject(InflatedClass(CorlibGeneric("System.Collections.Generic", "Stack`1"), {vurdel::GenericArgumentClass(self, 0)}));
    vurdel_runtime_object_init(stack);
    self->m_Idle = static_cast<VurdelStack*>(stack);
    self->m_OnTake = onTake;
    self->m_OnReturn = onReturn;
}

// The two bodies registered with the runtime. T travels by address there, so they unwrap it and
// forward to the functions that C++ callers use with plain pointers.
void Take_Body(InstancePool_t* self, GenericResult result) { *static_cast<VurdelObject**>(result.address) = InstancePool_Take(self); }
void Return_Body(InstancePool_t* self, GenericArgument item) { InstancePool_Return(self, *static_cast<VurdelObject* const*>(item.address)); }

// The return action of the shared list pools.
void ClearList(VurdelObject* list)
{
    static const auto clear = LibraryBody<void (*)(VurdelObject*)>(list, "Clear", 0);
    clear(list);
}
}

VurdelClass* InstancePoolClassOf(VurdelClass* itemClass) { return InflatedClass(vurdel::ClassOf<InstancePool_t>(), {itemClass}); }

InstancePool_t* InstancePool_New(VurdelClass* poolClass, VurdelObject* onTake, VurdelObject* onReturn)
{
    auto* pool = static_cast<InstancePool_t*>(vurdel::NewObject(poolClass));
    // The constructor is called directly, and it reads T from poolClass; the open generic class
    // would not do here.
    InstancePool_ctor(pool, onTake, onReturn);
    return pool;
}

VurdelObject* InstancePool_Take(InstancePool_t* self)
{
    // The frame names Take_Body because that is the body registered for the method;
    // InstancePool_Take itself is not in the class declaration.
    VURDEL_METHOD_FRAME(Take_Body);
    VurdelObject* item = nullptr;
    // A new item is counted but not pushed; it first reaches the stack when it is returned. Two
    // takes from a fresh pool give created 2, idle 0; one return then gives idle 1, in use 1.
    if (self->m_Idle->size == 0)
    {
        item = vurdel::NewObject(vurdel::GenericArgumentClass(self, 0));
        vurdel_runtime_object_init(item);
        ++self->m_CreatedCount;
    }
    else
    {
        item = Pop(self->m_Idle);
    }
    // Runs for new and reused items alike, after the item has left the stack.
    if (self->m_OnTake != nullptr)
        CallDelegate<void>(self->m_OnTake, item);
    return item;
}

void InstancePool_Return(InstancePool_t* self, VurdelObject* item)
{
    VURDEL_METHOD_FRAME(Return_Body);
    vurdel::Ref<VurdelStack> idle = self->m_Idle;
    // Compares identity with the top item only, so the cost does not grow with the stack;
    // returning each item once stays the caller's duty. The test comes before the return action,
    // which therefore does not run again for an ignored return.
    if (idle->size > 0 && vurdel::ArrayAt<VurdelObject*>(idle->array, idle->size - 1) == item)
    {
        LogErrorNaming(vurdel::ClassOf<InstancePool_t>(), "AlreadyReturned", item);
        return;
    }
    // The action runs before the push, so the item is already reset when it becomes available, and
    // an action that takes from this same pool cannot be given it.
    if (self->m_OnReturn != nullptr)
        CallDelegate<void>(self->m_OnReturn, item);
    Push(idle, item);
}

int32_t InstancePool_get_createdCount(InstancePool_t* self) { VURDEL_RECEIVER(InstancePool_get_createdCount); return self->m_CreatedCount; }
int32_t InstancePool_get_idleCount(InstancePool_t* self) { VURDEL_RECEIVER(InstancePool_get_idleCount); return self->m_Idle->size; }
// 5 created and 2 idle give 3 in use. The figure holds only while the items returned are ones this
// pool made, since a foreign one raises the idle count alone.
int32_t InstancePool_get_inUseCount(InstancePool_t* self) { VURDEL_RECEIVER(InstancePool_get_inUseCount); return self->m_CreatedCount - self->m_Idle->size; }

InstancePool_t* SharedListPoolOf(VurdelClass* elementClass)
{
    VurdelClass* poolClass = InflatedClass(vurdel::ClassOf<SharedListPool_t>(), {elementClass});
    // Each inflated class has its own statics, so List<A> and List<B> come from separate pools
    // although they share this code.
    auto& statics = *static_cast<SharedListPool_t::Statics*>(StaticStorage(poolClass));
    if (statics.s_Pool == nullptr)
    {
        VurdelClass* listClass = InflatedClass(CorlibGeneric("System.Collections.Generic", "List`1"), {elementClass});
        VurdelClass* callback = InflatedClass(vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback`1"), {listClass});
        // ClearList is static, hence the null target. It is found by name and parameter count, so
        // its declaration at the end of the file must keep both.
        VurdelObject* onReturn = vurdel::NewDelegate(callback, nullptr, vurdel::FindMethod(poolClass, "ClearList", 1));
        // No take action is needed: lists are emptied on return, and a new one starts empty.
        statics.s_Pool = InstancePool_New(InstancePoolClassOf(listClass), nullptr, onReturn);
    }
    return statics.s_Pool;
}

// The cast is unchecked, so the pool's T must be a List, as it is for the pools SharedListPoolOf
// makes.
VurdelList* SharedListPool_TakeList(InstancePool_t* pool) { return static_cast<VurdelList*>(InstancePool_Take(pool)); }
void SharedListPool_ReturnList(InstancePool_t* pool, VurdelList* list) { InstancePool_Return(pool, list); }

VURDEL_CLASS(InstancePool_t, "KestuEngine.UI.dll", "internal class KestuEngine.UI.Collections.InstancePool<T>")
{
    VURDEL_CONSTANT("private const string AlreadyReturned = \"Internal error: {0} is already back in its pool.\"");
    VURDEL_FIELD("private readonly Stack<T> m_Idle", m_Idle);
    VURDEL_FIELD("private readonly KestuEventCallback<T> m_OnTake", m_OnTake);
    VURDEL_FIELD("private readonly KestuEventCallback<T> m_OnReturn", m_OnReturn);
    VURDEL_FIELD("private int m_CreatedCount", m_CreatedCount);
    VURDEL_METHOD("public .ctor(KestuEventCallback<T> onTake, KestuEventCallback<T> onReturn)", InstancePool_ctor);
    VURDEL_METHOD("public T Take()", Take_Body);
    VURDEL_METHOD("public void Return(T item)", Return_Body);
    VURDEL_METHOD("public int get_createdCount()", InstancePool_get_createdCount);
    VURDEL_METHOD("public int get_idleCount()", InstancePool_get_idleCount);
    VURDEL_METHOD("public int get_inUseCount()", InstancePool_get_inUseCount);
}

// The pool's lists are emptied on their way back.
VURDEL_CLASS(SharedListPool_t, "KestuEngine.UI.dll", "internal static class KestuEngine.UI.Collections.SharedListPool<T>")
{
    VURDEL_STATIC_FIELD("private static InstancePool<List<T>> s_Pool", s_Pool);
    VURDEL_METHOD("private static void ClearList(List<T> list)", ClearList);
}
}
