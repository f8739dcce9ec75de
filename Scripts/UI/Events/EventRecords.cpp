#include "Scripts/UI/Events/EventRecords.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/InputModuleBase.h"
#include "Scripts/UI/Events/RaycasterBase.h"

namespace KestuEngine::EventSystems
{
namespace
{
using Pointer = PointerEventRecord_t;

void BasicEventRecord_ctor(BasicEventRecord_t* self, EventSystem_t* eventSystem) { VURDEL_RECEIVER(BasicEventRecord_ctor); self->m_OwnerSystem = eventSystem; }

void AxisEventRecord_ctor(AxisEventRecord_t* self, EventSystem_t* eventSystem)
{
    VURDEL_RECEIVER(AxisEventRecord_ctor);
    BasicEventRecord_ctor(self, eventSystem);
    self->m_MoveDirection = kNoMove;
}

void PointerEventRecord_ctor(Pointer* self, EventSystem_t* eventSystem)
{
    VURDEL_METHOD_FRAME(PointerEventRecord_ctor);
    BasicEventRecord_ctor(self, eventSystem);
    self->m_HoverChain = vurdel::NewList(vurdel::ClassOf<GameObject_t>());
    self->m_PointerKey = -1;
    self->m_ApplyDragThreshold = true;
    self->m_PressedButton = kLeftButton;
}

float RecordSquaredLength(Vector2_t v) { return v.x * v.x + v.y * v.y; }

Camera_t* CastCameraOf(const RaycastResult_t& result)
{
    if (result.sourceRaycaster == nullptr)
        return nullptr;
    return RaycasterBase_get_castCamera(result.sourceRaycaster);
}

template <typename Value>
void SetBoxedField(VurdelArray* args, int index, VurdelClass* klass, const Value& value)
{
    vurdel::ArraySetReference(args, index, vurdel::Box(klass, &value));
}

template <typename Record>
Record* NewRecord(VurdelClass* klass, void (*ctor)(Record*, EventSystem_t*), EventSystem_t* eventSystem)
{
    auto* record = static_cast<Record*>(vurdel::NewObject(klass));
    ctor(record, eventSystem);
    return record;
}
}

VurdelClass* BasicEventRecordClass() { return vurdel::ClassOf<BasicEventRecord_t>(); }
VurdelClass* AxisEventRecordClass() { return vurdel::ClassOf<AxisEventRecord_t>(); }
VurdelClass* PointerEventRecordClass() { return vurdel::ClassOf<Pointer>(); }

BasicEventRecord_t* BasicEventRecord_New(EventSystem_t* eventSystem)
{
    return NewRecord(BasicEventRecordClass(), BasicEventRecord_ctor, eventSystem);
}
AxisEventRecord_t* AxisEventRecord_New(EventSystem_t* eventSystem)
{
    return NewRecord(AxisEventRecordClass(), AxisEventRecord_ctor, eventSystem);
}
PointerEventRecord_t* PointerEventRecord_New(EventSystem_t* eventSystem)
{
    return NewRecord(PointerEventRecordClass(), PointerEventRecord_ctor, eventSystem);
}

InputModuleBase_t* BasicEventRecord_get_activeModule(BasicEventRecord_t* self)
{
    VURDEL_RECEIVER(BasicEventRecord_get_activeModule);
    return static_cast<EventSystem_t*>(vurdel::CheckNotNull(self->m_OwnerSystem))->m_ActiveModule;
}
GameObject_t* BasicEventRecord_get_selection(BasicEventRecord_t* self)
{
    VURDEL_RECEIVER(BasicEventRecord_get_selection);
    return static_cast<EventSystem_t*>(vurdel::CheckNotNull(self->m_OwnerSystem))->m_SelectedObject;
}

void BasicEventRecord_set_selection(BasicEventRecord_t* self, GameObject_t* value)
{
    VURDEL_RECEIVER(BasicEventRecord_set_selection);
    EventSystem_Select(static_cast<EventSystem_t*>(vurdel::CheckNotNull(self->m_OwnerSystem)), value, self);
}

void PointerEventRecord_set_pressTarget(Pointer* self, GameObject_t* value)
{
    VURDEL_RECEIVER(PointerEventRecord_set_pressTarget);
    if (value == self->m_PressTarget)
        return;
    self->m_PreviousPressTarget = self->m_PressTarget;
    self->m_PressTarget = value;
}

bool PointerEventRecord_IsMoving(Pointer* self) { VURDEL_RECEIVER(PointerEventRecord_IsMoving); return RecordSquaredLength(self->m_FrameDelta) > 0.0f; }
bool PointerEventRecord_HasScroll(Pointer* self) { VURDEL_RECEIVER(PointerEventRecord_HasScroll); return RecordSquaredLength(self->m_ScrollAmount) > 0.0f; }
Camera_t* PointerEventRecord_get_hoverCamera(Pointer* self) { VURDEL_RECEIVER(PointerEventRecord_get_hoverCamera); return CastCameraOf(self->m_PointerCurrentRaycast); }
Camera_t* PointerEventRecord_get_pressCamera(Pointer* self) { VURDEL_RECEIVER(PointerEventRecord_get_pressCamera); return CastCameraOf(self->m_PointerPressRaycast); }

VurdelString* PointerEventRecord_ToString(Pointer* self)
{
    VURDEL_METHOD_FRAME(PointerEventRecord_ToString);
    const auto& corlib = vurdel::Corlib();
    VurdelArray* args = vurdel::NewArray(corlib.object, 10);
    SetBoxedField(args, 0, vurdel::ClassOf<Vector2_t>(), self->m_ScreenPoint);
    SetBoxedField(args, 1, vurdel::ClassOf<Vector2_t>(), self->m_FrameDelta);
    SetBoxedField(args, 2, corlib.boolean, self->m_ClickEligible);
    vurdel::ArraySetReference(args, 3, self->m_HoverTarget);
    vurdel::ArraySetReference(args, 4, self->m_PressTarget);
    vurdel::ArraySetReference(args, 5, self->m_PreviousPressTarget);
    vurdel::ArraySetReference(args, 6, self->m_DragTarget);
    SetBoxedField(args, 7, corlib.boolean, self->m_ApplyDragThreshold);
    vurdel::ArraySetReference(args, 8, RaycastResult_ToString(&self->m_PointerCurrentRaycast));
    vurdel::ArraySetReference(args, 9, RaycastResult_ToString(&self->m_PointerPressRaycast));
    return KestuString_Format(ClassLiteral(PointerEventRecordClass(), "FormatText"), args);
}

VURDEL_CLASS(BasicEventRecord_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.BasicEventRecord : EventRecord")
{
    VURDEL_FIELD("protected EventSystem m_OwnerSystem", m_OwnerSystem);
    VURDEL_METHOD("public .ctor(EventSystem eventSystem)", BasicEventRecord_ctor);
    VURDEL_METHOD("public EventSystem get_ownerSystem()", FieldGet<&BasicEventRecord_t::m_OwnerSystem>);
    VURDEL_METHOD("public InputModuleBase get_activeModule()", BasicEventRecord_get_activeModule);
    VURDEL_METHOD("public GameObject get_selection()", BasicEventRecord_get_selection);
    VURDEL_METHOD("public void set_selection(GameObject value)", BasicEventRecord_set_selection);
}

VURDEL_CLASS(AxisEventRecord_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.AxisEventRecord : BasicEventRecord")
{
    VURDEL_FIELD("private Vector2 m_MoveAmount", m_MoveAmount);
    VURDEL_FIELD("private NavigationMove m_MoveDirection", m_MoveDirection);
    VURDEL_METHOD("public .ctor(EventSystem eventSystem)", AxisEventRecord_ctor);
    VURDEL_METHOD("public Vector2 get_moveAmount()", FieldGet<&AxisEventRecord_t::m_MoveAmount>);
    VURDEL_METHOD("public void set_moveAmount(Vector2 value)", FieldSet<&AxisEventRecord_t::m_MoveAmount>);
    VURDEL_METHOD("public NavigationMove get_moveDirection()", FieldGet<&AxisEventRecord_t::m_MoveDirection>);
    VURDEL_METHOD("public void set_moveDirection(NavigationMove value)", FieldSet<&AxisEventRecord_t::m_MoveDirection>);
}

// Every field has a plain get and set accessor except pressTarget, whose
// setter keeps the previous value.
VURDEL_CLASS(PointerEventRecord_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.PointerEventRecord : BasicEventRecord")
{
    VURDEL_CONSTANT(
        "private const string FormatText = \"Position: {0}\\nDelta: {1}\\nClick eligible: {2}\\nHovering: {3}\\nPressed: {4}\\n"
        "Previously pressed: {5}\\nDragging: {6}\\nDrag threshold applies: {7}\\nCurrent raycast:\\n{8}\\nPress raycast:\\n{9}\"");
    VURDEL_FIELD("private GameObject m_HoverTarget", m_HoverTarget);
    VURDEL_FIELD("private GameObject m_PressTarget", m_PressTarget);
    VURDEL_FIELD("private GameObject m_PreviousPressTarget", m_PreviousPressTarget);
    VURDEL_FIELD("private GameObject m_RawPressTarget", m_RawPressTarget);
    VURDEL_FIELD("private GameObject m_DragTarget", m_DragTarget);
    VURDEL_FIELD("private RaycastResult m_PointerCurrentRaycast", m_PointerCurrentRaycast);
    VURDEL_FIELD("private RaycastResult m_PointerPressRaycast", m_PointerPressRaycast);
    VURDEL_FIELD("private List<GameObject> m_HoverChain", m_HoverChain);
    VURDEL_FIELD("private bool m_ClickEligible", m_ClickEligible);
    VURDEL_FIELD("private int m_PointerKey", m_PointerKey);
    VURDEL_FIELD("private Vector2 m_ScreenPoint", m_ScreenPoint);
    VURDEL_FIELD("private Vector2 m_FrameDelta", m_FrameDelta);
    VURDEL_FIELD("private Vector2 m_PressPoint", m_PressPoint);
    VURDEL_FIELD("private Vector3 m_WorldPosition", m_WorldPosition);
    VURDEL_FIELD("private Vector3 m_WorldNormal", m_WorldNormal);
    VURDEL_FIELD("private float m_LastClickTime", m_LastClickTime);
    VURDEL_FIELD("private int m_ClickStreak", m_ClickStreak);
    VURDEL_FIELD("private Vector2 m_ScrollAmount", m_ScrollAmount);
    VURDEL_FIELD("private bool m_ApplyDragThreshold", m_ApplyDragThreshold);
    VURDEL_FIELD("private bool m_IsDragging", m_IsDragging);
    VURDEL_FIELD("private PointerButton m_PressedButton", m_PressedButton);
    VURDEL_METHOD("public .ctor(EventSystem eventSystem)", PointerEventRecord_ctor);
    VURDEL_METHOD("public GameObject get_hoverTarget()", FieldGet<&Pointer::m_HoverTarget>);
    VURDEL_METHOD("public void set_hoverTarget(GameObject value)", FieldSet<&Pointer::m_HoverTarget>);
    VURDEL_METHOD("public GameObject get_pressTarget()", FieldGet<&Pointer::m_PressTarget>);
    VURDEL_METHOD("public void set_pressTarget(GameObject value)", PointerEventRecord_set_pressTarget);
    VURDEL_METHOD("public GameObject get_previousPressTarget()", FieldGet<&Pointer::m_PreviousPressTarget>);
    VURDEL_METHOD("public void set_previousPressTarget(GameObject value)", FieldSet<&Pointer::m_PreviousPressTarget>);
    VURDEL_METHOD("public GameObject get_rawPressTarget()", FieldGet<&Pointer::m_RawPressTarget>);
    VURDEL_METHOD("public void set_rawPressTarget(GameObject value)", FieldSet<&Pointer::m_RawPressTarget>);
    VURDEL_METHOD("public GameObject get_dragTarget()", FieldGet<&Pointer::m_DragTarget>);
    VURDEL_METHOD("public void set_dragTarget(GameObject value)", FieldSet<&Pointer::m_DragTarget>);
    VURDEL_METHOD("public RaycastResult get_pointerCurrentRaycast()", FieldGet<&Pointer::m_PointerCurrentRaycast>);
    VURDEL_METHOD("public void set_pointerCurrentRaycast(RaycastResult value)", FieldSet<&Pointer::m_PointerCurrentRaycast>);
    VURDEL_METHOD("public RaycastResult get_pointerPressRaycast()", FieldGet<&Pointer::m_PointerPressRaycast>);
    VURDEL_METHOD("public void set_pointerPressRaycast(RaycastResult value)", FieldSet<&Pointer::m_PointerPressRaycast>);
    VURDEL_METHOD("public List<GameObject> get_hoverChain()", FieldGet<&Pointer::m_HoverChain>);
    VURDEL_METHOD("public void set_hoverChain(List<GameObject> value)", FieldSet<&Pointer::m_HoverChain>);
    VURDEL_METHOD("public bool get_clickEligible()", FieldGet<&Pointer::m_ClickEligible>);
    VURDEL_METHOD("public void set_clickEligible(bool value)", FieldSet<&Pointer::m_ClickEligible>);
    VURDEL_METHOD("public int get_pointerKey()", FieldGet<&Pointer::m_PointerKey>);
    VURDEL_METHOD("public void set_pointerKey(int value)", FieldSet<&Pointer::m_PointerKey>);
    VURDEL_METHOD("public Vector2 get_screenPoint()", FieldGet<&Pointer::m_ScreenPoint>);
    VURDEL_METHOD("public void set_screenPoint(Vector2 value)", FieldSet<&Pointer::m_ScreenPoint>);
    VURDEL_METHOD("public Vector2 get_frameDelta()", FieldGet<&Pointer::m_FrameDelta>);
    VURDEL_METHOD("public void set_frameDelta(Vector2 value)", FieldSet<&Pointer::m_FrameDelta>);
    VURDEL_METHOD("public Vector2 get_pressPoint()", FieldGet<&Pointer::m_PressPoint>);
    VURDEL_METHOD("public void set_pressPoint(Vector2 value)", FieldSet<&Pointer::m_PressPoint>);
    VURDEL_METHOD("[Obsolete(\"Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition\")] public Vector3 get_worldPosition()",
                  FieldGet<&Pointer::m_WorldPosition>);
    VURDEL_METHOD("[Obsolete(\"Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition\")] public void set_worldPosition(Vector3 value)",
                  FieldSet<&Pointer::m_WorldPosition>);
    VURDEL_METHOD("[Obsolete(\"Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal\")] public Vector3 get_worldNormal()",
                  FieldGet<&Pointer::m_WorldNormal>);
    VURDEL_METHOD("[Obsolete(\"Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal\")] public void set_worldNormal(Vector3 value)",
                  FieldSet<&Pointer::m_WorldNormal>);
    VURDEL_METHOD("public float get_lastClickTime()", FieldGet<&Pointer::m_LastClickTime>);
    VURDEL_METHOD("public void set_lastClickTime(float value)", FieldSet<&Pointer::m_LastClickTime>);
    VURDEL_METHOD("public int get_clickStreak()", FieldGet<&Pointer::m_ClickStreak>);
    VURDEL_METHOD("public void set_clickStreak(int value)", FieldSet<&Pointer::m_ClickStreak>);
    VURDEL_METHOD("public Vector2 get_scrollAmount()", FieldGet<&Pointer::m_ScrollAmount>);
    VURDEL_METHOD("public void set_scrollAmount(Vector2 value)", FieldSet<&Pointer::m_ScrollAmount>);
    VURDEL_METHOD("public bool get_applyDragThreshold()", FieldGet<&Pointer::m_ApplyDragThreshold>);
    VURDEL_METHOD("public void set_applyDragThreshold(bool value)", FieldSet<&Pointer::m_ApplyDragThreshold>);
    VURDEL_METHOD("public bool get_isDragging()", FieldGet<&Pointer::m_IsDragging>);
    VURDEL_METHOD("public void set_isDragging(bool value)", FieldSet<&Pointer::m_IsDragging>);
    VURDEL_METHOD("public PointerButton get_pressedButton()", FieldGet<&Pointer::m_PressedButton>);
    VURDEL_METHOD("public void set_pressedButton(PointerButton value)", FieldSet<&Pointer::m_PressedButton>);
    VURDEL_METHOD("public bool IsMoving()", PointerEventRecord_IsMoving);
    VURDEL_METHOD("public bool HasScroll()", PointerEventRecord_HasScroll);
    VURDEL_METHOD("public Camera get_hoverCamera()", PointerEventRecord_get_hoverCamera);
    VURDEL_METHOD("public Camera get_pressCamera()", PointerEventRecord_get_pressCamera);
    VURDEL_METHOD("public override string ToString()", PointerEventRecord_ToString);
}
}
