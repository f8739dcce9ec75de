/*
 * Finds the blend tree a state plays for one motion set through the state's index table; a set or
 * index out of range gives null.
 */
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"

namespace gaitrix
{
const BlendTreeConstant* GetBlendTreeForMotionSet(const StateConstant& state, uint32_t motionSetIndex)
{
    if (motionSetIndex >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSetIndex];
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}
} // namespace gaitrix
