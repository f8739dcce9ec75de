#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelMetadata.h"

// What the runtime's sources share among themselves and nobody else uses.
namespace vurdel
{
// Keeps the first of several failures, the one that explains the others;
// answers false for the caller to return.
inline bool KeepFirstError(std::string& error, const std::string& what)
{
    if (error.empty())
        error = what;
    return false;
}

namespace threads
{
// Records the main thread, which the collector registered when it started.
void OnCollectorStarted();
VurdelThread* Current();
VurdelThread* AttachCurrentThread();
void DetachCurrentThread();
// Identity of the calling thread for monitors and class initialisation.
const void* CurrentToken();

extern constinit thread_local VurdelThread* t_Current;
// A thread that reaches the heap unattached is attached here and told so.
void AttachUnannounced();
inline void EnsureCurrentThreadAttached()
{
    if (t_Current == nullptr)
        AttachUnannounced();
}
}

// Runs the class's finaliser on the finaliser thread; never unwinds.
void RunObjectFinalizer(VurdelObject* object) noexcept;

// Reports an exception that nobody caught: to the subscribers of the
// current domain's unhandled-exception event, else on the platform log.
void ReportUnhandledException(VurdelException* exception, const char* where) noexcept;
// Calls the current domain's unhandled-exception handlers with the
// exception; false when none is subscribed. What a handler throws goes to
// the platform log.
bool RaiseUnhandledExceptionEvent(VurdelException* exception) noexcept;

// The class's finaliser and constructor lookups, own methods only.
const VurdelMethod* FindOwnMethod(VurdelClass* klass, const char* name, int32_t parameterCount, bool wantStatic);

// True when one of the attribute classes is or derives from attributeClass.
bool HasAttributeIn(VurdelClass* const* attributes, uint32_t count, VurdelClass* attributeClass);

// Appends the type's display name ("Namespace.Outer/Inner[]&").
void AppendTypeName(std::string& out, const VurdelType* type);
void AppendClassName(std::string& out, const VurdelClass* klass);

// Classes whose static fields hold references, for the liveness walk.
void RegisterClassWithStaticReferences(VurdelClass* klass);
template <typename Visitor>
void ForEachClassWithStaticReferences(Visitor&& visitor);
size_t GetClassWithStaticReferencesCount();
VurdelClass* GetClassWithStaticReferences(size_t index);

template <typename Visitor>
void ForEachClassWithStaticReferences(Visitor&& visitor)
{
    const size_t count = GetClassWithStaticReferencesCount();
    for (size_t i = 0; i < count; ++i)
        visitor(GetClassWithStaticReferences(i));
}

// Ancestors from the root down to the class itself, from its parent's; this
// marks the class as built.
void SetTypeHierarchy(VurdelClass* klass);

// Registers a class in its image's name table (top-level classes only).
void RegisterClassInImage(VurdelClass* klass);
// Every image of the domain, in creation order.
std::vector<VurdelImage*> GetImages();

// A nested class of the class by exact name; null when there is none.
VurdelClass* FindNestedClass(const VurdelClass* outer, const char* name);
// A class of the image by namespace and nesting path, the names joined by
// the separator ("Outer/Inner", or "Outer+Inner" as reflection writes it);
// null when any part is missing.
VurdelClass* FindClassByPath(VurdelImage* image, const char* namespaze, const std::string& path, char separator);

// The class library table: filled class by class while "mscorlib.dll" loads
// (so that its later classes can use its earlier ones), checked when the
// load ends, and published once the metadata is loaded.
void RecordCorlibClass(VurdelClass* klass);
bool CheckCorlibComplete(std::string& error);
void MarkCorlibReady();
void SetDomainName(const char* name);

// Non-raising allocation: null when memory runs out or the size is too big.
VurdelString* AllocateString(size_t length);
VurdelArray* AllocateArray(VurdelClass* arrayClass, uintptr_t length);

// The instance made at start-up, so that running out of memory can still
// raise something.
VurdelException* GetOutOfMemoryException();
void CreateOutOfMemoryException();

// Fills the exception's frames from the calling thread's frame record.
void CaptureStackFrames(VurdelException* exception);
}
