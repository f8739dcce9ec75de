/*
 * Runs script methods chosen at run time and turns the enumerators they return into coroutines.
 * Engine messages enter through HandleScriptMessage, which takes the method from the behaviour's
 * script cache and builds the argument from the message data. Sends by name walk game objects,
 * look the method up with FindMethodCached and go through InvokeMethodOrCoroutine to
 * CallMethodWithArgument, which fits the argument to the parameter. Scripts may destroy objects
 * while they run, so IDs are saved before a call and objects checked again after it.
 */
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
void LogMessageError(const core::string& message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeError, instanceID);
}

// Null gives VURDEL_TYPE_END, a code ConvertPrimitive has no conversion for.
int32_t TypeCodeOfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingTypeGetTypeEnum(ScriptingClassGetTypeDescriptor(klass)) : VURDEL_TYPE_END;
}

// The argument converted to the primitive parameter type code, boxed anew;
// null when the pair has no conversion.
ScriptingObjectPtr ConvertPrimitive(ScriptingObjectPtr argument, int32_t argumentCode, int32_t parameterCode)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const void* value = ScriptingObjectUnbox(argument);
    // A double holds every int32 and float value exactly, so only the final cast can lose
    // anything: the int 16777217 reaches a float parameter as 16777216.
    double number = 0.0;
    if (argumentCode == VURDEL_TYPE_R4)
        number = *static_cast<const float*>(value);
    else if (argumentCode == VURDEL_TYPE_R8)
        number = *static_cast<const double*>(value);
    else if (argumentCode == VURDEL_TYPE_I4)
        number = *static_cast<const int32_t*>(value);
    else
        return nullptr;
    // Equal codes are left out of all three cases, since AddArgumentForParameter passes such a
    // value on unconverted.
    if (parameterCode == VURDEL_TYPE_R8 && argumentCode != VURDEL_TYPE_R8)
    {
        const double converted = number;
        return ScriptingObjectBox(common.doubleClass, &converted);
    }
    if (parameterCode == VURDEL_TYPE_R4 && argumentCode != VURDEL_TYPE_R4)
    {
        const float converted = static_cast<float>(number);
        return ScriptingObjectBox(common.single, &converted);
    }
    if (parameterCode == VURDEL_TYPE_I4 && argumentCode != VURDEL_TYPE_I4)
    {
        // Truncated toward zero.
        const int32_t converted = static_cast<int32_t>(number);
        return ScriptingObjectBox(common.int32, &converted);
    }
    return nullptr;
}

// Adds the argument in the form the parameter takes; false when it does not fit.
bool AddArgumentForParameter(ScriptMethodCall& call, ScriptingTypePtr parameter, ScriptingObjectPtr argument)
{
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    ScriptingClassPtr parameterClass = ScriptingClassFromType(parameter);
    const int32_t code = ScriptingTypeGetTypeEnum(parameter);
    // The range is wider than the conversions: only float, double and int convert into each other.
    // An int meant for a bool parameter gets null from ConvertPrimitive and therefore false here.
    if (code >= VURDEL_TYPE_BOOLEAN && code <= VURDEL_TYPE_R8)
    {
        const int32_t argumentCode = TypeCodeOfClass(argumentClass);
        if (argumentCode == code)
        {
            // Primitives and value types are added as a pointer to the unboxed data, references as
            // the object itself.
            call.AddStruct(ScriptingObjectUnbox(argument));
            return true;
        }
        ScriptingObjectPtr converted = ConvertPrimitive(argument, argumentCode, code);
        if (converted == nullptr)
            return false;
        call.AddStruct(ScriptingObjectUnbox(converted));
        return true;
    }
    switch (code)
    {
        case VURDEL_TYPE_STRING:
            if (argumentClass != GetCommonScriptingClasses().string)
                return false;
            call.AddObject(argument);
            return true;
        // Value types need exactly the parameter's class, as nothing here converts one into
        // another.
        case VURDEL_TYPE_VALUETYPE:
            if (argumentClass != parameterClass)
                return false;
            call.AddStruct(ScriptingObjectUnbox(argument));
            return true;
        case VURDEL_TYPE_CLASS:
            if (!ScriptingClassHasParent(argumentClass, parameterClass))
                return false;
            call.AddObject(argument);
            return true;
        case VURDEL_TYPE_OBJECT:
            call.AddObject(argument);
            return true;
        // Other parameter kinds are left to the managed fallback in CallMethodWithArgument.
        default:
            return false;
    }
}

// The managed argument of an engine message, by its parameter type.
bool MessageArgument(const MessageData& data, ScriptingMethodPtr method, InstanceID behaviourID, ScriptingObjectPtr& argument)
{
    // False means the method must not be called, and the error is logged by then. True with a null
    // argument still leads to the call.
    const TypeRecord* type = data.type;
    argument = nullptr;
    if (type == &NativeType::Collision || type == &NativeType::Collision2D)
    {
        const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
        // With no converter installed the script still gets the message, with null in place of the
        // collision.
        auto convert = type == &NativeType::Collision ? hooks.collisionToScripting : hooks.collision2DToScripting;
        argument = convert != nullptr ? convert(data.Get<const void*>()) : nullptr;
        return true;
    }
    if (type == &NativeType::VurdelObject)
    {
        // These messages carry the managed object itself in the reserved field, so its class is
        // compared with the parameter's before the call.
        argument = reinterpret_cast<ScriptingObjectPtr>(data.reserved);
        if (argument == nullptr || ScriptingMethodGetParamCount(method) == 0)
            return true;
        ScriptingClassPtr expected = ScriptingClassFromType(ScriptingMethodGetParam(method, 0));
        ScriptingClassPtr actual = ScriptingObjectGetClass(argument);
        if (ScriptingClassIsSubclassOf(actual, expected))
            return true;
        LogMessageError(Format("%s couldn't be called because the expected parameter %s doesn't match %s.", ScriptingMethodGetName(method),
                               ScriptingClassGetName(expected), ScriptingClassGetName(actual)),
                        behaviourID);
        return false;
    }
    // Any remaining type is taken as a pointer to a native object and reaches the script as its
    // managed wrapper. A message type with other data needs its own branch before this line.
    argument = GetOrCreateScriptingWrapper(const_cast<Object*>(static_cast<const Object*>(data.Get<const void*>())));
    return true;
}
}

// Tests only for an instance and a method. HandleScriptMessage can still drop the message, for a
// disabled behaviour or a state machine one.
bool CanHandleScriptMessage(Object* receiver, int messageID, MessageData&)
{
    const VurdelBehaviour& behaviour = static_cast<const VurdelBehaviour&>(*receiver);
    const VurdelScriptCache* cache = behaviour.GetScriptCache();
    if (cache == nullptr || behaviour.GetInstance() == nullptr)
        return false;
    const ScriptCacheMethod* slot = cache->GetMessageSlot(messageID);
    return slot != nullptr && slot->method != nullptr;
}

void HandleScriptMessage(Object* receiver, int messageID, MessageData& data)
{
    VurdelBehaviour& behaviour = static_cast<VurdelBehaviour&>(*receiver);
    const VurdelScriptCache* cache = behaviour.GetScriptCache();
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (cache == nullptr || instance == nullptr || cache->isStateMachineBehaviour != 0)
        return;
    const ScriptCacheMethod* slot = cache->GetMessageSlot(messageID);
    if (slot == nullptr || slot->method == nullptr)
        return;
    const MessageIdentifier* message = GetMessageByIndex(messageID);
    // A disabled behaviour misses only the messages that carry this option; the others still reach
    // it.
    if (!behaviour.GetEnabled() && message != nullptr && message->HasOption(kMessageOnlyEnabledScripts))
        return;

    // Taken by value, like the ID, so that the steps after the call do not depend on the cache.
    const ScriptCacheMethod method = *slot;
    const InstanceID id = behaviour.GetInstanceID();
    ScriptMethodCall call;
    call.InitWithTarget(instance, method.method);
    call.m_ContextInstanceID = id;
    const TypeRecord* type = data.type;
    if (type == &NativeType::Int)
    {
        call.AddInt(data.Get<int32_t>());
    }
    else if (type == &NativeType::Float)
    {
        call.AddFloat(data.Get<float>());
    }
    else if (type == &NativeType::Bool)
    {
        // The message stores its bool as an int32, and any nonzero value becomes true.
        call.AddBool(data.Get<int32_t>() != 0);
    }
    else if (type != nullptr)
    {
        ScriptingObjectPtr argument = nullptr;
        if (!MessageArgument(data, method.method, id, argument))
            return;
        call.AddObject(argument);
    }
    // A method without the parameter takes the call as well: the runtime
    // reads no more arguments than the method declares.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    // The script may have destroyed the behaviour during the call, so the binding is tested before
    // the reference is used again.
    if (result != nullptr && exception == nullptr && VurdelBehaviour::IsBound(instance, &behaviour))
        StartCoroutineFromEnumerator(behaviour, method.method, method.flag, result);
}

ScriptingObjectPtr CallMethodWithArgument(VurdelBehaviour& behaviour, ScriptCacheMethod method, ScriptingObjectPtr argument,
                                          ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr || method.method == nullptr)
        return nullptr;
    const int32_t parameters = ScriptingMethodGetParamCount(method.method);
    ScriptMethodCall call;
    call.InitWithTarget(instance, method.method);
    call.m_ContextInstanceID = behaviour.GetInstanceID();
    // Logging is off because the exception goes back to the caller; InvokeMethodOrCoroutine logs
    // it from there.
    call.m_LogException = 0;
    // A method without parameters is called even when an argument was given, and the argument is
    // dropped.
    if (parameters == 0)
        return call.Invoke(exception);
    const char* methodName = ScriptingMethodGetName(method.method);
    // One argument can fill one parameter only. Without an argument, a method of one parameter is
    // refused with "no parameters" and "requires 1"; with one, a method of three is refused with
    // "1 parameter" and "requires 3". The exception stays null, so to the caller a refusal looks
    // like a method that returned null.
    if (argument == nullptr || parameters >= 2)
    {
        const char* given = argument == nullptr ? "no parameters" : "1 parameter";
        LogMessageError(Format("Failed to call function %s of class %s\nCalling function %s with %s but the function requires %d.", methodName,
                               behaviour.GetScriptClassName(), methodName, given, parameters),
                        behaviour.GetInstanceID());
        return nullptr;
    }
    if (AddArgumentForParameter(call, ScriptingMethodGetParam(method.method, 0), argument))
        return call.Invoke(exception);

    // The scripting API converts what native code cannot, by reflection.
    ScriptMethodCall member;
    // The first call object is given up with no argument added. The managed helper gets the
    // instance, the method's name and the argument in its original form.
    member.InitStatic(GetCoreModuleScriptingClasses().setupCoroutine_InvokeMember);
    member.m_ContextInstanceID = behaviour.GetInstanceID();
    member.m_LogException = 0;
    member.AddObject(instance);
    member.AddString(methodName);
    member.AddObject(argument);
    return member.Invoke(exception);
}

Coroutine* InvokeMethodOrCoroutine(VurdelBehaviour& behaviour, ScriptCacheMethod method, ScriptingObjectPtr argument)
{
    // Both are read before the call, because the behaviour may be gone when it returns.
    ScriptingObjectPtr instance = behaviour.GetInstance();
    const InstanceID id = behaviour.GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallMethodWithArgument(behaviour, method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, id, nullptr);
        return nullptr;
    }
    // A null result covers refusals as well as methods that return nothing, and neither starts a
    // coroutine.
    if (result == nullptr || !VurdelBehaviour::IsBound(instance, &behaviour))
        return nullptr;
    // The flag travels with the method from its lookup; FindMethodCached sets it to 1 for a
    // virtual method.
    return StartCoroutineFromEnumerator(behaviour, method.method, method.flag, result);
}

bool SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    // Checked once, at the start: a handler that deactivates the game object does not keep the
    // remaining behaviours from being called.
    if (!gameObject.IsActive())
        return false;
    // This logs a warning and the send carries on.
    if ((GetExecutionRestrictions() & kRestrictSendMessage) != 0)
        LogMessageWithLocation("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", 0, "", 0, kLogModeWarning,
                               gameObject.GetInstanceID());
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    const uint32_t scriptTypeIndex = NativeType::VurdelBehaviour.runtimeTypeIndex;
    bool found = false;
    // The count is read anew on each pass, as handlers may add or remove components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (static_cast<uint32_t>(gameObject.GetComponentTypeIndexAtIndex(i)) != scriptTypeIndex)
            continue;
        VurdelBehaviour& behaviour = static_cast<VurdelBehaviour&>(*gameObject.GetComponentAtIndex(i));
        if (behaviour.GetInstance() == nullptr)
            continue;
        const ScriptCacheMethod method = FindMethodCached(behaviour.GetScriptClass(), name);
        if (method.method == nullptr)
            continue;
        // The result is ignored. Having the method is what counts as found, so a refused argument
        // or a script exception still gives true.
        InvokeMethodOrCoroutine(behaviour, method, argument);
        found = true;
        // The saved ID is resolved and compared with the bare address, so nothing is read from a
        // game object that was destroyed. The answer is true because a method was found just
        // before.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return true;
    }
    return found;
}

// Goes depth first: the game object's own behaviours come before its children, and each child's
// subtree is finished before the next child starts.
bool BroadcastMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool found = SendMessageToGameObject(gameObject, name, argument);
    // The transform may be reached only if the handlers left the game object alive.
    if (Object::IDToPointer(gameObjectID) != &gameObject)
        return found;
    const Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return found;
    // The children as they are now: receivers may change the hierarchy.
    dynamic_array<InstanceID> children(kMemTempAlloc);
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (const GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            children.push_back(child->GetInstanceID());
    }
    // IDs are resolved one at a time, so a child destroyed by an earlier receiver is skipped,
    // while one moved to another parent still gets the message. Children added after the list was
    // taken are not in it.
    for (InstanceID childID : children)
    {
        Object* child = Object::IDToPointer(childID);
        // The compound assignment makes the call even when found is already true, so a hit does
        // not end the broadcast.
        if (child != nullptr && child->IsDerivedFrom(&NativeType::GameObject))
            found |= BroadcastMessageToGameObject(static_cast<GameObject&>(*child), name, argument);
    }
    return found;
}

bool SendMessageUpwardsFromGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    bool found = false;
    InstanceID currentID = gameObject.GetInstanceID();
    while (currentID != kInstanceIDNone)
    {
        // Each step starts again from an ID, so no pointer to a game object is carried from one
        // level to the next.
        Object* object = Object::IDToPointer(currentID);
        if (object == nullptr || !object->IsDerivedFrom(&NativeType::GameObject))
            break;
        GameObject& current = static_cast<GameObject&>(*object);
        // An inactive game object answers false here, but the walk goes on to its parent.
        found |= SendMessageToGameObject(current, name, argument);
        if (Object::IDToPointer(currentID) != &current)
            break;
        // The parent is read after the handlers have run, so a reparenting done by one of them
        // decides where the walk goes next.
        const Transform* transform = current.QueryComponent<Transform>();
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        const GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        // For Hand under Arm under Body the order is Hand, Arm, Body; Body has no parent, and the
        // none ID ends the loop.
        currentID = parentObject != nullptr ? parentObject->GetInstanceID() : kInstanceIDNone;
    }
    return found;
}
