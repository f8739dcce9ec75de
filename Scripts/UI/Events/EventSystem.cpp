#include "Scripts/UI/Events/EventSystem.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Events/ComparisonSort.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventLists.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/InputModuleBase.h"
#include "Scripts/UI/Events/RaycastResultOrder.h"
#include "Scripts/UI/Events/RaycasterBase.h"

namespace KestuEngine::EventSystems
{
namespace
{
using System = EventSystem_t;

void EventSystem_ctor(System* self)
{
    VURDEL_METHOD_FRAME(EventSystem_ctor);
    self->m_AttachedModules = vurdel::NewList(InputModuleBaseClass());
    self->m_NavigationEnabled = true;
    self->m_DragThresholdPixels = 5;
    self->m_HasFocus = true;
}

int32_t CompareResults(RaycastResult_t a, RaycastResult_t b) { return CompareRaycastResults(a, b); }

void EventSystem_cctor()
{
    VURDEL_METHOD_FRAME(EventSystem_cctor);
    ComparisonSort_Delegate(StaticStorageOf<System>().s_ResultComparer, RaycastResultClass(), vurdel::tMethodOf<&CompareResults>);
}

bool IsDestroyed(Object_t* object) { return Object_op_Equality(object, nullptr); }

void EventSystem_OnEnable(System* self)
{
    VURDEL_RECEIVER(EventSystem_OnEnable);
    if (IsDestroyed(EventSystem_get_current()))
        EventSystem_set_current(self);
}

void EventSystem_OnDisable(System* self)
{
    VURDEL_METHOD_FRAME(EventSystem_OnDisable);
    if (!IsDestroyed(self->m_ActiveModule))
    {
        InputModuleBase_Deactivate(self->m_ActiveModule);
        self->m_ActiveModule = nullptr;
    }
    if (EventSystem_get_current() == self)
        EventSystem_set_current(nullptr);
}

void EventSystem_OnApplicationFocus(System* self, bool hasFocus) { VURDEL_RECEIVER(EventSystem_OnApplicationFocus); self->m_HasFocus = hasFocus; }

void TickAllModules(System* self)
{
    VURDEL_METHOD_FRAME(TickAllModules);
    vurdel::Ref<VurdelList> modules = self->m_AttachedModules;
    for (int32_t i = 0; i < modules->size; ++i)
    {
        auto* module = EventListAt<InputModuleBase_t*>(modules, i);
        if (!IsDestroyed(module))
            InputModuleBase_TickModule(module);
    }
}

// The first module that is supported and wants activation; none stops at
// nothing, and a module already active is kept without a switch.
bool SwitchToWantingModule(System* self)
{
    vurdel::Ref<VurdelList> modules = self->m_AttachedModules;
    for (int32_t i = 0; i < modules->size; ++i)
    {
        auto* module = EventListAt<InputModuleBase_t*>(modules, i);
        if (!IsDestroyed(module) && InputModuleBase_IsSupported(module) && InputModuleBase_WantsActivation(module))
        {
            if (module == self->m_ActiveModule)
                return false;
            EventSystem_SwitchActiveModule(self, module);
            return true;
        }
    }
    return false;
}

bool SwitchToFirstSupportedModule(System* self)
{
    vurdel::Ref<VurdelList> modules = self->m_AttachedModules;
    for (int32_t i = 0; i < modules->size; ++i)
    {
        auto* module = EventListAt<InputModuleBase_t*>(modules, i);
        if (!IsDestroyed(module) && InputModuleBase_IsSupported(module))
        {
            EventSystem_SwitchActiveModule(self, module);
            return true;
        }
    }
    return false;
}

bool IsPointerOverLeft(System* self) { VURDEL_RECEIVER(IsPointerOverLeft); return EventSystem_IsPointerOverObject(self, -1); }

GameObject_t* LastSelectedGameObject(System*) { return nullptr; }

VurdelString* EventSystem_ToString(System* self)
{
    VURDEL_METHOD_FRAME(EventSystem_ToString);
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 2);
    vurdel::ArraySetReference(args, 0, self->m_SelectedObject);
    vurdel::Ref<VurdelObject> module = self->m_ActiveModule;
    vurdel::ArraySetReference(args, 1, IsDestroyed(self->m_ActiveModule) ? ClassLiteral(EventSystemClass(), "NoModuleText") : vurdel::ObjectToString(module));
    return KestuString_Format(ClassLiteral(EventSystemClass(), "FormatText"), args);
}

}

VurdelClass* EventSystemClass() { return vurdel::ClassOf<System>(); }

EventSystem_t* EventSystem_get_current() { return StaticsOf<System>().s_Current; }
void EventSystem_set_current(EventSystem_t* value) { StaticsOf<System>().s_Current = value; }

void EventSystem_RefreshModules(System* self)
{
    VURDEL_METHOD_FRAME(EventSystem_RefreshModules);
    vurdel::Ref<VurdelList> modules = self->m_AttachedModules;
    Component_GetComponentsForListInternal(self, TypeOf<InputModuleBase_t>(), modules);
    for (int32_t i = modules->size - 1; i >= 0; --i)
    {
        auto* module = EventListAt<InputModuleBase_t*>(modules, i);
        if (IsDestroyed(module) || !UI::UIComponent_IsLive(module))
            EventListRemoveAt(modules, i);
    }
}

void EventSystem_Select(System* self, GameObject_t* selection, BasicEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(EventSystem_Select);
    if (self->m_IsSelecting)
    {
        VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 1);
        vurdel::ArraySetReference(args, 0, selection);
        Debug_LogError(vurdel::FormatString(ClassLiteral(EventSystemClass(), "NestedSelection"), args));
        return;
    }
    self->m_IsSelecting = true;
    if (Object_op_Equality(selection, self->m_SelectedObject))
    {
        self->m_IsSelecting = false;
        return;
    }
    // The guard is cleared on every way out: a failure in a receiver is
    // logged by the dispatch, never seen here, but a bad record may raise.
    struct ClearGuard
    {
        System* system;
        ~ClearGuard() { system->m_IsSelecting = false; }
    } guard{self};
    EventDispatch_DeliverTo(self->m_SelectedObject, record, kIDeselectReceiver);
    self->m_SelectedObject = selection;
    EventDispatch_DeliverTo(selection, record, kISelectReceiver);
}

BasicEventRecord_t* EventSystem_get_sharedBasicRecord(System* self)
{
    if (self->m_SharedBasicRecord == nullptr)
    {
        VURDEL_METHOD_FRAME(EventSystem_get_sharedBasicRecord);
        self->m_SharedBasicRecord = BasicEventRecord_New(self);
    }
    return self->m_SharedBasicRecord;
}

void EventSystem_SelectShared(System* self, GameObject_t* selection) { VURDEL_RECEIVER(EventSystem_SelectShared); EventSystem_Select(self, selection, EventSystem_get_sharedBasicRecord(self)); }

void EventSystem_RaycastEverything(System* self, PointerEventRecord_t* record, VurdelList* results)
{
    VURDEL_METHOD_FRAME(EventSystem_RaycastEverything);
    vurdel::CheckNotNull(record);
    vurdel::CheckNotNull(results);
    (void)self;
    EventListClear(results);
    VurdelList* raycasters = RaycasterRegistry_get_registeredRaycasters();
    for (int32_t i = 0; i < raycasters->size; ++i)
    {
        auto* raycaster = EventListAt<RaycasterBase_t*>(raycasters, i);
        if (!IsDestroyed(raycaster) && UI::UIComponent_IsLive(raycaster))
            RaycasterBase_CastInto(raycaster, record, results);
    }
    // Unstable, as the order is total: every result has its own hitOrder.
    if (results->size > 1)
    {
        auto* first = static_cast<RaycastResult_t*>(vurdel::ListElementAddress(results, 0));
        ComparisonSort_Sort(first, first + results->size, StaticsOf<System>().s_ResultComparer);
        ++results->version;
    }
}

bool EventSystem_IsPointerOverObject(System* self, int32_t pointerKey)
{
    VURDEL_RECEIVER(EventSystem_IsPointerOverObject);
    if (IsDestroyed(self->m_ActiveModule))
        return false;
    return InputModuleBase_IsPointerOverObject(self->m_ActiveModule, pointerKey);
}

void EventSystem_SwitchActiveModule(System* self, InputModuleBase_t* module)
{
    VURDEL_METHOD_FRAME(EventSystem_SwitchActiveModule);
    if (module == self->m_ActiveModule)
        return;
    if (!IsDestroyed(self->m_ActiveModule))
        InputModuleBase_Deactivate(self->m_ActiveModule);
    // During Activate the event system still reports the old module.
    if (!IsDestroyed(module))
        InputModuleBase_Activate(module);
    self->m_ActiveModule = module;
}

void EventSystem_Update(System* self)
{
    VURDEL_METHOD_FRAME(EventSystem_Update);
    if (EventSystem_get_current() != self)
        return;
    TickAllModules(self);
    bool changed = SwitchToWantingModule(self);
    if (IsDestroyed(self->m_ActiveModule))
        changed = SwitchToFirstSupportedModule(self) || changed;
    if (!changed && !IsDestroyed(self->m_ActiveModule))
        InputModuleBase_ProcessFrame(self->m_ActiveModule);
}

VURDEL_CLASS(EventSystem_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Event/Event System\")] public class KestuEngine.EventSystems.EventSystem : UIComponent")
{
    VURDEL_CONSTANT("private const string NestedSelection = \"{0} was to be selected while another selection was under way; the request is dropped.\"");
    VURDEL_CONSTANT("private const string FormatText = \"Selected: {0}\\n\\n\\n{1}\"");
    VURDEL_CONSTANT("private const string NoModuleText = \"No input module is active.\"");
    VURDEL_STATIC_FIELD("private static EventSystem s_Current", s_Current);
    VURDEL_STATIC_FIELD("private static readonly Comparison<RaycastResult> s_ResultComparer", s_ResultComparer);
    VURDEL_FIELD("private readonly List<InputModuleBase> m_AttachedModules", m_AttachedModules);
    VURDEL_FIELD("private InputModuleBase m_ActiveModule", m_ActiveModule);
    VURDEL_FIELD("[FormerlySerializedAs(\"m_Selected\")] [SerializeField] private GameObject m_InitialSelection", m_InitialSelection);
    VURDEL_FIELD("[SerializeField] private bool m_NavigationEnabled", m_NavigationEnabled);
    VURDEL_FIELD("[SerializeField] private int m_DragThresholdPixels", m_DragThresholdPixels);
    VURDEL_FIELD("private GameObject m_SelectedObject", m_SelectedObject);
    VURDEL_FIELD("private bool m_HasFocus", m_HasFocus);
    VURDEL_FIELD("private bool m_IsSelecting", m_IsSelecting);
    VURDEL_FIELD("private BasicEventRecord m_SharedBasicRecord", m_SharedBasicRecord);
    VURDEL_METHOD("private static .cctor()", EventSystem_cctor);
    VURDEL_METHOD("protected .ctor()", EventSystem_ctor);
    VURDEL_METHOD("public static EventSystem get_current()", EventSystem_get_current);
    VURDEL_METHOD("public static void set_current(EventSystem value)", EventSystem_set_current);
    VURDEL_METHOD("private static int CompareResults(RaycastResult a, RaycastResult b)", CompareResults);
    VURDEL_METHOD("public GameObject get_initialSelection()", FieldGet<&System::m_InitialSelection>);
    VURDEL_METHOD("public void set_initialSelection(GameObject value)", FieldSet<&System::m_InitialSelection>);
    VURDEL_METHOD("public bool get_navigationEnabled()", FieldGet<&System::m_NavigationEnabled>);
    VURDEL_METHOD("public void set_navigationEnabled(bool value)", FieldSet<&System::m_NavigationEnabled>);
    VURDEL_METHOD("public int get_dragThresholdPixels()", FieldGet<&System::m_DragThresholdPixels>);
    VURDEL_METHOD("public void set_dragThresholdPixels(int value)", FieldSet<&System::m_DragThresholdPixels>);
    VURDEL_METHOD("public InputModuleBase get_activeModule()", FieldGet<&System::m_ActiveModule>);
    VURDEL_METHOD("public GameObject get_selectedObject()", FieldGet<&System::m_SelectedObject>);
    VURDEL_METHOD("public bool get_hasFocus()", FieldGet<&System::m_HasFocus>);
    VURDEL_METHOD("public bool get_isSelecting()", FieldGet<&System::m_IsSelecting>);
    VURDEL_METHOD("[Obsolete(\"lastSelectedGameObject is no longer supported\")] public GameObject get_lastSelectedGameObject()", LastSelectedGameObject);
    VURDEL_METHOD("public BasicEventRecord get_sharedBasicRecord()", EventSystem_get_sharedBasicRecord);
    VURDEL_METHOD("public void RefreshModules()", EventSystem_RefreshModules);
    VURDEL_METHOD("public void Select(GameObject selection, BasicEventRecord record)", EventSystem_Select);
    VURDEL_METHOD("public void Select(GameObject selection)", EventSystem_SelectShared);
    VURDEL_METHOD("public void RaycastEverything(PointerEventRecord record, List<RaycastResult> results)", EventSystem_RaycastEverything);
    VURDEL_METHOD("public bool IsPointerOverObject()", IsPointerOverLeft);
    VURDEL_METHOD("public bool IsPointerOverObject(int pointerKey)", EventSystem_IsPointerOverObject);
    VURDEL_METHOD("protected void TickAllModules()", TickAllModules);
    VURDEL_METHOD("private void SwitchActiveModule(InputModuleBase module)", EventSystem_SwitchActiveModule);
    VURDEL_METHOD("protected override void OnEnable()", EventSystem_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", EventSystem_OnDisable);
    VURDEL_METHOD("protected virtual void Update()", EventSystem_Update);
    VURDEL_METHOD("protected virtual void OnApplicationFocus(bool hasFocus)", EventSystem_OnApplicationFocus);
    VURDEL_METHOD("public override string ToString()", EventSystem_ToString);
}
}
