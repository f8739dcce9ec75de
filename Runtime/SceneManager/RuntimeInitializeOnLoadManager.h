#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraits.h"

class AwakeAfterLoadQueue;
class RuntimeScene;

// A script class that owns methods marked to run when a scene loads.
struct RuntimeInitializeClassInfo
{
    DECLARE_SERIALIZE(ClassInfo)
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    core::string m_ClassName;
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsKestuClass = false;
};

// One marked method.
struct RuntimeInitializeMethodInfo
{
    DECLARE_SERIALIZE(ClassMethodInfo)
    int32_t m_ClassIndex = 0;
    core::string m_MethodName;
    int32_t m_OrderNumber = 0;
};

// The script methods the build marked to run when the first scene loads
// (manager slot 18): engine methods, then the game's, before the scene's
// objects awake and after the scene is loaded. Main thread.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit RuntimeInitializeOnLoadManager(MemoryLabel label);
    ~RuntimeInitializeOnLoadManager() override;

    // One phase: before the first scene's objects awake (before = true) or
    // after the scene has loaded; engine methods first, then the game's,
    // each in list order whatever their order numbers.
    void ExecuteMethods(bool before);
    // Calls each listed method as a static method without arguments; a class
    // or method the loaded scripts lack is skipped silently, an exception is
    // logged and the next method runs. The list is copied first, so a method
    // that changes the manager does not change the run.
    void ExecuteMethodList(const dynamic_array<int32_t>& order);

    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<core::string> m_NamespaceNames;
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos;
    dynamic_array<RuntimeInitializeMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeKestuMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterKestuMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;
};

// Null while slot 18 is empty.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();

// The scene-activation callback: for load modes 2 and 4 the "before" lists
// of the manager in slot 18, engine methods first.
void RunInitializeOnLoadMethodsForScene(RuntimeScene* scene, AwakeAfterLoadQueue& objects, int32_t loadMode);

template <class TransferFunction>
void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsKestuClass, "m_IsKestuClass");
    transfer.Align();
}

template <class TransferFunction>
void RuntimeInitializeMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Align();
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeKestuMethodExecutionOrders, "m_BeforeKestuMethodExecutionOrders");
    transfer.Align();
    transfer.Transfer(m_AfterKestuMethodExecutionOrders, "m_AfterKestuMethodExecutionOrders");
    transfer.Align();
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Align();
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}
