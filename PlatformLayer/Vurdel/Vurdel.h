#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The scripting runtime's C interface: what the engine's embedding layer
// calls. Contracts shared by every call:
// - Lookups (class, method, field, assembly) answer null instead of failing.
// - No call lets a managed exception escape: those that can meet one either
//   store it in an out-parameter or report it on the platform log and answer
//   null. Only vurdel_raise_exception unwinds, to the managed caller.
// - Strings passed in are copied.
// - Every call except the thread bracket runs on the main thread or on a
//   thread attached with vurdel_thread_attach; a thread that uses the heap
//   unattached is attached on the spot and told so on the platform log.
// - The collector scans thread stacks and the managed heap only: a managed
//   pointer kept in native memory must sit in a handle.

struct VurdelAssembly;
struct VurdelDomain;
struct VurdelField;
struct VurdelImage;
struct VurdelMethod;
struct VurdelThread;

using VurdelGCHandle = uint32_t;
using VurdelMethodPointer = void (*)();

// Element-type codes of type descriptors, numbered as in ECMA-335.
enum VurdelTypeEnum : int32_t
{
    VURDEL_TYPE_END = 0x00,
    VURDEL_TYPE_VOID = 0x01,
    VURDEL_TYPE_BOOLEAN = 0x02,
    VURDEL_TYPE_CHAR = 0x03,
    VURDEL_TYPE_I1 = 0x04,
    VURDEL_TYPE_U1 = 0x05,
    VURDEL_TYPE_I2 = 0x06,
    VURDEL_TYPE_U2 = 0x07,
    VURDEL_TYPE_I4 = 0x08,
    VURDEL_TYPE_U4 = 0x09,
    VURDEL_TYPE_I8 = 0x0a,
    VURDEL_TYPE_U8 = 0x0b,
    VURDEL_TYPE_R4 = 0x0c,
    VURDEL_TYPE_R8 = 0x0d,
    VURDEL_TYPE_STRING = 0x0e,
    VURDEL_TYPE_PTR = 0x0f,
    VURDEL_TYPE_BYREF = 0x10,
    VURDEL_TYPE_VALUETYPE = 0x11,
    VURDEL_TYPE_CLASS = 0x12,
    VURDEL_TYPE_VAR = 0x13,
    VURDEL_TYPE_ARRAY = 0x14,
    VURDEL_TYPE_GENERICINST = 0x15,
    VURDEL_TYPE_TYPEDBYREF = 0x16,
    VURDEL_TYPE_I = 0x18,
    VURDEL_TYPE_U = 0x19,
    VURDEL_TYPE_FNPTR = 0x1b,
    VURDEL_TYPE_OBJECT = 0x1c,
    VURDEL_TYPE_SZARRAY = 0x1d,
    VURDEL_TYPE_MVAR = 0x1e,
};

// Liveness walk callbacks: a batch of reachable objects, and the brackets
// around the walk.
using VurdelLivenessReportCallback = void (*)(VurdelObject** objects, int32_t count, void* userData);
using VurdelLivenessWorldCallback = void (*)();

extern "C" {

// ---- start-up and shut-down -------------------------------------------------
void vurdel_set_config_dir(const char* directory);
// The folder that holds the metadata file.
void vurdel_set_data_dir(const char* directory);
void vurdel_set_commandline_arguments(int argc, const char* const argv[], const char* basedir);
void vurdel_set_config(const char* applicationConfigurationName);
// Stored; every policy value reports an unhandled exception on the platform
// log and lets the thread go on.
void vurdel_runtime_unhandled_exception_policy_set(int32_t policy);
// Main thread only (the collector takes the process's main stack from it).
// Creates the domain, loads the metadata ("global-metadata.dat" from the
// data folder, or the compiled-in declarations when no folder is set;
// VurdelMetadataFile.h), attaches the calling thread and starts the
// finaliser thread. Answers 1, or 0 when the metadata file was refused (the
// reason is on the platform log): start-up must then fail. A second call
// answers as the first.
int32_t vurdel_init(const char* rootDomainName);
// Stops the finaliser thread. Classes, handles and the heap stay valid, so a
// later vurdel_init picks up where this left off.
void vurdel_shutdown();

// ---- internal calls ---------------------------------------------------------
// Usable before vurdel_init; a name added twice keeps the later function.
void vurdel_add_internal_call(const char* name, const void* function);
// The whole name first; when that fails and the name has a parameter list,
// the name cut before its first "(". Null when neither is registered.
const void* vurdel_resolve_internal_call(const char* name);

// ---- domain, assemblies, images ---------------------------------------------
// Created on first use, also before vurdel_init.
VurdelDomain* vurdel_domain_get();
// An assembly registered under the name, or under the name with ".dll".
VurdelAssembly* vurdel_domain_assembly_open(VurdelDomain* domain, const char* name);
VurdelImage* vurdel_assembly_get_image(VurdelAssembly* assembly);
const char* vurdel_image_get_name(VurdelImage* image);
// The class library's image, "mscorlib.dll".
VurdelImage* vurdel_get_corlib();
// The image's top-level classes in (namespace, name) order: how many, and
// one by index (null past the end).
uint32_t vurdel_image_get_class_count(VurdelImage* image);
VurdelClass* vurdel_image_get_class(VurdelImage* image, uint32_t index);

// ---- classes ----------------------------------------------------------------
// Top-level classes only; nested classes are found through their declaring class.
VurdelClass* vurdel_class_from_name(VurdelImage* image, const char* namespaze, const char* name);
VurdelImage* vurdel_class_get_image(VurdelClass* klass);
const char* vurdel_class_get_assemblyname(VurdelClass* klass);
const char* vurdel_class_get_name(VurdelClass* klass);
const char* vurdel_class_get_namespace(VurdelClass* klass);
VurdelClass* vurdel_class_get_parent(VurdelClass* klass);
VurdelClass* vurdel_class_get_declaring_type(VurdelClass* klass);
// True when klass is parent, derives from it or (with checkInterfaces)
// implements it.
bool vurdel_class_is_subclass_of(VurdelClass* klass, VurdelClass* parent, bool checkInterfaces);
bool vurdel_class_has_parent(VurdelClass* klass, VurdelClass* parent);
bool vurdel_class_is_valuetype(VurdelClass* klass);
bool vurdel_class_is_abstract(VurdelClass* klass);
bool vurdel_class_is_interface(VurdelClass* klass);
bool vurdel_class_is_generic(VurdelClass* klass);   // a generic definition
bool vurdel_class_is_inflated(VurdelClass* klass);  // an instance of a generic class
bool vurdel_class_is_enum(VurdelClass* klass);
bool vurdel_class_has_attribute(VurdelClass* klass, VurdelClass* attributeClass);
// Bytes of an instance, header included (boxed size for value classes).
int32_t vurdel_class_instance_size(VurdelClass* klass);
uint32_t vurdel_class_get_flags(VurdelClass* klass);
// The underlying type of an enum class, else null.
const VurdelType* vurdel_class_enum_basetype(VurdelClass* klass);
// The element size an array of this class uses.
int32_t vurdel_class_array_element_size(VurdelClass* klass);
const VurdelType* vurdel_class_get_type(VurdelClass* klass);
VurdelClass* vurdel_class_from_type(const VurdelType* type);
VurdelClass* vurdel_class_from_system_type(VurdelReflectionType* typeObject);
// Iteration in declaration order over the class's own members (not its
// bases'): start with *iterator null; null ends the walk.
const VurdelMethod* vurdel_class_get_methods(VurdelClass* klass, void** iterator);
VurdelField* vurdel_class_get_fields(VurdelClass* klass, void** iterator);
VurdelClass* vurdel_class_get_nested_types(VurdelClass* klass, void** iterator);
// By name, searching base classes too.
VurdelField* vurdel_class_get_field_from_name(VurdelClass* klass, const char* name);
// Storage of the class's static fields (field offsets count from it); null
// when it has none.
void* vurdel_class_get_static_field_data(VurdelClass* klass);
// Runs the static constructor once, on the first thread to ask; others wait.
// Stores a failure in *exception (TypeInitializationException) and answers false.
bool vurdel_runtime_class_init(VurdelClass* klass, VurdelException** exception);

// ---- types ------------------------------------------------------------------
VurdelReflectionType* vurdel_type_get_object(const VurdelType* type);
int32_t vurdel_type_get_type(const VurdelType* type);
// The class of a type; the element class for arrays and pointers.
VurdelClass* vurdel_type_get_class_or_element_class(const VurdelType* type);
// "Namespace.Name", nested classes as "Outer/Inner", arrays with "[]", by
// reference with "&". Allocated: free it with vurdel_free.
char* vurdel_type_get_name(const VurdelType* type);
void vurdel_free(void* memory);

// ---- methods ----------------------------------------------------------------
const char* vurdel_method_get_name(const VurdelMethod* method);
uint32_t vurdel_method_get_param_count(const VurdelMethod* method);
const VurdelType* vurdel_method_get_param(const VurdelMethod* method, uint32_t index);
const VurdelType* vurdel_method_get_return_type(const VurdelMethod* method);
VurdelClass* vurdel_method_get_class(const VurdelMethod* method);
bool vurdel_method_is_instance(const VurdelMethod* method);
bool vurdel_method_is_generic(const VurdelMethod* method);
bool vurdel_method_is_inflated(const VurdelMethod* method);
bool vurdel_method_has_attribute(const VurdelMethod* method, VurdelClass* attributeClass);
uint32_t vurdel_method_get_flags(const VurdelMethod* method);
// Runs a method. `object` is the target of an instance method: an object, or
// for a method of a value class the address of the value (a boxed value is
// accepted too). `params` holds one pointer per parameter: the address of
// the value for value types, the object itself for reference types, the
// variable's address for by-reference parameters. Answers the result, boxed
// for value types, null for none. A managed exception is stored in
// *exception (which is cleared first) and the answer is null; with a null
// `exception` it is reported on the platform log instead.
VurdelObject* vurdel_runtime_invoke(const VurdelMethod* method, void* object, void** params, VurdelException** exception);
// Whether vurdel_runtime_invoke_direct may run the method: an instance
// method with a body and no parameters, of a reference class, neither of
// them a generic definition. What it answers never changes for a method.
bool vurdel_method_is_direct_instance_call(const VurdelMethod* method);
// vurdel_runtime_invoke without parameters, for a method that passed the
// question above (asked once, by the caller) and a non-null object: once
// the class is initialised, straight to the body; before, the general path.
// Answers and exceptions as there. For the engine's per-frame callbacks.
VurdelObject* vurdel_runtime_invoke_direct(const VurdelMethod* method, void* object, VurdelException** exception);

// ---- fields -----------------------------------------------------------------
const char* vurdel_field_get_name(VurdelField* field);
uint32_t vurdel_field_get_flags(VurdelField* field);
VurdelClass* vurdel_field_get_parent(VurdelField* field);
// Instance fields: from the object start, header included. Static fields:
// from the class's static field data.
int32_t vurdel_field_get_offset(VurdelField* field);
const VurdelType* vurdel_field_get_type(VurdelField* field);
bool vurdel_field_has_attribute(VurdelField* field, VurdelClass* attributeClass);
// The text the first attribute of exactly that class on the field passes as
// its first constructor argument; null without one or when it is no text.
const char* vurdel_field_get_attribute_text(VurdelField* field, VurdelClass* attributeClass);

// ---- objects ----------------------------------------------------------------
// A zeroed instance; no constructor runs. Null (and the exception reported)
// when the class cannot be instantiated or its static constructor throws.
VurdelObject* vurdel_object_new(VurdelClass* klass);
// Runs the parameterless constructor, when the class has one.
void vurdel_runtime_object_init(VurdelObject* object);
void vurdel_runtime_object_init_exception(VurdelObject* object, VurdelException** exception);
VurdelClass* vurdel_object_get_class(VurdelObject* object);
// A value class's value copied into a new box; for a reference class the
// object stored at `value`.
VurdelObject* vurdel_value_box(VurdelClass* klass, const void* value);
void* vurdel_object_unbox(VurdelObject* object);
// The implementation the object's class gives a virtual or interface method;
// the method itself when it is not virtual.
const VurdelMethod* vurdel_object_get_virtual_method(VurdelObject* object, const VurdelMethod* method);
// The object when its class derives from or implements klass, else null.
VurdelObject* vurdel_object_isinst(VurdelObject* object, VurdelClass* klass);

// ---- strings ----------------------------------------------------------------
VurdelString* vurdel_string_new_wrapper(const char* utf8);
VurdelString* vurdel_string_new_len(const char* utf8, uint32_t byteLength);
VurdelString* vurdel_string_new_utf16(const char16_t* text, int32_t length);
int32_t vurdel_string_length(VurdelString* string);     // UTF-16 units
const char16_t* vurdel_string_chars(VurdelString* string);

// ---- arrays -----------------------------------------------------------------
// One-dimensional, zeroed.
VurdelArray* vurdel_array_new(VurdelClass* elementClass, uintptr_t length);
// Only rank 1 exists; other ranks answer null.
VurdelClass* vurdel_array_class_get(VurdelClass* elementClass, uint32_t rank);
uintptr_t vurdel_array_length(VurdelArray* array);
int32_t vurdel_array_element_size(VurdelClass* arrayClass);

// ---- collector handles ------------------------------------------------------
// 0 is no handle. A strong handle keeps its object alive and in place until
// it is freed; `pinned` is accepted for either value since objects never move.
VurdelGCHandle vurdel_gchandle_new(VurdelObject* object, bool pinned);
// Cleared when its object is collected; resurrection is not tracked.
VurdelGCHandle vurdel_gchandle_new_weakref(VurdelObject* object, bool trackResurrection);
VurdelObject* vurdel_gchandle_get_target(VurdelGCHandle handle);
void vurdel_gchandle_free(VurdelGCHandle handle);

// ---- collector --------------------------------------------------------------
// A full collection; there is one generation.
void vurdel_gc_collect(int32_t generation);
int32_t vurdel_gc_max_generation();
int64_t vurdel_gc_get_heap_size();
// Blocks until the finalisers of objects found dead so far have run (no-op
// on the finaliser thread itself).
void vurdel_gc_wait_for_pending_finalizers();

// Reachability walk: every object reachable from the roots given, whose class
// is filterClass or derives from it, is reported once, in batches of at most
// maxObjects. The collector is held off from begin to end.
void* vurdel_liveness_calculation_begin(VurdelClass* filterClass, int32_t maxObjects, VurdelLivenessReportCallback callback,
                                        void* userData, VurdelLivenessWorldCallback beforeWalk, VurdelLivenessWorldCallback afterWalk);
void vurdel_liveness_calculation_from_statics(void* state);
void vurdel_liveness_calculation_from_root(VurdelObject* root, void* state);
void vurdel_liveness_calculation_end(void* state);

// ---- threads ----------------------------------------------------------------
// The calling thread's runtime thread; null when it is not attached.
VurdelThread* vurdel_thread_current();
// Attaches the calling thread (answers its record when it already is). An
// attached thread is detached when it ends.
VurdelThread* vurdel_thread_attach(VurdelDomain* domain);
// Only the calling thread's own record detaches; the main thread never does.
void vurdel_thread_detach(VurdelThread* thread);

// ---- monitors ---------------------------------------------------------------
// Re-entrant per thread. Exit, wait and pulse by a thread that does not own
// the monitor raise System.Threading.SynchronizationLockException into the
// managed caller; they are meant for translated code and internal calls.
void vurdel_monitor_enter(VurdelObject* object);
// timeoutMilliseconds < 0 waits for ever.
bool vurdel_monitor_try_enter(VurdelObject* object, int32_t timeoutMilliseconds);
void vurdel_monitor_exit(VurdelObject* object);
bool vurdel_monitor_wait(VurdelObject* object, int32_t timeoutMilliseconds);
void vurdel_monitor_pulse(VurdelObject* object);
void vurdel_monitor_pulse_all(VurdelObject* object);

// ---- exceptions -------------------------------------------------------------
// A new exception of the class with the message; null when the class is
// missing or is no exception class.
VurdelException* vurdel_exception_from_name_msg(VurdelImage* image, const char* namespaze, const char* name, const char* message);
// System.ArgumentNullException for the parameter, with the standard text.
VurdelException* vurdel_get_exception_argument_null(const char* parameterName);
// Does not return: unwinds to the managed caller. A null exception raises
// System.NullReferenceException instead.
[[noreturn]] void vurdel_raise_exception(VurdelException* exception);
VurdelString* vurdel_exception_get_message(VurdelException* exception);
// The frames recorded when the exception was raised, one "at Class.Method(Types)"
// line each, innermost first; null when it was never raised.
VurdelString* vurdel_exception_get_stack_trace(VurdelException* exception);
// The calling thread's translated frames in the same form, skipping the
// innermost skipFrames.
VurdelString* vurdel_stack_trace_current(int32_t skipFrames);

} // extern "C"
