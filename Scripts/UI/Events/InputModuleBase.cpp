/*
 * Implements the behaviour that input modules inherit: activation state, a lazily found input
 * source, two reusable event records and hover tracking. Each public wrapper for a virtual
 * operation finds the declared slot and calls whichever body the module's class supplies, and the
 * base bodies near the top run when a derived class does not override them. Enabling a module
 * takes the event system from its own object and asks it to refresh its module list, and disabling
 * asks for the same refresh. Hover updates keep the target and the chain of entered objects in the
 * pointer record, not in the module, so each pointer carries its own hover state.
 */
#include "Scripts/UI/Events/InputModuleBase.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventLists.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Events/PointerMath.h"

namespace KestuEngine::EventSystems
{
namespace
{
using ModuleBase = InputModuleBase_t;

// Calls the receiver's own implementation of a declared slot. The null check comes first because
// the body is chosen through the receiver. The cast is unchecked: Result and the deduced Args must
// match the registered body exactly, so passing an int where the body takes a float would call it
// through the wrong signature.
template <typename Result, typename... Args>
Result CallModuleSlot(ModuleBase* self, const VurdelMethod* declared, Args... args)
{
    return reinterpret_cast<Result (*)(ModuleBase*, Args...)>(VirtualBody(vurdel::CheckNotNull(self), declared))(self, args...);
}

// Looks a slot up by name and parameter count on the base class. Both must agree with a signature
// in the class table below; renaming an entry there means changing the matching string in its
// wrapper too.
const VurdelMethod* DeclaredOnModule(const char* name, int32_t parameterCount) { return vurdel::FindMethod(InputModuleBaseClass(), name, parameterCount); }

// Fills the module's single axis record and returns that same object on each call, so a later call
// overwrites what an earlier caller still holds. The raw x and y are stored as given; only the
// direction takes the dead zone into account.
AxisEventRecord_t* PrepareAxisRecord_Base(ModuleBase* self, float x, float y, float deadZone)
{
    VURDEL_METHOD_FRAME(PrepareAxisRecord_Base);
    if (self->m_AxisRecord == nullptr)
        self->m_AxisRecord = AxisEventRecord_New(self->m_OwnerEventSystem);
    vurdel::Ref<AxisEventRecord_t> record = self->m_AxisRecord;
    // The record is reused, so a consumed mark left by the previous delivery has to go before the
    // next one.
    EventRecord_ClearConsumed(record);
    record->m_MoveAmount = Vector2_t{x, y};
    record->m_MoveDirection = ClassifyMove(x, y, deadZone);
    return record;
}

// Same reuse as the axis record, without a payload: the only state reset between uses is the
// consumed mark.
BasicEventRecord_t* PrepareBasicRecord_Base(ModuleBase* self)
{
    VURDEL_METHOD_FRAME(PrepareBasicRecord_Base);
    if (self->m_BasicRecord == nullptr)
        self->m_BasicRecord = BasicEventRecord_New(self->m_OwnerEventSystem);
    EventRecord_ClearConsumed(self->m_BasicRecord);
    return self->m_BasicRecord;
}

// Default bodies for the optional slots. A module that does not override them reports no pointer
// over an object and counts as supported; NothingToDo serves Deactivate, Activate and TickModule
// alike.
bool NoPointerOver(ModuleBase*, int32_t) { return false; }
void NothingToDo(ModuleBase*) {}
bool Supported(ModuleBase*) { return true; }

void InputModuleBase_OnEnable(ModuleBase* self)
{
    VURDEL_METHOD_FRAME(InputModuleBase_OnEnable);
    // The owner has to be stored before the refresh, since LiveOwner reads this field. With no
    // event system on the object the field holds none and no refresh is requested.
    self->m_OwnerEventSystem = Component_GetComponent_T<EventSystem_t>(self);
    if (EventSystem_t* owner = InputModuleBase_LiveOwner(self))
        EventSystem_RefreshModules(owner);
}

// Leaves m_OwnerEventSystem in place; the next OnEnable looks it up again.
void InputModuleBase_OnDisable(ModuleBase* self)
{
    VURDEL_METHOD_FRAME(InputModuleBase_OnDisable);
    if (EventSystem_t* owner = InputModuleBase_LiveOwner(self))
        EventSystem_RefreshModules(owner);
}

// Finds the first component whose class is InputSource itself, or null. With a derived source
// followed by a plain one it returns the second; with only a derived one it returns null, and
// get_source then adds a plain source next to it.
InputSource_t* FirstPlainSource(ModuleBase* self)
{
    // The pool is looked up once, on the first call, and shared by all modules; the list borrowed
    // from it is needed only for this search.
    static UI::InstancePool_t* pool = UI::SharedListPoolOf(InputSourceClass());
    UI::PooledList sources(pool);
    Component_GetComponentsForListInternal(self, TypeOf<InputSource_t>(), sources.list);
    for (int32_t i = 0; i < sources.list->size; ++i)
    {
        auto* source = EventListAt<InputSource_t*>(sources.list, i);
        // Derived sources are put in place through the override only.
        if (Object_op_Inequality(source, nullptr) && source->klass == InputSourceClass())
            return source;
    }
    return nullptr;
}

RaycastResult_t FirstHitResult_Body(VurdelList* candidates) { return FirstHitResult(candidates); }
// The two ClassifyMove bodies are registered under one name and differ by parameter count. This
// one takes the caller's dead zone, while the two-argument form leaves that value to ClassifyMove.
int32_t ClassifyMove_Body(float x, float y, float deadZone) { return ClassifyMove(x, y, deadZone); }
int32_t ClassifyMove_Default(float x, float y) { return ClassifyMove(x, y); }

// Exits from the old target upward to the common root, which keeps its hover.
void ExitUpToCommonRoot(PointerEventRecord_t* record, GameObject_t* commonRoot)
{
    // A null common root leaves stop null, and the walk then runs to the top of the hierarchy.
    Transform_t* stop = commonRoot != nullptr ? GameObject_get_transform(commonRoot) : nullptr;
    // Starts from the target still stored in the record, so UpdateHover must call this before it
    // stores the new one. The parent is read after the exit handlers of the current object have
    // run, so a handler that reparents the object changes the rest of the walk.
    for (Transform_t* t = GameObject_get_transform(record->m_HoverTarget); Object_op_Inequality(t, nullptr); t = Transform_get_parent(t))
    {
        if (stop != nullptr && t == stop)
            break;
        GameObject_t* left = Component_get_gameObject(t);
        EventDispatch_DeliverTo(left, record, kIPointerExitReceiver);
        // The object may not be in the chain, so the index is tested before removal. Removing
        // entries one by one keeps the common root and its ancestors listed as hovered.
        const int32_t index = EventListIndexOf(record->m_HoverChain, left);
        if (index >= 0)
            EventListRemoveAt(record->m_HoverChain, index);
    }
}

// Enters the new target and its ancestors below the common root, adding each to the hover chain.
// Take A with children B and D, and C under B: moving from C to D with A as common root exits C
// and B, which cuts the chain from C, B, A to A, then enters D and leaves A, D.
void EnterUpToCommonRoot(PointerEventRecord_t* record, GameObject_t* newTarget, GameObject_t* commonRoot)
{
    for (Transform_t* t = GameObject_get_transform(newTarget); Object_op_Inequality(t, nullptr); t = Transform_get_parent(t))
    {
        // With a null common root this never matches and every ancestor is entered. If the common
        // root is the new target itself, the loop ends at once and nothing is entered.
        GameObject_t* reached = Component_get_gameObject(t);
        if (reached == commonRoot)
            break;
        EventDispatch_DeliverTo(reached, record, kIPointerEnterReceiver);
        vurdel::ListAdd(record->m_HoverChain, &reached);
    }
}
}

VurdelClass* InputModuleBaseClass() { return vurdel::ClassOf<InputModuleBase_t>(); }

void InputModuleBase_ctor(ModuleBase* self)
{
    VURDEL_METHOD_FRAME(InputModuleBase_ctor);
    // Only the scratch list is made up front; the records and the default source are created when
    // first asked for.
    self->m_ResultScratch = vurdel::NewList(RaycastResultClass());
}

// Tests the field with the engine's object comparison and turns a failed test into a real nullptr,
// so callers can use a plain pointer test on the result.
EventSystem_t* InputModuleBase_LiveOwner(ModuleBase* self)
{
    return Object_op_Inequality(self->m_OwnerEventSystem, nullptr) ? self->m_OwnerEventSystem : nullptr;
}

InputSource_t* InputModuleBase_get_source(ModuleBase* self)
{
    VURDEL_METHOD_FRAME(InputModuleBase_get_source);
    // The override is tested on every call and is never copied into m_DefaultSource, so clearing
    // it brings the default source back.
    if (Object_op_Inequality(self->m_SourceOverride, nullptr))
        return self->m_SourceOverride;
    // Searches again whenever the cached source compares equal to null, not just on the first
    // call.
    if (Object_op_Equality(self->m_DefaultSource, nullptr))
    {
        self->m_DefaultSource = FirstPlainSource(self);
        // FirstPlainSource gives a plain nullptr when it finds nothing, so a raw pointer test is
        // enough here.
        if (self->m_DefaultSource == nullptr)
            self->m_DefaultSource = GameObject_AddComponent_T<InputSource_t>(Component_get_gameObject(self));
    }
    return self->m_DefaultSource;
}

bool InputModuleBase_WantsActivation_Base(ModuleBase* self)
{
    VURDEL_RECEIVER(InputModuleBase_WantsActivation_Base);
    return Behaviour_get_enabled(self) && GameObject_get_activeInHierarchy(Component_get_gameObject(self));
}

// The static in this and the following wrappers is set on the first call and reused, so the lookup
// by name happens once per slot while the body is still chosen per receiver on each call.
void InputModuleBase_ProcessFrame(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("ProcessFrame", 0);
    CallModuleSlot<void>(self, declared);
}
AxisEventRecord_t* InputModuleBase_PrepareAxisRecord(ModuleBase* self, float x, float y, float deadZone)
{
    static const VurdelMethod* declared = DeclaredOnModule("PrepareAxisRecord", 3);
    // The arguments go on as three floats, which is the signature PrepareAxisRecord_Base and its
    // overrides are called through.
    return CallModuleSlot<AxisEventRecord_t*>(self, declared, x, y, deadZone);
}
BasicEventRecord_t* InputModuleBase_PrepareBasicRecord(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("PrepareBasicRecord", 0);
    return CallModuleSlot<BasicEventRecord_t*>(self, declared);
}
bool InputModuleBase_IsPointerOverObject(ModuleBase* self, int32_t pointerKey)
{
    static const VurdelMethod* declared = DeclaredOnModule("IsPointerOverObject", 1);
    return CallModuleSlot<bool>(self, declared, pointerKey);
}
bool InputModuleBase_WantsActivation(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("WantsActivation", 0);
    return CallModuleSlot<bool>(self, declared);
}
void InputModuleBase_Deactivate(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("Deactivate", 0);
    CallModuleSlot<void>(self, declared);
}
void InputModuleBase_Activate(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("Activate", 0);
    CallModuleSlot<void>(self, declared);
}
void InputModuleBase_TickModule(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("TickModule", 0);
    CallModuleSlot<void>(self, declared);
}
bool InputModuleBase_IsSupported(ModuleBase* self)
{
    static const VurdelMethod* declared = DeclaredOnModule("IsSupported", 0);
    return CallModuleSlot<bool>(self, declared);
}

// Moves the pointer's hover from the record's current target to newTarget; null means the pointer
// is over nothing. Exits are delivered before enters, and the record's target changes between the
// two.
void InputModuleBase_UpdateHover(ModuleBase*, PointerEventRecord_t* record, GameObject_t* newTarget)
{
    VURDEL_METHOD_FRAME(InputModuleBase_UpdateHover);
    vurdel::CheckNotNull(record);
    // With no new target or no old one there is no shared branch to keep, so everything in the
    // chain gets an exit.
    if (Object_op_Equality(newTarget, nullptr) || Object_op_Equality(record->m_HoverTarget, nullptr))
    {
        vurdel::Ref<VurdelList> chain = record->m_HoverChain;
        // The size is read again on every pass because exit handlers run inside the loop. The
        // chain is emptied only after the last delivery.
        for (int32_t i = 0; i < chain->size; ++i)
            EventDispatch_DeliverTo(EventListAt<GameObject_t*>(chain, i), record, kIPointerExitReceiver);
        EventListClear(chain);
        if (Object_op_Equality(newTarget, nullptr))
        {
            record->m_HoverTarget = nullptr;
            return;
        }
    }
    // An unchanged target delivers nothing, so calling this every frame does not repeat enter
    // events.
    if (record->m_HoverTarget == newTarget)
        return;
    // Has to be worked out while the record still holds the old target.
    GameObject_t* commonRoot = CommonAncestor(record->m_HoverTarget, newTarget);
    if (Object_op_Inequality(record->m_HoverTarget, nullptr))
        ExitUpToCommonRoot(record, commonRoot);
    record->m_HoverTarget = newTarget;
    EnterUpToCommonRoot(record, newTarget, commonRoot);
}

// Registers the class with the runtime. The signature strings are what DeclaredOnModule searches,
// so names and parameter counts here and in the wrappers must change together.
VURDEL_CLASS(InputModuleBase_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.EventSystems.InputModuleBase : UIComponent")
{
    VURDEL_FIELD("protected List<RaycastResult> m_ResultScratch", m_ResultScratch);
    VURDEL_FIELD("private AxisEventRecord m_AxisRecord", m_AxisRecord);
    VURDEL_FIELD("private EventSystem m_OwnerEventSystem", m_OwnerEventSystem);
    VURDEL_FIELD("private BasicEventRecord m_BasicRecord", m_BasicRecord);
    VURDEL_FIELD("protected InputSource m_SourceOverride", m_SourceOverride);
    VURDEL_FIELD("private InputSource m_DefaultSource", m_DefaultSource);
    VURDEL_METHOD("protected .ctor()", InputModuleBase_ctor);
    // Has no base body: each concrete module must supply ProcessFrame for its wrapper to have
    // something to call.
    VURDEL_ABSTRACT_METHOD("public abstract void ProcessFrame()");
    VURDEL_METHOD("protected virtual AxisEventRecord PrepareAxisRecord(float x, float y, float deadZone)", PrepareAxisRecord_Base);
    VURDEL_METHOD("protected virtual BasicEventRecord PrepareBasicRecord()", PrepareBasicRecord_Base);
    VURDEL_METHOD("public virtual bool IsPointerOverObject(int pointerKey)", NoPointerOver);
    VURDEL_METHOD("public virtual bool WantsActivation()", InputModuleBase_WantsActivation_Base);
    VURDEL_METHOD("public virtual void Deactivate()", NothingToDo);
    VURDEL_METHOD("public virtual void Activate()", NothingToDo);
    VURDEL_METHOD("public virtual void TickModule()", NothingToDo);
    VURDEL_METHOD("public virtual bool IsSupported()", Supported);
    VURDEL_METHOD("protected override void OnEnable()", InputModuleBase_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", InputModuleBase_OnDisable);
    VURDEL_METHOD("public InputSource get_source()", InputModuleBase_get_source);
    VURDEL_METHOD("public EventSystem get_ownerEventSystem()", FieldGet<&ModuleBase::m_OwnerEventSystem>);
    VURDEL_METHOD("protected static RaycastResult FirstHitResult(List<RaycastResult> candidates)", FirstHitResult_Body);
    VURDEL_METHOD("protected static NavigationMove ClassifyMove(float x, float y, float deadZone)", ClassifyMove_Body);
    VURDEL_METHOD("protected static NavigationMove ClassifyMove(float x, float y)", ClassifyMove_Default);
    VURDEL_METHOD("protected static GameObject CommonAncestor(GameObject a, GameObject b)", CommonAncestor);
    VURDEL_METHOD("protected void UpdateHover(PointerEventRecord record, GameObject newTarget)", InputModuleBase_UpdateHover);
}
}
