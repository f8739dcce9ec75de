// kestu-content-scripttest --out DIR: the content builder's data, then level0
// replaced by one game object with the end-to-end behaviours: a Waiter,
// whose event holds a mode-1 listener (Hello) and a mode-3 one (Number with
// 3), a Thrower and a Loader; and level1, the scene the Loader loads, with
// the game's slowing object: an animator playing the shared slowing
// controller, the game's AnimatorSlowdown running its speed down, and the
// end-to-end SlowingProbe logging the pose.
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Tools/Content/GameAnimatorControllers.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/ScriptEventListeners.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using namespace KestuEngine;

// Gives null when the class cannot be linked, which both callers check before using the result.
// Scripts gathered in the list are left for the caller to destroy.
VurdelBehaviour* AddEndToEndBehaviour(GameObject& gameObject, const char* className, SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts)
{
    return AddLinkedBehaviour(gameObject, "Assembly - EndToEnd.dll", "EndToEnd", className, writer, scripts);
}

bool WriteEndToEndScene(const std::string& path, std::string& error)
{
    // Has to come before the first behaviour is added, since the classes are looked up by assembly
    // and name. WriteSecondScene makes no such call and relies on this scene being written first.
    LoadLinkedScriptImages();
    SerializedFileWriter writer;
    std::vector<VurdelScript*> scripts;
    GameObject* gameObject = CreateGameObject("Waiter", true, 0, {"Transform"});
    VurdelBehaviour* waiter = AddEndToEndBehaviour(*gameObject, "Waiter", writer, scripts);
    VurdelBehaviour* thrower = AddEndToEndBehaviour(*gameObject, "Thrower", writer, scripts);
    VurdelBehaviour* loader = AddEndToEndBehaviour(*gameObject, "Loader", writer, scripts);
    bool written = waiter != nullptr && thrower != nullptr && loader != nullptr;
    if (!written)
        error = "the end-to-end scripts are not linked";
    else
    {
        // The listeners are added to the live script instance, whose constructor has already made
        // onReady. The waiter is both the event's holder and the target of its listeners.
        VurdelObject* instance = waiter->GetInstance();
        ListenerArgument three;
        three.intValue = 3;
        // Hello is added before Number, which is the order their log lines are expected in. If the
        // first call fails the second is skipped, so error keeps the first failure.
        written = ListenToScriptEvent(instance, "onReady", instance, "Hello", kListenerModeVoid, error) &&
                  ListenToScriptEvent(instance, "onReady", instance, "Number", kListenerModeInt, error, three);
    }
    if (written)
    {
        // Each object gets its own number within the file, and all are added before WriteFile is
        // called.
        writer.AddObject(1, *gameObject);
        writer.AddObject(2, *gameObject->QueryComponent<Transform>());
        writer.AddObject(3, *waiter);
        writer.AddObject(4, *thrower);
        writer.AddObject(5, *loader);
        written = writer.WriteFile(path);
        if (!written)
            error = "cannot write " + path;
    }
    // Reached on success and failure alike, and only after the write, because the behaviours and
    // their scripts must still exist while the file is made.
    DestroyObjectChecked(gameObject);
    for (VurdelScript* script : scripts)
        DestroyObjectChecked(script);
    return written;
}

// level1: one game object "Second" and the slowing object.
bool WriteSecondScene(const std::string& path, std::string& error)
{
    SerializedFileWriter writer;
    std::vector<VurdelScript*> scripts;
    MadeObjects made;
    GameObject* gameObject = CreateGameObject("Second", true, 0, {"Transform"});
    GameObject* slowing = CreateGameObject("Slowing", true, 0, {"Transform"});
    Animator& animator = *static_cast<Animator*>(AddComponentByName(*slowing, "Animator", nullptr));
    auto* slowdown = static_cast<VurdelBehaviour*>(AddLinkedBehaviour(*slowing, "Assembly - Game.dll", "", "AnimatorSlowdown", writer, scripts));
    VurdelBehaviour* probe = AddEndToEndBehaviour(*slowing, "SlowingProbe", writer, scripts);
    // Both behaviours are checked before the cast below reaches into the slowdown's instance.
    bool written = slowdown != nullptr && probe != nullptr;
    if (!written)
        error = "the slowing object's scripts are not linked";
    else
    {
        // The cast holds because this behaviour was added under the class name AnimatorSlowdown.
        // The rate is set on the instance before the behaviour is added to the writer, so that the
        // scene carries it.
        static_cast<AnimatorSlowdown_t*>(slowdown->GetInstance())->decayRate = kSlowingDecayRate;
        // The controller stands in for the one the shared assets hold.
        ::Object& controller = *made.Make(AnimatorController::GetTypeRecordStatic(), false);
        writer.MapReference(controller.GetInstanceID(), writer.AddExternalReference(kSharedAssetsFileName), kFirstGameAnimatorControllerLocalIdentifier);
        animator.SetController(controller.GetInstanceID());
        writer.AddObject(1, *gameObject);
        writer.AddObject(2, *gameObject->QueryComponent<Transform>());
        writer.AddObject(3, *slowing);
        writer.AddObject(4, *slowing->QueryComponent<Transform>());
        writer.AddObject(5, animator);
        writer.AddObject(6, *slowdown);
        writer.AddObject(7, *probe);
        written = writer.WriteFile(path);
        if (!written)
            error = "cannot write " + path;
    }
    // The animator, slowdown and probe are components of the slowing object and get no separate
    // destroy call; the scripts are separate objects and do.
    DestroyObjectChecked(gameObject);
    DestroyObjectChecked(slowing);
    for (VurdelScript* script : scripts)
        DestroyObjectChecked(script);
    return written;
}

// The second scene is tried only if the first was written, so error describes the scene that
// failed. The name level1 goes with the build index 1 that the Loader asks for.
bool WriteLevels(const std::string& data, std::string& error)
{
    return WriteEndToEndScene(data + "/" + kFirstSceneName, error) && WriteSecondScene(data + "/level1", error);
}
}

// WriteLevels is handed over as a callback, and the result of RunTestDataWriter becomes the exit
// status of the process.
int main(int argc, char** argv)
{
    return RunTestDataWriter(argc, argv, "kestu-content-scripttest", WriteLevels, {"Assets/Scenes/Second.kestu"});
}
