#include "Tools/Content/GameAnimatorControllers.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Tools/Content/GameAnimationClips.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// One layer, one state playing the clip once.
void AddOneStateController(SerializedFileWriter& writer, MadeObjects& made, int64_t pathID, const char* name, const char* stateName, InstanceID clip)
{
    using namespace controllerbuilder;
    Controller description;
    description.name = name;
    description.clips = {clip};
    StateMachine machine;
    machine.name = "Base Layer";
    State state;
    state.name = stateName;
    state.motions = {StateMotion{0}};
    state.loop = false;
    machine.states = {state};
    description.stateMachines = {machine};
    description.layers = {Layer{"Base Layer"}};
    AnimatorController& controller = static_cast<AnimatorController&>(*made.Make(AnimatorController::GetTypeRecordStatic(), false));
    Build(description, controller);
    writer.AddObject(pathID, controller);
}
}

void AddGameAnimatorControllers(SerializedFileWriter& writer, MadeObjects& made, const GameAnimationClips& clips)
{
    AddOneStateController(writer, made, kFirstGameAnimatorControllerLocalIdentifier, kSlowingControllerName, kSlowingStateName, clips.slowing);
    AddOneStateController(writer, made, kFirstGameAnimatorControllerLocalIdentifier + 1, kMenuIntroControllerName, kMenuIntroStateName,
                          clips.menuIntro);
}
