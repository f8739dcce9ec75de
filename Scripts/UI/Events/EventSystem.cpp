#include "Scripts/UI/Events/EventSystem.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/InputModuleBase.h"

namespace KestuEngine::EventSystems
{
namespace
{
void EventSystem_ctor(EventSystem_t* self)
{
    VURDEL_METHOD_FRAME(EventSystem_ctor);
    self->m_AttachedModules = vurdel::NewList(InputModuleBaseClass());
    self->m_NavigationEnabled = true;
    self->m_DragThresholdPixels = 5;
    self->m_HasFocus = true;
}
}

VurdelClass* EventSystemClass() { return vurdel::ClassOf<EventSystem_t>(); }

VURDEL_CLASS(EventSystem_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Event/Event System\")] public class KestuEngine.EventSystems.EventSystem : UIComponent")
{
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
    VURDEL_METHOD("protected .ctor()", EventSystem_ctor);
}
}
