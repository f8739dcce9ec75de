/*
 * Start hooks a static handler to a scene event, and Update then adds up frame time until a
 * one-shot request for build index 1 goes out. The handler takes the mode from its arguments and
 * reads nothing from a Loader_t, so it does not depend on the object that made the request.
 */
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"

// The player's end-to-end script of a scene change: at Start it listens to
// SceneManager.sceneLoaded, and once 0.7 s of game time have passed it loads
// the scene of build index 1, which replaces its own.
namespace EndToEnd
{
using namespace KestuEngine;

struct Loader_t : VurdelBehaviour_t
{
    float gameTime;
    bool loading;
};

constexpr float kLoadAfter = 0.7f;

void Loader_SceneLoaded(Scene_t, int32_t mode)
{
    VURDEL_METHOD_FRAME(Loader_SceneLoaded);
    LogThroughDebugHandler(3, vurdel::NewString(("loader: scene loaded, mode " + std::to_string(mode)).c_str()), nullptr);
}

void Loader_Start(Loader_t*)
{
    VURDEL_METHOD_FRAME(Loader_Start);
    // The delegate's class comes from the event field's own type, so the handler matches what the
    // add accessor is given. Its target is null because Loader_SceneLoaded is static.
    VurdelField* event = vurdel_class_get_field_from_name(vurdel::ClassOf<SceneManager_t>(), "sceneLoaded");
    VurdelObject* handler = vurdel::NewDelegate(vurdel_field_get_type(event)->klass, nullptr, vurdel::tMethodOf<&Loader_SceneLoaded>);
    void* arguments[] = {handler};
    vurdel::Invoke(LibraryMethod(vurdel::ClassOf<SceneManager_t>(), "add_sceneLoaded", 1), nullptr, arguments);
}

void Loader_Update(Loader_t* self)
{
    VURDEL_METHOD_FRAME(Loader_Update);
    self->gameTime += Time_get_deltaTime();
    // With frames of 0.02 s the sum reaches 0.7 after about 35 Updates. The flag keeps any later
    // Update of this object from asking again, which would give the handler a second load to
    // report.
    if (self->loading || self->gameTime < kLoadAfter)
        return;
    self->loading = true;
    LogThroughDebugHandler(3, vurdel::NewString("loader: loading scene 1"), nullptr);
    SceneManager_LoadScene(1);
}

VURDEL_CLASS(Loader_t, "Assembly - EndToEnd.dll", "public class EndToEnd.Loader : VurdelBehaviour")
{
    VURDEL_FIELD("private float gameTime", gameTime);
    VURDEL_FIELD("private bool loading", loading);
    VURDEL_METHOD("private void Start()", Loader_Start);
    VURDEL_METHOD("private void Update()", Loader_Update);
    VURDEL_METHOD("private static void SceneLoaded(KestuEngine.SceneManagement.Scene scene, KestuEngine.SceneManagement.LoadSceneMode mode)",
                  Loader_SceneLoaded);
}
}
