/*
 * Keeps one table of pointers to the class library's classes that the runtime itself needs. Two
 * lists in .inc files supply its entries, RecordCorlibClass fills them by name and namespace,
 * CheckCorlibComplete reports the first one still null, and MarkCorlibReady opens the table to
 * readers. Corlib() has the metadata loaded first if that has not happened yet.
 */
#include "PlatformLayer/Vurdel/VurdelCorlib.h"

#include <atomic>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"

namespace vurdel
{
namespace
{
// Filled while "mscorlib.dll" loads, read-only afterwards.
constinit VurdelCorlib s_Corlib = {};
constinit std::atomic<bool> s_Ready{false};

struct CorlibEntry
{
    VurdelClass* VurdelCorlib::*member;
    const char* namespaze;
    const char* name;
};

constexpr CorlibEntry kEntries[] = {
#define VURDEL_CORLIB_CLASS(member, namespaze, name) {&VurdelCorlib::member, namespaze, name},
#include "PlatformLayer/Vurdel/VurdelCorlibClasses.inc"
#undef VURDEL_CORLIB_CLASS
#define VURDEL_CORLIB_EXCEPTION(member, namespaze, name, parent) {&VurdelCorlib::member, namespaze, name},
#include "PlatformLayer/Vurdel/VurdelCorlibExceptions.inc"
#undef VURDEL_CORLIB_EXCEPTION
};
}

void RecordCorlibClass(VurdelClass* klass)
{
    // Nested and inflated classes are passed over, since name and namespace alone could let them
    // match a top-level entry.
    if (klass->declaringType != nullptr || klass->isInflated)
        return;
    for (const CorlibEntry& entry : kEntries)
    {
        if (std::strcmp(entry.name, klass->name) == 0 && std::strcmp(entry.namespaze, klass->namespaze) == 0)
            s_Corlib.*entry.member = klass;
    }
}

bool CheckCorlibComplete(std::string& error)
{
    for (const CorlibEntry& entry : kEntries)
    {
        if (s_Corlib.*entry.member == nullptr)
        {
            error = std::string("the class library lacks ") + entry.namespaze + "." + entry.name;
            return false;
        }
    }
    return true;
}

void MarkCorlibReady()
{
    // Pairs with the acquire load in Corlib(): a thread that reads true also sees the pointers
    // stored before it.
    s_Ready.store(true, std::memory_order_release);
}

const VurdelCorlib& Corlib()
{
    if (!s_Ready.load(std::memory_order_acquire))
        EnsureMetadataLoaded();
    return s_Corlib;
}
}
