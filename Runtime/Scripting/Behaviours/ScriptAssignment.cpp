// How a script behaviour gets its script, its shared cache and its managed
// instance.
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/Behaviours/ScriptLookup.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
// RebuildInstance uses these texts as format strings with the class name as the argument; the text
// for a missing class has no place for it.
const char* ScriptTypeMessage(int32_t type)
{
    switch (type)
    {
        case kScriptTypeNoClass: return "The referenced script on this Behaviour is missing!";
        case kScriptTypeGeneric: return "The class named '%s' is generic. Generic VurdelBehaviours are not supported!";
        case kScriptTypeInterface: return "The class named '%s' is an interface. The script can't be an interface!";
        case kScriptTypeAbstract: return "The class named '%s' is abstract. The script class can't be abstract!";
        case kScriptTypeDoesNotExist: return "The class named '%s' does not exist!";
        case kScriptTypeNotDerived: return "The class named '%s' is not derived from VurdelBehaviour or ScriptableObject!";
        case kScriptTypeNotInitialized: return "The class named '%s' is not yet initialized!";
        default: return "";
    }
}

void LogAssignmentWarning(const core::string& message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeWarning, instanceID);
}

// A behaviour whose script reference, read from its file, names no usable
// script: the behaviour does nothing, and the run reports damaged data.
void LogMissingScriptWarning(const core::string& message, InstanceID instanceID)
{
    LogAssignmentWarning(message, instanceID);
    CountLoadedDataError();
}

void LogAssignmentError(const core::string& message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeError, instanceID);
}
}

VurdelScript* VurdelBehaviour::GetScriptAsset() const
{
    return ResolveScriptAsset(m_Script);
}

// A reference that resolves to no asset is accepted, so SetScript can keep it. On a game object,
// scriptable object scripts are refused. Without one, a behaviour that has no script yet takes
// either kind, and one whose cache is of a scriptable object type refuses just behaviour scripts.
bool VurdelBehaviour::IsScriptAssignable(InstanceID script) const
{
    const VurdelScript* asset = ResolveScriptAsset(script);
    if (asset == nullptr)
        return true;
    const int32_t type = asset->GetScriptType();
    const bool scriptableObjectScript = type == kScriptTypeScriptableObject || type == 2;
    if (m_GameObject != nullptr)
        return !scriptableObjectScript;
    if (m_Script == kInstanceIDNone)
        return true;
    if (m_ScriptCache != nullptr && m_ScriptCache->IsScriptableObjectType())
        return type != kScriptTypeBehaviour;
    return !scriptableObjectScript;
}

void VurdelBehaviour::SetScript(InstanceID script, ScriptingObjectPtr existingInstance)
{
    // A reference stored before reading, and then read again, has its
    // instance built once; without a cache it is built now.
    if (script == m_Script && m_ScriptCache != nullptr)
    {
        CheckMissingScript();
        return;
    }
    VurdelScript* asset = ResolveScriptAsset(script);
    if (IsScriptAssignable(script))
    {
        m_Script = script;
    }
    else
    {
        // A refused script leaves the behaviour with no script reference, and the null class
        // passed on below still replaces the old instance.
        if (asset != nullptr)
            asset->ReleaseCache();
        m_Script = kInstanceIDNone;
        asset = nullptr;
    }
    SetScriptClass(asset != nullptr ? asset->GetScriptClass() : nullptr, existingInstance);
}

// Swaps the instance while the behaviour is out of its manager. Both removal and construction may
// end with the behaviour destroyed, so it is looked up again by ID after each.
void VurdelBehaviour::SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance)
{
    // Copied up front, because the later checks must not read a member of a behaviour that may be
    // gone.
    const InstanceID id = GetInstanceID();
    const bool added = IsAddedToManager();
    if (added)
    {
        RemoveFromManager();
        if (id != kInstanceIDNone && Object::IDToPointer(id) != this)
            return;
    }
    // The script asset counts only when it names this class.
    VurdelScript* asset = GetScriptAsset();
    if (asset != nullptr && asset->GetScriptClass() != klass)
        asset = nullptr;
    RebuildInstance(klass, existingInstance, asset);
    // The constructor ran script code, which may have destroyed the behaviour.
    if (!added || Object::IDToPointer(id) != this)
        return;
    if (IsAddedToManager())
        AddToManager();
}

void VurdelBehaviour::SetScriptByClass(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance)
{
    // A null class changes nothing: the present instance and cache stay, and just the missing
    // script check runs.
    if (klass == nullptr)
    {
        CheckMissingScript();
        return;
    }
    if (VurdelScript* script = FindScriptOfClass(klass))
    {
        // A script asset with a usable cache goes through SetScript, so that the reference is
        // stored as well as the class.
        const VurdelScriptCache* cache = script->GetScriptCache();
        if (cache != nullptr && cache->IsScript() && cache->klass != nullptr)
        {
            SetScript(script->GetInstanceID(), existingInstance);
            return;
        }
        const char* name = ScriptingClassGetName(klass);
        // Abstract classes are tested ahead of the general failure to get their own message.
        if (cache != nullptr && cache->scriptType == kScriptTypeAbstract)
            LogAssignmentError(Format("Can not create instance of abstract class '%s'.", name), GetInstanceID());
        else if (cache == nullptr || cache->scriptType < 0)
            LogAssignmentError(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name),
                               GetInstanceID());
        else
            LogAssignmentError(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", name), GetInstanceID());
    }
    // Reached after an error too, and for a class without a script asset. The stored reference
    // keeps its former value; SetScriptClass compares the classes, so an asset of another class
    // does not supply the execution order.
    SetScriptClass(klass, existingInstance);
}

void VurdelBehaviour::CopyScriptFrom(const VurdelBehaviour& source)
{
    // Copies the reference when it resolves, else the class, which covers a source that was given
    // its class directly.
    if (source.GetScriptAsset() != nullptr)
        SetScript(source.m_Script);
    else
        SetScriptByClass(source.GetScriptClass());
}

void VurdelBehaviour::ReleaseInstance()
{
    SetCachedScriptingObject(nullptr);
    // What the game object's list answers for this entry changes with the instance.
    if (m_GameObject != nullptr)
        m_GameObject->MarkComponentListChanged();
    // This points into the cache's method table, so it is cleared before the cache is released.
    m_Methods = nullptr;
    VurdelScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    BehaviourDirectCalls::NoteChange();
    ReleaseScriptCache(cache);
}

// Releases the old instance and cache, then acquires the new cache and binds or constructs an
// instance. A script asset supplies its execution order and editor flag; a bare class gets 0 and
// false. AcquireScriptCache is relied on to return a cache for a null class as well.
void VurdelBehaviour::RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance, VurdelScript* script)
{
    ReleaseInstance();
    const InstanceID id = GetInstanceID();
    if (script != nullptr)
        m_ScriptCache = AcquireScriptCache(script->GetScriptClass(), id, script->m_ExecutionOrder, script->m_IsEditorScript);
    else
        m_ScriptCache = AcquireScriptCache(klass, id, 0, false);

    const int32_t type = m_ScriptCache->scriptType;
    // A negative type marks an unusable script. The cache is kept, but the method table stays null
    // and no instance is made; the warning appears just while the world plays.
    if (type < 0)
    {
        if (IsWorldPlaying())
        {
            core::string name = GetScriptFullClassName();
            if (name.empty())
                name = "Unknown";
            LogMissingScriptWarning(Format(ScriptTypeMessage(type), name.c_str()), id);
        }
        return;
    }
    m_Methods = m_ScriptCache->methods.data();
    BehaviourDirectCalls::NoteChange();
    if (existingInstance != nullptr)
    {
        // A given instance is bound as it is, without running a constructor.
        BindScriptingWrapper(existingInstance, this);
        if (m_GameObject != nullptr)
            m_GameObject->MarkComponentListChanged();
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr instance = CreateScriptingWrapperAndConstruct(m_ScriptCache->klass, this, &exception);
    if (m_GameObject != nullptr)
        m_GameObject->MarkComponentListChanged();
    // The instance was bound before its constructor ran, and stays bound.
    if (exception != nullptr)
        LogScriptingException(exception, id, nullptr);
    // Separate from the exception above: a constructor that throws can still leave a bound
    // instance, and this warning is for having none.
    if (instance == nullptr && IsWorldPlaying())
        LogAssignmentWarning(Format("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str()), id);
}

void VurdelBehaviour::CheckMissingScript() const
{
    // A cache with a class does not count as missing, even if its type is unusable;
    // RebuildInstance reports that case.
    if (!IsWorldPlaying() || (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr))
        return;
    const char* name = m_GameObject != nullptr ? m_GameObject->GetName() : nullptr;
    if (name == nullptr || name[0] == '\0')
        name = "<null>";
    LogMissingScriptWarning(Format("The referenced script on this Behaviour (Game Object '%s') is missing!", name), GetInstanceID());
}

// The script asset's answer comes first, then the class itself. Namespace Game and class Door give
// Game.Door, and without a namespace just Door. With neither asset nor class the name is empty,
// which RebuildInstance replaces with Unknown.
core::string VurdelBehaviour::GetScriptFullClassName() const
{
    if (const VurdelScript* script = GetScriptAsset())
        return script->GetFullClassName();
    core::string name(kMemTempAlloc);
    if (ScriptingClassPtr klass = GetScriptClass())
    {
        const char* namespaze = ScriptingClassGetNamespace(klass);
        if (namespaze != nullptr && namespaze[0] != '\0')
        {
            name += namespaze;
            name += ".";
        }
        name += ScriptingClassGetName(klass);
    }
    return name;
}

// Chooses its source as GetScriptFullClassName does, but the class fallback leaves out the
// namespace.
const char* VurdelBehaviour::GetScriptClassName() const
{
    if (const VurdelScript* script = GetScriptAsset())
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = GetScriptClass())
        return ScriptingClassGetName(klass);
    return "";
}
