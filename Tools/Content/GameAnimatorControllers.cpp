#include "Tools/Content/GameAnimatorControllers.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void AddGameAnimatorControllers(SerializedFileWriter& writer, MadeObjects& made, InstanceID slowingClip)
{
    using namespace controllerbuilder;
    Controller description;
    description.name = kSlowingControllerName;
    description.clips = {slowingClip};
    StateMachine machine;
    machine.name = "Base Layer";
    State slowing;
    slowing.name = kSlowingStateName;
    slowing.motions = {StateMotion{0}};
    slowing.loop = false;
    machine.states = {slowing};
    description.stateMachines = {machine};
    description.layers = {Layer{"Base Layer"}};
    AnimatorController& controller = static_cast<AnimatorController&>(*made.Make(AnimatorController::GetTypeRecordStatic(), false));
    Build(description, controller);
    writer.AddObject(kFirstGameAnimatorControllerLocalIdentifier, controller);
}
