#include "Scripts/UI/Events/EventRecord.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::EventSystems
{
namespace
{
void EventRecord_ctor(EventRecord_t*) {}
void ClearConsumed_Base(EventRecord_t* self) { VURDEL_RECEIVER(ClearConsumed_Base); self->m_Consumed = false; }
void MarkConsumed_Base(EventRecord_t* self) { VURDEL_RECEIVER(MarkConsumed_Base); self->m_Consumed = true; }
bool Consumed_Base(EventRecord_t* self) { VURDEL_RECEIVER(Consumed_Base); return self->m_Consumed; }

const VurdelMethod* DeclaredOnRecord(const char* name) { return vurdel::FindMethod(EventRecordClass(), name, 0); }

template <typename Function>
Function RecordSlot(EventRecord_t* self, const VurdelMethod* declared)
{
    return reinterpret_cast<Function>(VirtualBody(vurdel::CheckNotNull(self), declared));
}
}

VurdelClass* EventRecordClass() { return vurdel::ClassOf<EventRecord_t>(); }

void EventRecord_ClearConsumed(EventRecord_t* self)
{
    static const VurdelMethod* declared = DeclaredOnRecord("ClearConsumed");
    RecordSlot<void (*)(EventRecord_t*)>(self, declared)(self);
}
void EventRecord_MarkConsumed(EventRecord_t* self)
{
    static const VurdelMethod* declared = DeclaredOnRecord("MarkConsumed");
    RecordSlot<void (*)(EventRecord_t*)>(self, declared)(self);
}
bool EventRecord_get_consumed(EventRecord_t* self)
{
    static const VurdelMethod* declared = DeclaredOnRecord("get_consumed");
    return RecordSlot<bool (*)(EventRecord_t*)>(self, declared)(self);
}

VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.EventSystems.NavigationMove { MoveLeft, MoveUp, MoveRight, MoveDown, NoMove }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.EventSystems.PointerButton { LeftButton, RightButton, MiddleButton }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.EventSystems.PointerPressPhase { PressedNow, ReleasedNow, PressedAndReleasedNow, Unchanged }") {}

VURDEL_CLASS(EventRecord_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.EventSystems.EventRecord")
{
    VURDEL_FIELD("private bool m_Consumed", m_Consumed);
    VURDEL_METHOD("protected .ctor()", EventRecord_ctor);
    VURDEL_METHOD("public virtual void ClearConsumed()", ClearConsumed_Base);
    VURDEL_METHOD("public virtual void MarkConsumed()", MarkConsumed_Base);
    VURDEL_METHOD("public virtual bool get_consumed()", Consumed_Base);
}
}
