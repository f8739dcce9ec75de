/*
 * Binds a script asset to the shared method cache of the class that its assembly, namespace and
 * class name resolve to. An object read from a file gets its cache in AwakeAfterLoadThreaded,
 * another one in AwakeAfterLoad, and MainThreadCleanup gives the reference back. The class and
 * type queries go through m_ScriptCache and cope with null. CreateVurdelScriptForClass works the
 * other way round: it derives the names from a class, then wakes the asset so that the lookup runs
 * on them.
 */
#include "Runtime/Scripting/Behaviours/VurdelScript.h"

#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
// Bit 1 of an awake mode: the object was read from a file.
constexpr int kAwakeModeReadFromFile = 2;
}

VurdelScript::VurdelScript(MemoryLabel label)
    : TextAsset(label), m_ExecutionOrder(0), m_ClassName(kMemString), m_Namespace(kMemString), m_AssemblyName(kMemString),
      m_IsEditorScript(false), m_ScriptCache(nullptr)
{
}

VurdelScript::~VurdelScript() = default;

void VurdelScript::MainThreadCleanup()
{
    ReleaseCache();
    TextAsset::MainThreadCleanup();
}

void VurdelScript::AwakeAfterLoad(int mode)
{
    TextAsset::AwakeAfterLoad(mode);
    if ((mode & kAwakeModeReadFromFile) == 0)
        RebuildCache();
}

void VurdelScript::AwakeAfterLoadThreaded()
{
    RebuildCache();
}

void VurdelScript::RebuildCache()
{
    ScriptingClassPtr klass = FindScriptingClassSilent(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    VurdelScriptCache* previous = m_ScriptCache;
    // The new reference is taken before the old one is dropped. If both are the same cache, its
    // count goes from 2 to 3 and back to 2; releasing first could free a cache that is about to be
    // needed again. A null klass still yields a cache, of type kScriptTypeNoClass.
    m_ScriptCache = AcquireScriptCache(klass, GetInstanceID(), m_ExecutionOrder, m_IsEditorScript);
    ReleaseScriptCache(previous);
}

void VurdelScript::ReleaseCache()
{
    VurdelScriptCache* previous = m_ScriptCache;
    // Cleared before the release, so the member does not point at a freed cache and a second call
    // does nothing.
    m_ScriptCache = nullptr;
    ReleaseScriptCache(previous);
}

ScriptingClassPtr VurdelScript::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t VurdelScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

core::string VurdelScript::GetFullClassName() const
{
    core::string name(kMemTempAlloc);
    if (!m_Namespace.empty())
    {
        name += m_Namespace;
        name += ".";
    }
    name += m_ClassName;
    return name;
}

core::string GetNestedScriptClassPath(ScriptingClassPtr klass)
{
    core::string path(ScriptingClassGetName(klass), kMemString);
    // Walks outwards and puts each enclosing name in front: Inner becomes Middle/Inner, then
    // Outer/Middle/Inner.
    for (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(klass); outer != nullptr; outer = ScriptingClassGetDeclaringType(outer))
    {
        core::string joined(ScriptingClassGetName(outer), kMemString);
        joined += "/";
        joined += path;
        path = joined;
    }
    return path;
}

VurdelScript* CreateVurdelScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    VurdelScript* script = static_cast<VurdelScript*>(Object::CreateFromType(&NativeType::VurdelScript, kInstanceIDNone, kMemBaseObject));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    const core::string path = GetNestedScriptClassPath(klass);
    ScriptingClassPtr outermost = klass;
    // The namespace is taken from the outermost class because .NET metadata keeps none on a nested
    // type.
    while (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(outermost))
        outermost = outer;
    script->SetName(path.c_str());
    script->m_ClassName = path;
    script->m_Namespace = ScriptingClassGetNamespace(outermost);
    script->m_AssemblyName = ScriptingClassGetAssemblyName(klass);
    script->m_IsEditorScript = false;
    script->m_PropertiesHash = Hash128();
    if (ScriptingManager* manager = GetScriptingManagerPtr())
    {
        manager->m_Scripts.push_back(script->GetInstanceID());
        SortScriptSet(manager->m_Scripts);
    }
    // Has to come after the names are set, because RebuildCache looks the class up by them.
    script->AwakeAfterLoad(kAwakeCreated);
    return script;
}

KESTU_IMPLEMENT_TRANSFER(VurdelScript)
KESTU_REGISTER_NATIVE_CLASS(VurdelScript, KESTU_SKIP_REFERENCE_MARKING);
