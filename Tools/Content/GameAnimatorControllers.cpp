/*
 * Compiles two single-state controllers from descriptions and hands each to the writer under a
 * fixed identifier. The clips are referred to by instance ID, so they must have been made first.
 */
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
    AnimatorController& controller = static_cast<AnimatorController&>(*made.Make(AnimatorController::GetTypeRecordStatic(), false));
    // The final false turns looping off, so the state plays its clip a single time.
    controllerbuilder::Build(controllerbuilder::OneStateController(name, stateName, clip, false), controller);
    writer.AddObject(pathID, controller);
}
}

// Writes the slowing controller at 300 and the menu intro's at 301. Other code can rely on those
// numbers, so a new controller belongs after them.
void AddGameAnimatorControllers(SerializedFileWriter& writer, MadeObjects& made, const GameAnimationClips& clips)
{
    AddOneStateController(writer, made, kFirstGameAnimatorControllerLocalIdentifier, kSlowingControllerName, kSlowingStateName, clips.slowing);
    AddOneStateController(writer, made, kFirstGameAnimatorControllerLocalIdentifier + 1, kMenuIntroControllerName, kMenuIntroStateName,
                          clips.menuIntro);
}
