#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct Coroutine;
struct ScriptCacheMethod;
struct VurdelScriptCache;
class VurdelBehaviour;

using VurdelBehaviourList = List<VurdelBehaviour>;
using VurdelBehaviourListNode = ListNode<VurdelBehaviour>;
using CoroutineList = List<Coroutine>;

// The native component of one script instance: it holds the managed object
// of the script class through its Object counterpart handle, takes its
// methods from the class's shared method cache and drives the script's life
// cycle: Awake, OnEnable, Start, the per-frame methods, OnDisable and
// OnDestroy, the update managers and the module lists it joins according to
// the methods the script has, and its coroutines. It also carries every
// ScriptableObject instance, which has no game object and never joins the
// update managers.
//
// Main thread, except reading its data (and so assigning its script and
// building its managed instance), which may run on the loading thread.
// After every call into script code the managed object is checked again: a
// script may destroy its own object, after which `this` must not be touched.
class VurdelBehaviour : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(VurdelBehaviour, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit VurdelBehaviour(MemoryLabel label);
    ~VurdelBehaviour() override;

    // ---- Object and component operations

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void ResetFromContext() override;
    bool IsScriptBacked() const override { return true; }
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool ClassQuerySlot16() const override { return true; }
    // The fast-check messages the script handles.
    uint32_t GetHandledMessageMask() const override;
    // OnDisable and OnDestroy before destruction.
    void WillBeDestroyed() override;
    // Stops the coroutines, then leaves the managers.
    void Deactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // A started behaviour whose per-frame method takes the runtime's short
    // call, on an active game object: the instance, the method and the id.
    bool GetDirectCall(BehaviourOperation operation, BehaviourDirectCall& call) const override;
    // A new or released instance is a direct-call change.
    void SetCachedScriptingObject(ScriptingObjectPtr object) override;

    // ---- The managed instance and the cache

    // The script instance, or null.
    ScriptingObjectPtr GetInstance() const { return GetScriptingObjectHandle().Resolve(); }
    // The managed object is still bound to the native object. Static: after a
    // call into script code the behaviour may be gone, and no member of it
    // may be used before this says it is not.
    static bool IsBound(ScriptingObjectPtr instance, const VurdelBehaviour* behaviour)
    {
        return instance != nullptr && ScriptingObjectGetCachedPtr(instance) == static_cast<const void*>(behaviour);
    }
    VurdelScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClassPtr GetScriptClass() const;
    // The cache's script type code; -1 without cache.
    int32_t GetScriptType() const;
    bool IsStateMachineBehaviour() const;
    int32_t GetExecutionOrder() const;
    // The method in a cache slot, null when empty or without instance.
    ScriptingMethodPtr GetMethod(int slot) const;

    // ---- Script assignment (ScriptAssignment.cpp)

    InstanceID GetScriptReference() const { return m_Script; }
    // A reference a file names, stored before the data is read.
    void SetScriptReference(InstanceID script) { m_Script = script; }
    VurdelScript* GetScriptAsset() const;
    void SetScript(InstanceID script, ScriptingObjectPtr existingInstance = nullptr);
    bool IsScriptAssignable(InstanceID script) const;
    void SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance = nullptr);
    void SetScriptByClass(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance = nullptr);
    // A clone takes its source's script: its asset when that resolves, else its class.
    void CopyScriptFrom(const VurdelBehaviour& source);
    void RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance, VurdelScript* script);
    void ReleaseInstance();
    void CheckMissingScript() const;
    // "Namespace.Class" of the script asset, else of the cache's class; empty without either.
    core::string GetScriptFullClassName() const;
    const char* GetScriptClassName() const;

    // ---- The life cycle

    // One call without arguments on the instance; false when it threw (the
    // exception is logged with this behaviour as context).
    bool CallMethod(ScriptingMethodPtr method);
    // The first method of the name in the class chain; false when none.
    bool CallMethodByName(const char* name);
    void CallAwake();
    // Main, then Start, each of which may be a coroutine; once.
    void RunStart();
    // 0 Update, 1 LateUpdate, 2 FixedUpdate: the per-frame path.
    void CallUpdateMethod(int slot);
    // Before assets are unloaded and before the runtime stops; false when
    // the script destroyed its own object.
    bool WillUnloadScriptableObject();

    // ---- Module lists (BehaviourModules.cpp)

    // The render manager's render-object pass.
    void CallOnRenderObject();
    // The camera's image-effect pass.
    static void RenderImageFilter(Object* owner, Object* source, Object* destination);
    // An enabled behaviour's OnRenderImage joins the camera of its game
    // object again (in place when it is there already); the camera calls it
    // when it awakes after the behaviour was enabled.
    void RegisterImageFilter();
    // The GUI module's pass; its answer, false without OnGUI.
    bool DoGUI(int layoutMode, int skinMode, int displayIndex);
    void* GetAudioFilterDSP() const;
    void* GetOrCreateAudioFilterDSP();
    void SetAudioFilterBypass(bool bypass);

    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    uint32_t GetGUITargetDisplays() const { return m_GUITargetDisplays; }
    // The GUI module's state of this behaviour, null before its first OnGUI.
    void* GetGUIModuleState() const { return m_GUIState; }
    // In one of the three update managers.
    bool IsInUpdateManagers() const { return m_UpdateNode.IsInList() || m_FixedUpdateNode.IsInList() || m_LateUpdateNode.IsInList(); }
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_DidStart != 0; }
    bool IsDestroying() const { return m_IsDestroying != 0; }

    // ---- Coroutines (Coroutine.cpp)

    CoroutineList& GetActiveCoroutines() { return m_ActiveCoroutines; }

    // The delayed start.
    static int32_t DelayedStart(Object* behaviour, void* userData);

private:
    void LeaveLists();
    void UnregisterImageFilter();
    void JoinGUIList();
    // Unlinks every coroutine record and clears its owner: the object goes,
    // and continuations still queued only release.
    void DetachCoroutines();
    template <class TransferFunction>
    void TransferScriptFields(TransferFunction& transfer);

    // What the per-frame path reads comes first, right after the Behaviour
    // part, so that the call touches as few cache lines as it can; the update
    // pass reads the behaviour from its array, not through the node.
    const ScriptCacheMethod* m_Methods;  // the cache's slot array, so a slot is one indexed load
    VurdelScriptCache* m_ScriptCache;
    uint8_t m_DidAwake;  // set before Awake is called
    uint8_t m_DidStart;  // set before the start methods are called
    uint8_t m_UseGUILayout;
    uint8_t m_IsDestroying;  // the destruction callbacks are running
    uint32_t m_GUITargetDisplays;
    BehaviourListNode m_UpdateNode;
    InstanceID m_Script;  // the script asset; 0 for none
    core::string m_Name;  // the object's own name without a game object (ScriptableObjects)
    CoroutineList m_ActiveCoroutines;  // newest first
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    VurdelBehaviourListNode m_GUINode;
    VurdelBehaviourListNode m_RenderObjectNode;
    void* m_GUIState;  // the GUI module's layout state, made on first use
    uint64_t m_AudioFilterDSP;  // the audio module's filter unit, made on demand
};

template <class TransferFunction>
void VurdelBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<VurdelScript> script(m_Script);
    transfer.Transfer(script, "m_Script");
    core::string name(m_Name.c_str(), kMemString);
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
    {
        m_Name = name;
        SetScript(script.GetInstanceID());
    }
    else if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        if (transfer.IsWritingBack())
            SetScript(script.GetInstanceID());
    }
    if (GetInstance() != nullptr)
        TransferScriptFields(transfer);
}
