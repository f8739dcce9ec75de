/*
 * Hooks the animation module into the engine's initialise and clean-up lists through a static
 * registration object. On start the core's field renames and human curve names come first, then
 * the optional outer steps; stopping runs in reverse. The outer steps must be set before the start
 * hook runs, or their start is skipped.
 */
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
// Constant-initialised: set from another library's static initialiser.
const AnimationModuleSteps* s_ModuleSteps = nullptr;

void Nothing() {}

void StartModule()
{
    AnimatorModuleStartup();
    if (s_ModuleSteps != nullptr)
        s_ModuleSteps->start();
}

void StopModule()
{
    // The outer steps stop while the curve names still exist.
    if (s_ModuleSteps != nullptr)
        s_ModuleSteps->stop();
    AnimatorModuleCleanup();
}

void RegisterAnimationModuleHooks(ModuleCallbackLists& lists)
{
    lists.initialize.Register(&StartModule);
    lists.unused.Register(&Nothing);
    lists.cleanup.Register(&StopModule);
}

const ModuleHookRegistration s_AnimationModuleHooks(EngineModule::Animation, &RegisterAnimationModuleHooks);
} // namespace

// Keeps the pointer, not a copy, so the struct must outlive StopModule.
void SetAnimationModuleSteps(const AnimationModuleSteps* steps) { s_ModuleSteps = steps; }
} // namespace gaitrix
