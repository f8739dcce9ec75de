#pragma once
#include <cstdint>

#include "Scripts/UI/Events/PointerInputModuleBase.h"

// KestuEngine.EventSystems.StandaloneInputModule, the module of every
// device: the selection tick, navigation moves with key-repeat timing,
// submit and cancel to the selected object, then touches, and the mouse in
// frames without touches when there is one. Main thread.
namespace KestuEngine::EventSystems
{
struct StandaloneInputModule_t : PointerInputModuleBase_t
{
    float m_LastActionTime;  // unscaled seconds
    Vector2_t m_LastMoveAmount;
    int32_t m_RepeatCount;
    Vector2_t m_PreviousMousePoint;
    Vector2_t m_CurrentMousePoint;
    vurdel::Ref<GameObject_t> m_FocusedObject;
    vurdel::Ref<VurdelString> m_HorizontalAxisName;
    vurdel::Ref<VurdelString> m_VerticalAxisName;
    vurdel::Ref<VurdelString> m_SubmitButtonName;
    vurdel::Ref<VurdelString> m_CancelButtonName;
    float m_ActionsPerSecond;
    float m_FirstRepeatDelay;
    bool m_ForceActivation;
};

VurdelClass* StandaloneInputModuleClass();
// True on operating-system families 1 to 3, where a module without focus
// does nothing.
bool IgnoresWithoutFocus();
}
