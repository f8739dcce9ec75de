#include "Runtime/Animation/Gaitrix/AnimationModule.h"

#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace gaitrix
{
void AnimatorModuleStartup()
{
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
    HumanCurveNameTable::Build();
}

void AnimatorModuleCleanup() { HumanCurveNameTable::Clear(); }

namespace
{
void Nothing() {}

void RegisterAnimationModuleHooks(ModuleCallbackLists& lists)
{
    lists.initialize.Register(&AnimatorModuleStartup);
    lists.unused.Register(&Nothing);
    lists.cleanup.Register(&AnimatorModuleCleanup);
}

const ModuleHookRegistration s_AnimationModuleHooks(EngineModule::Animation, &RegisterAnimationModuleHooks);
} // namespace
} // namespace gaitrix
