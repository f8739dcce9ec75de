#include "Scripts/Engine/ScriptSupport.h"

#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/KestuString.h"

namespace KestuEngine
{
// A type's object is made once and held for the program's life, so each
// thread remembers a few recent ones: component queries name their type
// thousands of times per frame, and the runtime's lookup takes a lock.
VurdelReflectionType* TypeObject(VurdelClass* klass)
{
    struct RecentTypeObject
    {
        VurdelClass* klass;
        vurdel::Ref<VurdelReflectionType> object;
    };
    constexpr size_t kSlots = 16;
    thread_local RecentTypeObject t_Recent[kSlots] = {};
    RecentTypeObject& entry = t_Recent[(reinterpret_cast<uintptr_t>(klass) >> 4) % kSlots];
    if (klass != nullptr && entry.klass == klass)
        return entry.object;
    VurdelReflectionType* object = vurdel_type_get_object(vurdel_class_get_type(klass));
    if (klass != nullptr && object != nullptr)
        entry = {klass, object};
    return object;
}

VurdelString* ClassLiteral(VurdelClass* klass, const char* constantName)
{
    VurdelField* field = vurdel_class_get_field_from_name(klass, constantName);
    if (field == nullptr || field->constant == nullptr)
    {
        const std::string message = vurdel::GetClassFullName(klass) + "." + constantName;
        vurdel::RaiseNew(vurdel::Corlib().missingFieldException, message.c_str());
    }
    return field->constant->text != nullptr ? vurdel::NewString(field->constant->text) : nullptr;
}

namespace
{
[[noreturn]] void RaiseWithLiteral(VurdelClass* exceptionClass, VurdelClass* klass, const char* constantName)
{
    VurdelException* exception = vurdel::NewException(exceptionClass, "");
    exception->message = ClassLiteral(klass, constantName);
    vurdel::Raise(exception);
}
}

void LogThroughDebugHandler(int32_t logType, VurdelString* text, VurdelObject* context)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        logType, text, context);
}

void RaiseIndexOutOfRange(VurdelClass* klass) { RaiseWithLiteral(vurdel::Corlib().indexOutOfRangeException, klass, "IndexError"); }
void RaiseArgumentLiteral(VurdelClass* klass, const char* constantName) { RaiseWithLiteral(vurdel::Corlib().argumentException, klass, constantName); }

void* StaticStorage(VurdelClass* klass)
{
    return vurdel_class_get_static_field_data(klass);
}

void* InitializedStaticStorage(VurdelClass* klass)
{
    vurdel::ClassInit(klass);
    return vurdel_class_get_static_field_data(klass);
}

VurdelClass* InflatedAction(const char* definitionName, std::initializer_list<VurdelClass*> arguments)
{
    VurdelClass* definition = vurdel_class_from_name(vurdel_get_corlib(), "System", definitionName);
    const VurdelType* types[4] = {};
    uint32_t count = 0;
    for (VurdelClass* argument : arguments)
    {
        if (count == 4)
            vurdel::RaiseArgument("a delegate of more than four arguments");
        types[count++] = vurdel_class_get_type(argument);
    }
    std::string error;
    VurdelClass* inflated = definition != nullptr ? vurdel::InflateClass(definition, types, count, true, &error) : nullptr;
    if (inflated == nullptr)
        vurdel::RaiseArgument(definition != nullptr ? error.c_str() : definitionName);
    return inflated;
}

const VurdelMethod* LibraryMethod(VurdelClass* klass, const char* name, int32_t parameterCount, int32_t parameter, const char* parameterClassName)
{
    for (uint32_t i = 0; klass != nullptr && i < klass->methodCount; ++i)
    {
        const VurdelMethod* method = klass->methods[i];
        if (std::strcmp(method->name, name) != 0 || static_cast<int32_t>(method->parameterCount) != parameterCount)
            continue;
        if (parameter >= 0 && std::strcmp(method->parameters[parameter].type->klass->name, parameterClassName) != 0)
            continue;
        return method;
    }
    const std::string message = (klass != nullptr ? vurdel::GetClassFullName(klass) : std::string("?")) + "." + name;
    vurdel::RaiseNew(vurdel::Corlib().missingMethodException, message.c_str());
}

namespace
{
// Classes, their method tables and bodies are fixed once built and never
// freed, so the body a class gives a declared method never changes: each
// thread remembers recent answers. The UI dispatches a dozen virtuals per
// graphic rebuild, each a walk up the class chain otherwise.
struct RecentBody
{
    VurdelClass* klass;
    const VurdelMethod* base;
    void* body;
};
constexpr size_t kRecentBodySlots = 256;  // the top eight bits of the mixed key
thread_local RecentBody t_RecentBodies[kRecentBodySlots] = {};

RecentBody& RecentBodySlot(VurdelClass* klass, const VurdelMethod* base)
{
    const uintptr_t mixed = (reinterpret_cast<uintptr_t>(klass) ^ (reinterpret_cast<uintptr_t>(base) << 1)) * 0x9E3779B97F4A7C15ull;
    return t_RecentBodies[mixed >> 56];
}

[[gnu::noinline]] void* LookUpVirtualBody(VurdelObject* object, const VurdelMethod* base)
{
    const VurdelMethod* method = vurdel_object_get_virtual_method(object, base);
    if (method == nullptr || method->body == nullptr)
        vurdel::RaiseNew(vurdel::Corlib().missingMethodException, base->name);
    void* body = reinterpret_cast<void*>(method->body);
    RecentBodySlot(object->klass, base) = {object->klass, base, body};
    return body;
}
}

void* VirtualBody(VurdelObject* object, const VurdelMethod* base)
{
    VurdelClass* klass = vurdel::CheckNotNull(object)->klass;
    const RecentBody& recent = RecentBodySlot(klass, base);
    if (recent.klass == klass && recent.base == base)
        return recent.body;
    return LookUpVirtualBody(object, base);
}

const void* UnboxExact(VurdelObject* box, VurdelClass* klass)
{
    if (box == nullptr || vurdel_object_get_class(box) != klass)
        return nullptr;
    return vurdel_object_unbox(box);
}

VurdelString* FormatFloats(VurdelClass* klass, const float* values, int count)
{
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, count);
    for (int i = 0; i < count; ++i)
        vurdel::ArraySetReference(args, i, vurdel::Box(vurdel::Corlib().single, &values[i]));
    return KestuString_Format(ClassLiteral(klass, "FormatText"), args);
}
}
