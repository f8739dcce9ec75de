#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"

namespace
{
constinit const AnimatorControllerSlot* s_Slot = nullptr;
}

void SetAnimatorControllerSlot(const AnimatorControllerSlot* slot) { s_Slot = slot; }

const AnimatorControllerSlot* GetAnimatorControllerSlot() { return s_Slot; }
