/*
 * Finds script assets by walking the scripting manager's list, and picks the script classes out of
 * an image. Both searches, by class and by name, hand a predicate to FindListedScript, which
 * resolves each listed ID through ResolveScriptAsset and stops at the first match, so list order
 * decides between duplicates. CollectScriptClasses stands apart and works on classes alone.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Scripting/Behaviours/ScriptLookup.h"

#include <cstring>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
template <class Matches>
VurdelScript* FindListedScript(Matches matches)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // An entry that does not resolve to a script is passed over and does not end the search.
    for (size_t i = 0; i < manager->m_Scripts.size(); ++i)
    {
        VurdelScript* script = ResolveScriptAsset(manager->m_Scripts[i]);
        if (script != nullptr && matches(*script))
            return script;
    }
    return nullptr;
}
}

VurdelScript* ResolveScriptAsset(InstanceID script)
{
    if (script == kInstanceIDNone)
        return nullptr;
    Object* object = DereferenceInstanceID(script, !CurrentThreadIsMainThread());
    return CheckedObjectCast<VurdelScript>(object);
}

VurdelScript* FindScriptOfClass(ScriptingClassPtr klass)
{
    // Without this test a null class would match the first script whose own class is null.
    if (klass == nullptr)
        return nullptr;
    return FindListedScript([klass](const VurdelScript& script) { return script.GetScriptClass() == klass; });
}

VurdelScript* FindScriptByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* dot = std::strrchr(name, '.');
    // A plain name is compared with the class name alone, so "Door" finds the first Door of
    // whatever namespace.
    if (dot == nullptr)
        return FindListedScript([name](const VurdelScript& script) { return script.m_ClassName == name; });
    // "Game.Ui.Door" splits into "Game.Ui" and "Door". The view points into the caller's string,
    // which outlives the search.
    const std::string_view namespaze(name, static_cast<size_t>(dot - name));
    const char* className = dot + 1;
    return FindListedScript([namespaze, className](const VurdelScript& script) {
        return script.m_Namespace == namespaze && script.m_ClassName == className;
    });
}

void CollectScriptClasses(ScriptingImagePtr image, ScriptingClassPtr behaviourBase, ScriptingClassPtr scriptableObjectBase,
                          dynamic_array<ScriptingClassPtr>& scriptClasses)
{
    dynamic_array<ScriptingClassPtr> classes(kMemTempAlloc);
    ScriptingImageGetClasses(image, classes);
    for (ScriptingClassPtr klass : classes)
    {
        if (klass == behaviourBase || klass == scriptableObjectBase)
            continue;
        // A null base is left out of the test, and a class is appended at most once whichever base
        // it derives from.
        const bool derives = (behaviourBase != nullptr && ScriptingClassHasParent(klass, behaviourBase)) ||
                             (scriptableObjectBase != nullptr && ScriptingClassHasParent(klass, scriptableObjectBase));
        if (derives)
            scriptClasses.push_back(klass);
    }
}
