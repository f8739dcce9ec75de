// kestu-content-menuflow --out DIR: the content builder's data, its menu
// written again with a clock on the intro's object that calls the intro's
// end when the intro clip would have ended (the player does not evaluate
// animators yet). Everything else is the shipped data.
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Scripts/Engine/Behaviour.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"
#include "Tools/Content/GameAnimationClips.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
struct MenuIntroClock_t : KestuEngine::VurdelBehaviour_t
{
    float after;
};

bool AddIntroClock(GameObject& intro, SerializedFileWriter& level, MadeObjects& made, std::string& error)
{
    std::vector<VurdelScript*> scripts;
    VurdelBehaviour* clock = AddLinkedBehaviour(intro, "Assembly - UIEndToEnd.dll", "UIEndToEnd", "MenuIntroClock", level, scripts);
    for (VurdelScript* script : scripts)
        made.Keep(script);
    if (clock == nullptr || clock->GetInstance() == nullptr)
    {
        error = "the intro clock is not linked";
        return false;
    }
    static_cast<MenuIntroClock_t*>(clock->GetInstance())->after = kMenuIntroClipLength;
    return true;
}

bool WriteLevels(const std::string& data, std::string& error) { return WriteMenuSceneWithScripts(data + "/" + kFirstSceneName, error, &AddIntroClock); }
}

int main(int argc, char** argv) { return RunTestDataWriter(argc, argv, "kestu-content-menuflow", WriteLevels); }
