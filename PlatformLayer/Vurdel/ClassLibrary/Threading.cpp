#include <atomic>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Threading.Monitor, System.Threading.Interlocked,
// System.Threading.SynchronizationContext and System.WeakReference.
namespace vurdel
{
namespace
{
VurdelObject* Locked(VurdelObject* object)
{
    if (object == nullptr)
        Raise(vurdel_get_exception_argument_null("obj"));
    return object;
}

void Monitor_Enter(VurdelObject* object) { vurdel_monitor_enter(Locked(object)); }
void Monitor_EnterTaken(VurdelObject* object, bool* taken)
{
    if (*taken)
        RaiseArgument("Argument must be initialized to false\nParameter name: lockTaken");
    vurdel_monitor_enter(Locked(object));
    *taken = true;
}
void Monitor_Exit(VurdelObject* object) { vurdel_monitor_exit(Locked(object)); }
bool Monitor_TryEnter(VurdelObject* object) { return vurdel_monitor_try_enter(Locked(object), 0); }
bool Monitor_TryEnterTimeout(VurdelObject* object, int32_t milliseconds)
{
    if (milliseconds < -1)
        RaiseNew(Corlib().argumentOutOfRangeException, "Number must be either non-negative and less than or equal to Int32.MaxValue or -1.\nParameter name: millisecondsTimeout");
    return vurdel_monitor_try_enter(Locked(object), milliseconds);
}
bool Monitor_Wait(VurdelObject* object) { return vurdel_monitor_wait(Locked(object), -1); }
bool Monitor_WaitTimeout(VurdelObject* object, int32_t milliseconds) { return vurdel_monitor_wait(Locked(object), milliseconds); }
void Monitor_Pulse(VurdelObject* object) { vurdel_monitor_pulse(Locked(object)); }
void Monitor_PulseAll(VurdelObject* object) { vurdel_monitor_pulse_all(Locked(object)); }

template <typename T>
T CompareExchange(T* location, T value, T comparand)
{
    std::atomic_ref<T>(*location).compare_exchange_strong(comparand, value);
    return comparand;
}
template <typename T>
T Exchange(T* location, T value)
{
    return std::atomic_ref<T>(*location).exchange(value);
}
int32_t Interlocked_Increment(int32_t* location) { return std::atomic_ref<int32_t>(*location).fetch_add(1) + 1; }
int32_t Interlocked_Decrement(int32_t* location) { return std::atomic_ref<int32_t>(*location).fetch_sub(1) - 1; }
int64_t Interlocked_Increment64(int64_t* location) { return std::atomic_ref<int64_t>(*location).fetch_add(1) + 1; }
int64_t Interlocked_Decrement64(int64_t* location) { return std::atomic_ref<int64_t>(*location).fetch_sub(1) - 1; }
int32_t Interlocked_Add(int32_t* location, int32_t value) { return std::atomic_ref<int32_t>(*location).fetch_add(value) + value; }
int64_t Interlocked_Add64(int64_t* location, int64_t value) { return std::atomic_ref<int64_t>(*location).fetch_add(value) + value; }
VurdelObject* Interlocked_CompareExchangeObject(VurdelObject** location, VurdelObject* value, VurdelObject* comparand)
{
    return CompareExchange(location, value, comparand);
}
VurdelObject* Interlocked_ExchangeObject(VurdelObject** location, VurdelObject* value) { return Exchange(location, value); }

// ---- System.Threading.SynchronizationContext ----------------------------------------

// The current context of each thread, held strongly: a context lives as long
// as its thread.
thread_local VurdelGCHandle t_CurrentContext = 0;

void SynchronizationContext_ctor(VurdelObject*) {}
VurdelObject* SynchronizationContext_get_Current() { return t_CurrentContext != 0 ? vurdel_gchandle_get_target(t_CurrentContext) : nullptr; }
void SynchronizationContext_SetSynchronizationContext(VurdelObject* context)
{
    const VurdelGCHandle previous = t_CurrentContext;
    t_CurrentContext = context != nullptr ? vurdel_gchandle_new(context, false) : 0;
    if (previous != 0)
        vurdel_gchandle_free(previous);
}

// ---- System.WeakReference -------------------------------------------------------

void WeakReference_Set(VurdelWeakReference* self, VurdelObject* target)
{
    if (self->handle != 0)
        vurdel_gchandle_free(static_cast<VurdelGCHandle>(self->handle));
    self->handle = target != nullptr ? static_cast<int32_t>(vurdel_gchandle_new_weakref(target, self->trackResurrection)) : 0;
}
void WeakReference_ctor(VurdelWeakReference* self, VurdelObject* target) { WeakReference_Set(self, target); }
void WeakReference_ctorTrack(VurdelWeakReference* self, VurdelObject* target, bool trackResurrection)
{
    self->trackResurrection = trackResurrection;
    WeakReference_Set(self, target);
}
VurdelObject* WeakReference_get_Target(VurdelWeakReference* self)
{
    return self->handle != 0 ? vurdel_gchandle_get_target(static_cast<VurdelGCHandle>(self->handle)) : nullptr;
}
bool WeakReference_get_IsAlive(VurdelWeakReference* self) { return WeakReference_get_Target(self) != nullptr; }
bool WeakReference_get_TrackResurrection(VurdelWeakReference* self) { return self->trackResurrection; }
void WeakReference_Finalize(VurdelWeakReference* self)
{
    if (self->handle != 0)
        vurdel_gchandle_free(static_cast<VurdelGCHandle>(self->handle));
    self->handle = 0;
}
}

VURDEL_TYPE("mscorlib.dll", "public static class System.Threading.Monitor")
{
    VURDEL_METHOD("public static void Enter(object obj)", Monitor_Enter);
    VURDEL_METHOD("public static void Enter(object obj, ref bool lockTaken)", Monitor_EnterTaken);
    VURDEL_METHOD("public static void Exit(object obj)", Monitor_Exit);
    VURDEL_METHOD("public static bool TryEnter(object obj)", Monitor_TryEnter);
    VURDEL_METHOD("public static bool TryEnter(object obj, int millisecondsTimeout)", Monitor_TryEnterTimeout);
    VURDEL_METHOD("public static bool Wait(object obj)", Monitor_Wait);
    VURDEL_METHOD("public static bool Wait(object obj, int millisecondsTimeout)", Monitor_WaitTimeout);
    VURDEL_METHOD("public static void Pulse(object obj)", Monitor_Pulse);
    VURDEL_METHOD("public static void PulseAll(object obj)", Monitor_PulseAll);
}

VURDEL_TYPE("mscorlib.dll", "public static class System.Threading.Interlocked")
{
    VURDEL_METHOD("public static int CompareExchange(ref int location1, int value, int comparand)", CompareExchange<int32_t>);
    VURDEL_METHOD("public static long CompareExchange(ref long location1, long value, long comparand)", CompareExchange<int64_t>);
    VURDEL_METHOD("public static float CompareExchange(ref float location1, float value, float comparand)", CompareExchange<float>);
    VURDEL_METHOD("public static object CompareExchange(ref object location1, object value, object comparand)", Interlocked_CompareExchangeObject);
    VURDEL_METHOD("public static IntPtr CompareExchange(ref IntPtr location1, IntPtr value, IntPtr comparand)", CompareExchange<void*>);
    VURDEL_ABSTRACT_METHOD("public static T CompareExchange<T>(ref T location1, T value, T comparand)");
    VURDEL_METHOD("public static int Exchange(ref int location1, int value)", Exchange<int32_t>);
    VURDEL_METHOD("public static long Exchange(ref long location1, long value)", Exchange<int64_t>);
    VURDEL_METHOD("public static object Exchange(ref object location1, object value)", Interlocked_ExchangeObject);
    VURDEL_METHOD("public static int Increment(ref int location)", Interlocked_Increment);
    VURDEL_METHOD("public static long Increment(ref long location)", Interlocked_Increment64);
    VURDEL_METHOD("public static int Decrement(ref int location)", Interlocked_Decrement);
    VURDEL_METHOD("public static long Decrement(ref long location)", Interlocked_Decrement64);
    VURDEL_METHOD("public static int Add(ref int location1, int value)", Interlocked_Add);
    VURDEL_METHOD("public static long Add(ref long location1, long value)", Interlocked_Add64);
}

VURDEL_TYPE("mscorlib.dll", "public delegate void System.Threading.SendOrPostCallback(object state)") {}

VURDEL_TYPE("mscorlib.dll", "public class System.Threading.SynchronizationContext")
{
    VURDEL_METHOD("public .ctor()", SynchronizationContext_ctor);
    VURDEL_METHOD("public static SynchronizationContext get_Current()", SynchronizationContext_get_Current);
    VURDEL_METHOD("public static void SetSynchronizationContext(SynchronizationContext syncContext)", SynchronizationContext_SetSynchronizationContext);
}

VURDEL_CLASS(VurdelWeakReference, "mscorlib.dll", "[Serializable] public class System.WeakReference")
{
    VURDEL_FIELD("private int m_handle", handle);
    VURDEL_FIELD("private bool m_trackResurrection", trackResurrection);
    VURDEL_METHOD("public .ctor(object target)", WeakReference_ctor);
    VURDEL_METHOD("public .ctor(object target, bool trackResurrection)", WeakReference_ctorTrack);
    VURDEL_METHOD("public virtual object get_Target()", WeakReference_get_Target);
    VURDEL_METHOD("public virtual void set_Target(object value)", WeakReference_Set);
    VURDEL_METHOD("public virtual bool get_IsAlive()", WeakReference_get_IsAlive);
    VURDEL_METHOD("public virtual bool get_TrackResurrection()", WeakReference_get_TrackResurrection);
    VURDEL_METHOD("protected override void Finalize()", WeakReference_Finalize);
}
}
