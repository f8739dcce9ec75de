/*
 * Finds a serializable event in a script object's field by name and appends listeners to it.
 * ListenToScriptEvent runs the checked lookup first and adds a listener only when that succeeds,
 * so a failed call leaves the script object unchanged and error filled in.
 */
#include "Tools/Content/ScriptEventListeners.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/KestuEvents.h"

using namespace KestuEngine;

namespace
{
// The class is looked up on the first call and kept, so the script images must be loaded before
// then.
VurdelClass* EventBaseClass()
{
    static VurdelClass* klass = vurdel::ClassOf<KestuEventBase_t>();
    return klass;
}
}

VurdelObject* ScriptEventField(VurdelObject* instance, const char* fieldName, std::string& error)
{
    // A null instance is reported in the same way as a missing field.
    VurdelField* field = instance != nullptr ? vurdel_class_get_field_from_name(vurdel_object_get_class(instance), fieldName) : nullptr;
    if (field == nullptr)
    {
        error = std::string("no field ") + fieldName + " on the script component";
        return nullptr;
    }
    // Only a field declared of an event class may be read as a reference.
    VurdelClass* declared = vurdel_class_from_type(vurdel_field_get_type(field));
    if (declared == nullptr || vurdel_class_is_valuetype(declared) || !vurdel_class_is_subclass_of(declared, EventBaseClass(), false))
    {
        error = std::string("the field ") + fieldName + " is not a serializable event";
        return nullptr;
    }
    // The offset counts from the start of the object itself, so it is added to the instance
    // pointer as it is.
    VurdelObject* value = *reinterpret_cast<VurdelObject**>(reinterpret_cast<char*>(instance) + vurdel_field_get_offset(field));
    // The declared type says nothing about the content: the field may still be null.
    if (value == nullptr || vurdel_object_isinst(value, EventBaseClass()) == nullptr)
    {
        error = std::string("the field ") + fieldName + " holds no serializable event";
        return nullptr;
    }
    return value;
}

// The cast is unchecked, so event must be a KestuEventBase_t, which ScriptEventField makes sure
// of.
void AddSerializedListener(VurdelObject* event, VurdelObject* target, const char* method, int32_t mode, const ListenerArgument& argument)
{
    auto* theEvent = static_cast<KestuEventBase_t*>(event);
    SerializedListener_t* listener = NewSerializedListener();
    listener->m_Target = static_cast<Object_t*>(target);
    listener->m_MethodName = vurdel_string_new_wrapper(method);
    listener->m_Mode = mode;
    // The numbers and the flag are stored whatever the mode. Mode 3 with intValue 5 stores 5,
    // beside the defaults 0 and false.
    listener->m_Arguments->m_IntArgument = argument.intValue;
    listener->m_Arguments->m_FloatArgument = argument.floatValue;
    listener->m_Arguments->m_BoolArgument = argument.boolValue;
    if (argument.stringValue != nullptr)
        listener->m_Arguments->m_StringArgument = vurdel_string_new_wrapper(argument.stringValue);
    vurdel::ListAdd(theEvent->m_PersistentCalls->m_Calls, &listener);
    // Comes after the list has grown, so the event takes the new listener into account when it
    // next needs its calls.
    KestuEventBase_MarkPersistentCallsDirty(theEvent);
}

bool ListenToScriptEvent(VurdelObject* instance, const char* fieldName, VurdelObject* target, const char* method, int32_t mode, std::string& error,
                         const ListenerArgument& argument)
{
    VurdelObject* event = ScriptEventField(instance, fieldName, error);
    if (event == nullptr)
        return false;
    AddSerializedListener(event, target, method, mode, argument);
    return true;
}
