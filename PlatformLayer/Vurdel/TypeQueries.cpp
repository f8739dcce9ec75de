/*
 * Answers questions about type descriptors, mainly their printed names and their reflection
 * objects. Names are built by AppendClassName and AppendTypeName, which call each other for
 * generic arguments and append to one shared string. Reflection objects are made on first request
 * and cached in the descriptor as a collector handle, without a lock.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
// Recurses to the outermost class first, so the namespace appears once, at the front. Inner nested
// in Outer of namespace Game, as an array, gives "Game.Outer/Inner[]"; an inflated Pair in Game
// with two arguments gives "Game.Pair<A.X,B.Y>". The class must not be null.
void AppendClassName(std::string& out, const VurdelClass* klass)
{
    if (klass->rank > 0)
    {
        AppendClassName(out, klass->elementClass);
        out += "[]";
        return;
    }
    if (klass->declaringType != nullptr)
    {
        AppendClassName(out, klass->declaringType);
        out += '/';
    }
    else if (klass->namespaze[0] != '\0')
    {
        out += klass->namespaze;
        out += '.';
    }
    out += klass->name;
    if (klass->isInflated)
    {
        out += '<';
        for (uint32_t i = 0; i < klass->genericArgumentCount; ++i)
        {
            if (i > 0)
                out += ',';
            AppendTypeName(out, klass->genericArguments[i]);
        }
        out += '>';
    }
}

void AppendTypeName(std::string& out, const VurdelType* type)
{
    AppendClassName(out, type->klass);
    if (type->byref)
        out += '&';
}

std::string GetClassFullName(const VurdelClass* klass)
{
    std::string name;
    if (klass != nullptr)
        AppendClassName(name, klass);
    return name;
}
}

extern "C" {

VurdelReflectionType* vurdel_type_get_object(const VurdelType* type)
{
    if (type == nullptr)
        return nullptr;
    VurdelGCHandle handle = std::atomic_ref<VurdelGCHandle>(type->typeObject).load(std::memory_order_acquire);
    if (handle == 0)
    {
        VurdelReflectionType* object = reinterpret_cast<VurdelReflectionType*>(vurdel_object_new(vurdel::Corlib().type));
        if (object == nullptr)
            return nullptr;
        // Set before the exchange below publishes the handle, so a thread that loads the handle
        // also sees the type.
        object->type = type;
        // A strong handle, because the collector doesn't scan the descriptor. If another thread
        // publishes first, the failed exchange loads its handle into `handle` and this one is
        // freed.
        VurdelGCHandle created = vurdel_gchandle_new(object, false);
        // Every thread must see the same object for one type.
        if (std::atomic_ref<VurdelGCHandle>(type->typeObject).compare_exchange_strong(handle, created, std::memory_order_acq_rel))
            handle = created;
        else
            vurdel_gchandle_free(created);
    }
    return reinterpret_cast<VurdelReflectionType*>(vurdel_gchandle_get_target(handle));
}

int32_t vurdel_type_get_type(const VurdelType* type)
{
    return type != nullptr ? type->typeEnum : VURDEL_TYPE_END;
}

VurdelClass* vurdel_type_get_class_or_element_class(const VurdelType* type)
{
    if (type == nullptr)
        return nullptr;
    // Strips one level only: an array of int arrays answers the int array class.
    if (type->typeEnum == VURDEL_TYPE_SZARRAY || type->typeEnum == VURDEL_TYPE_ARRAY || type->typeEnum == VURDEL_TYPE_PTR)
        return type->klass->elementClass;
    return type->klass;
}

char* vurdel_type_get_name(const VurdelType* type)
{
    if (type == nullptr)
        return nullptr;
    std::string name;
    vurdel::AppendTypeName(name, type);
    // Comes from malloc to match the std::free in vurdel_free; the extra byte holds the
    // terminator. Null when the allocation fails.
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void vurdel_free(void* memory)
{
    std::free(memory);
}

} // extern "C"
