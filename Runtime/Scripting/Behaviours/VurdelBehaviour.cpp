/*
 * Runs the life of one script instance by calling the methods found in its class's slot table.
 * AwakeAfterLoad sends an enabled component on an active game object through the base class to
 * AddToManager, which joins the lists and runs Awake and OnEnable; other objects are awakened in
 * AwakeAfterLoad itself. The managers then reach CallUpdateMethod, which runs the start methods
 * once before the first per-frame call. RemoveFromManager, WillBeDestroyed and MainThreadCleanup
 * undo this in steps. The awake and start flags are set before the script is called, so a nested
 * call finds the step already taken.
 */
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"


#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Scripting/Behaviours/BehaviourClassSetUp.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptFieldTransferHooks.h"
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
// Null until hooks are set, and script fields are then left out of every transfer. Only the
// pointer is kept, so the table must live as long as it is set here.
const ScriptFieldTransferHooks* s_FieldTransferHooks = nullptr;

// Awake mode bit: the animation system has just applied animated values.
constexpr int kAwakeModeAnimationApplied = 16;

constexpr const char* kDestroyImmediateWhileDestroying =
    "DestroyImmediate should not be called on the same game object when destroying a VurdelBehaviour";

int SlotOf(BehaviourOperation operation)
{
    switch (operation)
    {
    case BehaviourOperation::kFixedUpdate:
        return kScriptCacheFixedUpdate;
    case BehaviourOperation::kLateUpdate:
        return kScriptCacheLateUpdate;
    case BehaviourOperation::kUpdate:
        // Leaves the switch for the common return, so a value outside the three cases also gives
        // the Update slot.
        break;
    }
    return kScriptCacheUpdate;
}

// The per-frame call of a started behaviour, as CallUpdateMethod makes it
// once every check has passed.
void CallPerFrameMethod(void* instance, const void* method, int32_t id)
{
    // `id` arrives as a plain value from the call record, so an exception can be logged without
    // reading the behaviour, which the method may just have destroyed.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingMethodInvokeDirect(static_cast<ScriptingMethodPtr>(method), instance, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, id, nullptr);
}
}

VurdelBehaviour::VurdelBehaviour(MemoryLabel label)
    : Behaviour(label), m_Methods(nullptr), m_ScriptCache(nullptr), m_DidAwake(0), m_DidStart(0), m_UseGUILayout(1), m_IsDestroying(0),
      m_GUITargetDisplays(kDefaultGUITargetDisplays), m_UpdateNode(this), m_Script(kInstanceIDNone), m_Name(label), m_FixedUpdateNode(this),
      m_LateUpdateNode(this), m_GUINode(this), m_RenderObjectNode(this), m_GUIState(nullptr), m_AudioFilterDSP(0)
{
}

VurdelBehaviour::~VurdelBehaviour()
{
    if (m_GUIState != nullptr && GetBehaviourModuleHooks().deleteGUIState != nullptr)
        GetBehaviourModuleHooks().deleteGUIState(m_GUIState);
    m_GUIState = nullptr;
    // Harmless after MainThreadCleanup has done the same: the list is empty then and the loop ends
    // at once.
    DetachCoroutines();
}

void VurdelBehaviour::MainThreadCleanup()
{
    LeaveLists();
    DetachCoroutines();
    if (m_AudioFilterDSP != 0 && GetBehaviourModuleHooks().releaseAudioFilterDSP != nullptr)
        GetBehaviourModuleHooks().releaseAudioFilterDSP(m_AudioFilterDSP);
    m_AudioFilterDSP = 0;
    m_Methods = nullptr;
    // Both members are cleared before the release because m_Methods points into the cache's slot
    // array: nothing that runs during the release can reach the table through this object. The
    // change is noted first as well, since direct calls handed out earlier hold a method of this
    // cache.
    VurdelScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    BehaviourDirectCalls::NoteChange();
    ReleaseScriptCache(cache);
    Behaviour::MainThreadCleanup();
}

void VurdelBehaviour::DetachCoroutines()
{
    // Unlinking the front node brings the next one forward, which is what ends the loop. The
    // records are not deleted here; they only lose their owner.
    while (ListNode<Coroutine>* node = m_ActiveCoroutines.front())
    {
        node->GetData()->behaviour = nullptr;
        node->RemoveFromList();
    }
}

void VurdelBehaviour::LeaveLists()
{
    // Runs from both RemoveFromManager and MainThreadCleanup, and for lists the script never
    // joined, so RemoveFromList has to accept a node that is in no list.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

ScriptingClassPtr VurdelBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t VurdelBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

bool VurdelBehaviour::IsStateMachineBehaviour() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour != 0;
}

int32_t VurdelBehaviour::GetExecutionOrder() const
{
    // The number is used by itself and announces no other data, so a relaxed load is enough.
    return m_ScriptCache != nullptr ? m_ScriptCache->executionOrder.load(std::memory_order_relaxed) : 0;
}

ScriptingMethodPtr VurdelBehaviour::GetMethod(int slot) const
{
    // The slot is not range-checked: pass one of the kScriptCache constants.
    return m_Methods != nullptr ? m_Methods[slot].method : nullptr;
}

const char* VurdelBehaviour::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : m_Name.c_str();
}

void VurdelBehaviour::SetName(const char* name)
{
    // A component shares its game object's name, and m_Name stays untouched then. Null becomes an
    // empty name only in the other branch; the game object gets the pointer as it is.
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void VurdelBehaviour::ResetFromContext()
{
    Behaviour::ResetFromContext();
    // Reset runs only outside play; the player's world always plays.
    if (!IsWorldPlaying() && GetInstance() != nullptr)
        CallMethodByName("Reset");
}

uint32_t VurdelBehaviour::GetHandledMessageMask() const
{
    if (GetInstance() == nullptr || m_ScriptCache == nullptr)
        return 0;
    uint32_t mask = 0;
    const dynamic_array<MessageIdentifier*>& messages = GetMessageRegistrationList();
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const MessageIdentifier& message = *messages[i];
        // The slot goes by the position in the registration list, the bit below by messageID; the
        // two numbers need not agree.
        const ScriptCacheMethod* slot = m_ScriptCache->GetMessageSlot(static_cast<int>(i));
        if (!message.HasOption(kMessageSendToScripts) || slot == nullptr || slot->method == nullptr)
            continue;
        // IDs wrap at 32: messages 5 and 37 both set bit 5, so a set bit alone does not tell which
        // of them is handled. A handled message without the fast-check option leaves no trace in
        // the mask.
        if (message.HasOption(kMessageFastCheck))
            mask |= 1u << (message.messageID % 32);
    }
    return mask;
}

// ---- Calls

bool VurdelBehaviour::CallMethod(ScriptingMethodPtr method)
{
    ScriptingObjectPtr instance = GetInstance();
    // False therefore also means that there was nothing to call, not only that the script threw.
    if (instance == nullptr || method == nullptr)
        return false;
    ScriptMethodCall call;
    call.InitWithTarget(instance, method);
    call.m_ContextInstanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // Only a local is read after the call, because the script may have destroyed this object.
    return exception == nullptr;
}

bool VurdelBehaviour::CallMethodByName(const char* name)
{
    ScriptingClassPtr klass = GetScriptClass();
    ScriptingMethodPtr method = FindMethodCached(klass, name).method;
    // The cached method is the first of the name; a call without arguments
    // needs the first one without parameters.
    if (method != nullptr && ScriptingMethodGetParamCount(method) != 0)
        method = ScriptingFindMethodWithFlags(klass, name, 0, kScriptingMethodLookupInstanceOnly | kScriptingMethodLookupNoParameters);
    // With Reset(int) found before Reset(), the cache yields the first and the lookup above
    // replaces it with the second; with Reset(int) alone the answer is meant to be no method at
    // all. False also covers a method that threw.
    return method != nullptr && CallMethod(method);
}

void VurdelBehaviour::CallAwake()
{
    // Taken before any script code runs: IsBound needs the managed object to tell whether `this`
    // may still be used.
    ScriptingObjectPtr instance = GetInstance();
    // Set first, so that a script which switches itself off and on inside Awake does not get a
    // second Awake from AddToManager.
    m_DidAwake = 1;
    if (ScriptingMethodPtr internalAwake = GetMethod(kScriptCacheInternalAwake))
    {
        CallMethod(internalAwake);
        if (!IsBound(instance, this))
            return;
    }
    ScriptingMethodPtr awake = GetMethod(kScriptCacheAwake);
    if (awake == nullptr)
        return;
    // An Awake that throws disables the behaviour, and AddToManager, which looks at m_Enabled
    // after this call, then skips OnEnable. A failing internal awake has no such effect; its
    // result is dropped.
    const bool succeeded = CallMethod(awake);
    if (!succeeded && IsBound(instance, this))
        SetEnabled(false);
}

void VurdelBehaviour::RunStart()
{
    if (m_DidStart != 0)
        return;
    // DelayedStart and CallUpdateMethod both lead here and whichever comes first wins. Set before
    // the calls, so a start method that causes another pass through here is not entered twice.
    m_DidStart = 1;
    // GetDirectCall refuses a behaviour that has not started, so from now on this one may qualify.
    BehaviourDirectCalls::NoteBetterment();
    ScriptingObjectPtr instance = GetInstance();
    // The table is read without a null test; DelayedStart and CallUpdateMethod make that test
    // before they call.
    if (m_Methods[kScriptCacheMainCoroutine].method != nullptr)
    {
        InvokeMethodOrCoroutine(*this, m_Methods[kScriptCacheMainCoroutine], nullptr);
        if (!IsBound(instance, this))
            return;
    }
    // No bound check follows because no member is read after this call.
    if (m_Methods[kScriptCacheStartCoroutine].method != nullptr)
        InvokeMethodOrCoroutine(*this, m_Methods[kScriptCacheStartCoroutine], nullptr);
}

int32_t VurdelBehaviour::DelayedStart(Object* object, void*)
{
    VurdelBehaviour& behaviour = static_cast<VurdelBehaviour&>(*object);
    // An update pass may have started the behaviour since the call was scheduled, or its instance
    // may have been released; in both cases nothing is left to do.
    if (behaviour.m_DidStart == 0 && behaviour.m_Methods != nullptr && behaviour.GetInstance() != nullptr)
        behaviour.RunStart();
    return 1;
}

// The per-frame path: one indexed slot load and one call.
void VurdelBehaviour::CallUpdateMethod(int slot)
{
    // A non-null method table stands for a non-null cache, which is why m_ScriptCache is read
    // without its own test. Code that sets or clears one must do the same to the other.
    if (m_Methods == nullptr || m_ScriptCache->isStateMachineBehaviour != 0)
        return;
    // A behaviour's instance is held strongly with its pointer: read in place.
    const ScriptingObjectHandle& handle = GetScriptingObjectHandle();
    ScriptingObjectPtr instance = handle.mode == kScriptingHandleStrongWithPointer ? handle.object : handle.Resolve();
    if (instance == nullptr)
        return;
    // The start methods run right before the first per-frame call, in the same pass.
    if (m_DidStart == 0)
    {
        RunStart();
        if (!IsBound(instance, this))
            return;
    }
    const ScriptCacheMethod& cached = m_Methods[slot];
    ScriptingMethodPtr method = cached.method;
    // Tested after the start methods, since these may have deactivated the game object; the
    // per-frame method is then skipped although the start has counted.
    if (method == nullptr || m_GameObject == nullptr || !m_GameObject->IsActive())
        return;
    // What a ScriptMethodCall without arguments does, without building one
    // for every behaviour of every frame.
    const InstanceID id = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    // Slots not marked for the short call take the general invoke, with null for the missing
    // arguments.
    if (cached.direct != 0)
        ScriptingMethodInvokeDirect(method, instance, &exception);
    else
        ScriptingMethodInvoke(method, instance, nullptr, &exception);
    // Uses the ID copied before the call, as the method may have destroyed this object.
    if (exception != nullptr)
        LogScriptingException(exception, id, nullptr);
}

bool VurdelBehaviour::GetDirectCall(BehaviourOperation operation, BehaviourDirectCall& call) const
{
    // Every check of CallUpdateMethod, made now; what they read is noted as
    // a change when it changes: the instance (SetCachedScriptingObject), the
    // method table and its cache (ReleaseInstance, RebuildInstance,
    // MainThreadCleanup), the game object and its active state (Component,
    // GameObject). Starting only ever turns on.
    if (m_Methods == nullptr || m_ScriptCache->isStateMachineBehaviour != 0 || m_DidStart == 0)
        return false;
    const ScriptingObjectHandle& handle = GetScriptingObjectHandle();
    // The record keeps the bare object pointer, so only a handle that holds the object strongly
    // and by pointer will do. CallUpdateMethod resolves the other kinds anew on each call.
    if (handle.mode != kScriptingHandleStrongWithPointer || handle.object == nullptr)
        return false;
    const ScriptCacheMethod& cached = m_Methods[SlotOf(operation)];
    if (cached.method == nullptr || cached.direct == 0 || m_GameObject == nullptr || !m_GameObject->IsActive())
        return false;
    call.function = &CallPerFrameMethod;
    call.target = handle.object;
    call.code = cached.method;
    call.context = GetInstanceID();
    return true;
}

void VurdelBehaviour::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    Behaviour::SetCachedScriptingObject(object);
    // Noted after the handle has changed, so a call record built in answer to it sees the new
    // object.
    BehaviourDirectCalls::NoteChange();
}

void VurdelBehaviour::Update() { CallUpdateMethod(kScriptCacheUpdate); }
void VurdelBehaviour::FixedUpdate() { CallUpdateMethod(kScriptCacheFixedUpdate); }
void VurdelBehaviour::LateUpdate() { CallUpdateMethod(kScriptCacheLateUpdate); }

// ---- Life cycle

void VurdelBehaviour::AwakeAfterLoad(int mode)
{
    if (m_GameObject != nullptr)
        m_GameObject->UpdateHandledMessages();
    ScriptingObjectPtr instance = GetInstance();
    // Without a managed instance there is no script method to call, and only the base part awakes.
    if (instance == nullptr)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    const bool stateMachine = IsStateMachineBehaviour();
    const bool gameObjectActive = m_GameObject != nullptr && m_GameObject->IsActive();
    // `mode` is a set of bits: 4 & 16 is 0 and skips this, 20 & 16 is 16 and enters it.
    if ((mode & kAwakeModeAnimationApplied) != 0 && gameObjectActive && !stateMachine)
    {
        if (ScriptingMethodPtr applied = GetMethod(kScriptCacheOnDidApplyAnimationProperties))
        {
            CallMethod(applied);
            if (!IsBound(instance, this))
                return;
        }
    }
    if (!stateMachine && m_Enabled != 0 && gameObjectActive)
    {
        // Entering the managers runs Awake and OnEnable.
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    // From here on the object is one that does not enter the managers now: a disabled component,
    // one on an inactive game object, a ScriptableObject or a state machine behaviour.
    const bool notAwake = m_DidAwake == 0;
    // The enabled case has returned above, so this is a disabled component on an active game
    // object. It gets Awake now but no OnEnable; AddToManager later finds m_DidAwake set and goes
    // straight to OnEnable.
    const bool awakeAsComponent = !stateMachine && notAwake && gameObjectActive;
    const bool awakeAsScriptableObject = notAwake && m_ScriptCache != nullptr && !stateMachine && m_ScriptCache->IsScriptableObjectType();
    // `stateMachine` already implies a cache, so the cache needs no test here. A persistent object
    // not shared between animators stays asleep; a shared one, or a copy that is not persistent,
    // awakes.
    const bool awakeAsStateMachine =
        stateMachine && notAwake && m_Enabled != 0 && (m_ScriptCache->sharedBetweenAnimators != 0 || !IsPersistent());
    if (awakeAsComponent || awakeAsScriptableObject || awakeAsStateMachine)
    {
        CallAwake();
        if (!IsBound(instance, this))
            return;
    }
    // AddToManager turns state machine behaviours away and ScriptableObjects have no game object
    // to be active on, so their OnEnable is called here.
    if (awakeAsScriptableObject || awakeAsStateMachine)
    {
        if (ScriptingMethodPtr onEnable = GetMethod(kScriptCacheOnEnable))
        {
            CallMethod(onEnable);
            if (!IsBound(instance, this))
                return;
        }
    }
    Behaviour::AwakeAfterLoad(mode);
}

void VurdelBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr || IsStateMachineBehaviour())
        return;
    const InstanceID id = GetInstanceID();
    // A script with Start but no per-frame method never reaches CallUpdateMethod, so the scheduled
    // call is what starts it. With an Update method too, the earlier of the two does.
    if (m_Methods[kScriptCacheStartCoroutine].method != nullptr || m_Methods[kScriptCacheMainCoroutine].method != nullptr)
        ScheduleDelayedCall(&VurdelBehaviour::DelayedStart, id, nullptr, nullptr, kDelayedStartMode, kDelayedStartTime);

    const int32_t order = GetExecutionOrder();
    // A manager is joined only for a method the script has, so a script with Update alone costs
    // the other two managers nothing. The lists are joined before Awake and OnEnable run; a script
    // that disables itself there is taken out again by RemoveFromManager.
    if (m_Methods[kScriptCacheUpdate].method != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (m_Methods[kScriptCacheFixedUpdate].method != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (m_Methods[kScriptCacheLateUpdate].method != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (m_Methods[kScriptCacheOnRenderObject].method != nullptr)
    {
        if (VurdelBehaviourList* renderObjects = GetBehaviourModuleHooks().renderObjects)
            renderObjects->push_back(m_RenderObjectNode);
    }
    if (m_Methods[kScriptCacheOnGUI].method != nullptr)
        JoinGUIList();

    if (m_DidAwake == 0)
    {
        CallAwake();
        // Awake may have destroyed the object, or left it disabled by its own choice or by
        // throwing; OnEnable must not follow in these cases.
        if (!IsBound(instance, this) || m_Enabled == 0)
            return;
    }
    if (ScriptingMethodPtr onEnable = m_Methods[kScriptCacheOnEnable].method)
    {
        // Asked again because Awake may have deactivated the game object.
        if (m_GameObject != nullptr && m_GameObject->IsActive())
            CallMethod(onEnable);
        if (!IsBound(instance, this) || m_Enabled == 0)
            return;
    }
    // Reached only by a behaviour that is still bound and enabled after its callbacks.
    // RemoveFromManager takes both steps back.
    RegisterImageFilter();
    SetAudioFilterBypass(false);
}

void VurdelBehaviour::RemoveFromManager()
{
    // Comes before OnDisable, so no list still holds the behaviour while its script is shutting
    // down, and before the instance test, so an object without an instance leaves too.
    LeaveLists();
    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr && GetMethod(kScriptCacheOnRenderImage) != nullptr)
        UnregisterImageFilter();
    if (IsStateMachineBehaviour() || instance == nullptr)
        return;
    // An object that never got Awake gets no OnDisable either.
    if (IsBound(instance, this) && m_DidAwake != 0)
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kScriptCacheOnDisable))
            CallMethod(onDisable);
        // The first call may have destroyed the object, so the test is repeated before the
        // internal method.
        if (IsBound(instance, this) && m_DidAwake != 0)
        {
            if (ScriptingMethodPtr onDisableInternal = GetMethod(kScriptCacheOnDisableInternal))
                CallMethod(onDisableInternal);
        }
    }
    if (IsBound(instance, this) && (GetMethod(kScriptCacheStartCoroutine) != nullptr || GetMethod(kScriptCacheMainCoroutine) != nullptr))
    {
        // AddToManager schedules a start each time it runs. Without this, disabling and enabling
        // again before the first start would leave two calls waiting, and a disabled behaviour
        // could still be started.
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelDelayedCalls(GetInstanceID(), &VurdelBehaviour::DelayedStart, nullptr, nullptr);
    }
    if (IsBound(instance, this))
        SetAudioFilterBypass(true);
}

void VurdelBehaviour::Deactivate(int mode)
{
    const InstanceID id = GetInstanceID();
    StopAllCoroutines(*this);
    // Compared by ID rather than with IsBound, which is false for a behaviour without a managed
    // instance; such a behaviour must still reach the base class below.
    if (Object::IDToPointer(id) != this)
        return;
    Behaviour::Deactivate(mode);
}

void VurdelBehaviour::WillBeDestroyed()
{
    // Entered a second time when a script destroys its own object from within the callbacks below.
    // The flag is not cleared here, so the callbacks run at most once.
    if (m_IsDestroying != 0)
    {
        LogMessageWithLocation(kDestroyImmediateWhileDestroying, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_IsDestroying = 1;
    ScriptingObjectPtr instance = GetInstance();
    // OnDestroy answers Awake: an object that never awoke is destroyed without a word to its
    // script.
    if (instance == nullptr || m_DidAwake == 0 || m_Methods == nullptr)
        return;
    // ScriptableObjects are not in the managers, so RemoveFromManager brings them no OnDisable and
    // it is called here, ahead of OnDestroy.
    if (m_ScriptCache->IsScriptableObjectType())
    {
        if (ScriptingMethodPtr onDisable = m_Methods[kScriptCacheOnDisable].method)
            CallMethod(onDisable);
        if (!IsBound(instance, this))
            return;
        if (ScriptingMethodPtr onDisableInternal = m_Methods[kScriptCacheOnDisableInternal].method)
            CallMethod(onDisableInternal);
    }
    if (!IsBound(instance, this))
        return;
    if (ScriptingMethodPtr onDestroy = m_Methods[kScriptCacheOnDestroy].method)
        CallMethod(onDestroy);
}

bool VurdelBehaviour::WillUnloadScriptableObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || m_ScriptCache == nullptr || m_Methods == nullptr)
        return true;
    const bool stateMachine = IsStateMachineBehaviour();
    // For state machine behaviours this repeats the sharing and persistence test of
    // AwakeAfterLoad, so one left asleep there as a persistent, unshared object gets no OnDisable
    // here.
    const bool disables = stateMachine ? (m_ScriptCache->sharedBetweenAnimators != 0 || !IsPersistent()) : m_ScriptCache->IsScriptableObjectType();
    // True says only that the script did not destroy the object, not that a method was called.
    if (!disables)
        return true;
    if (ScriptingMethodPtr onDisable = m_Methods[kScriptCacheOnDisable].method)
        CallMethod(onDisable);
    if (!IsBound(instance, this))
        return false;
    if (ScriptingMethodPtr onDisableInternal = m_Methods[kScriptCacheOnDisableInternal].method)
        CallMethod(onDisableInternal);
    return IsBound(instance, this);
}

// ---- Serialization

void SetScriptFieldTransferHooks(const ScriptFieldTransferHooks* hooks) { s_FieldTransferHooks = hooks; }
const ScriptFieldTransferHooks* GetScriptFieldTransferHooks() { return s_FieldTransferHooks; }

template <class TransferFunction>
void VurdelBehaviour::TransferScriptFields(TransferFunction& transfer)
{
    // Transfer calls this after m_Script and m_Name, once an instance exists: reading assigns the
    // script first, and that is what gives the fields an object to go into.
    if (s_FieldTransferHooks == nullptr)
        return;
    // The hook is picked by its type at compile time, so the table must hold exactly one entry for
    // each transfer function used. An entry may be null; that kind of transfer then skips the
    // script fields.
    if (ScriptFieldTransferHook<TransferFunction> hook = std::get<ScriptFieldTransferHook<TransferFunction>>(*s_FieldTransferHooks))
        hook(*this, transfer);
}

KESTU_IMPLEMENT_TRANSFER(VurdelBehaviour)
KESTU_REGISTER_NATIVE_CLASS(VurdelBehaviour, {.initCallback = &InitializeVurdelBehaviourClass, .cleanupCallback = &CleanupVurdelBehaviourClass});
