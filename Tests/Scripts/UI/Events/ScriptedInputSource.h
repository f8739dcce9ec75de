#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Scripts/Engine/Input.h"

// Tests.ScriptedSource : InputSource answers from this state instead of the
// input manager; a case plays its timeline by changing the state between
// frames. Reset by the fixture.
struct ScriptedInputState
{
    bool hasMouse = false;
    bool hasTouch = true;
    KestuEngine::Vector2_t mousePoint{0, 0};
    KestuEngine::Vector2_t mouseScroll{0, 0};
    bool wentDown[3] = {};
    bool wentUp[3] = {};
    bool held[3] = {};
    std::vector<KestuEngine::Touch_t> touches;
    std::map<std::string, float> axes;
    std::set<std::string> buttonsDown;
};

ScriptedInputState& ScriptedInput();
// A direct touch record of the finger.
KestuEngine::Touch_t MakeTouch(int32_t fingerId, float x, float y, int32_t phase, int32_t type = 0);

void DeclareScriptedSource(vurdel::ImageBuilder& builder);
