/*
 * Turns tables of names and indices into calls on static script methods when a scene activates. An
 * order list holds indices into the method table; a method entry leads to its class entry, and
 * that to an assembly and a namespace name, from which the script class and method are looked up
 * at run time. The class registration at the end subscribes a scene-activation callback, which
 * finds the manager through its slot and starts the "before" phase.
 */
#include "Runtime/SceneManager/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/SceneManager/SceneLoadModes.h"

namespace
{
// The subscription belongs to the class registration, not to a manager object, so the callback can
// fire while no manager exists and has to look one up each time.
void RegisterSceneActivationCallback() { GlobalCallbacks::Get().sceneActivation.Register(&RunInitializeOnLoadMethodsForScene); }
void UnregisterSceneActivationCallback() { GlobalCallbacks::Get().sceneActivation.Unregister(&RunInitializeOnLoadMethodsForScene); }

template <class T>
bool IsValidIndex(const dynamic_array<T>& array, int32_t index)
{
    // An empty array accepts no index, and a negative one is turned down before the cast to
    // unsigned.
    return index >= 0 && static_cast<size_t>(index) < array.size();
}
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemoryLabel label)
    : GlobalGameManager(label), m_AssemblyNames(label), m_NamespaceNames(label), m_ClassInfos(label), m_ClassMethodInfos(label),
      m_BeforeKestuMethodExecutionOrders(label), m_AfterKestuMethodExecutionOrders(label), m_BeforeMethodExecutionOrders(label),
      m_AfterMethodExecutionOrders(label)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

void RuntimeInitializeOnLoadManager::ExecuteMethods(bool before)
{
    ExecuteMethodList(before ? m_BeforeKestuMethodExecutionOrders : m_AfterKestuMethodExecutionOrders);
    ExecuteMethodList(before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders);
}

void RuntimeInitializeOnLoadManager::ExecuteMethodList(const dynamic_array<int32_t>& order)
{
    const dynamic_array<int32_t> indices(order);
    for (int32_t methodIndex : indices)
    {
        // Indices come from data: one that names nothing is skipped like a missing method.
        if (!IsValidIndex(m_ClassMethodInfos, methodIndex))
            continue;
        // These references point into the manager's own arrays, which the script method may
        // change. They are last read in the method lookup, before the call. Example: an entry of 2
        // reads m_ClassMethodInfos[2]; if its class index is 1, m_ClassInfos[1] supplies the
        // names.
        const RuntimeInitializeMethodInfo& method = m_ClassMethodInfos[methodIndex];
        if (!IsValidIndex(m_ClassInfos, method.m_ClassIndex))
            continue;
        const RuntimeInitializeClassInfo& info = m_ClassInfos[method.m_ClassIndex];
        if (!IsValidIndex(m_AssemblyNames, info.m_AssemblyNameIndex) || !IsValidIndex(m_NamespaceNames, info.m_NamespaceIndex))
            continue;
        ScriptingClassPtr klass = GetScriptingClass(m_AssemblyNames[info.m_AssemblyNameIndex].c_str(),
                                                    m_NamespaceNames[info.m_NamespaceIndex].c_str(), info.m_ClassName.c_str());
        if (klass == nullptr)
            continue;
        ScriptingMethodPtr scriptMethod = ScriptingFindMethod(klass, method.m_MethodName.c_str(), -1);
        if (scriptMethod == nullptr)
            continue;
        ScriptMethodCall call;
        call.InitStatic(scriptMethod);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
    }
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetGameManager(kManagerSlotRuntimeInitializeOnLoadManager));
}

void RunInitializeOnLoadMethodsForScene(RuntimeScene*, AwakeAfterLoadQueue&, int32_t loadMode)
{
    // Ordinary single and additive loads leave here, so their activation runs no marked methods.
    if (loadMode != kLoadSceneFirst && loadMode != kLoadSceneRunsInitializeOnLoad)
        return;
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr();
    if (manager == nullptr)
        return;
    manager->ExecuteMethods(true);
}

KESTU_IMPLEMENT_TRANSFER(RuntimeInitializeOnLoadManager)
KESTU_REGISTER_NATIVE_CLASS(RuntimeInitializeOnLoadManager,
                            {.postInitCallback = &RegisterSceneActivationCallback, .cleanupCallback = &UnregisterSceneActivationCallback});
