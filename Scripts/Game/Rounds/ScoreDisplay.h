#pragma once
#include "Scripts/Engine/EngineObject.h"

// The heads-up display's texts and the score popup. Data only. Main thread.
struct ScoreDisplay_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::Component_t> scoreCanvasText;       // canvas texts
    vurdel::Ref<KestuEngine::Component_t> multiplierCanvasText;
    vurdel::Ref<KestuEngine::Component_t> pickupText;
    vurdel::Ref<KestuEngine::Component_t> livesText;
    vurdel::Ref<KestuEngine::GameObject_t> popupPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> playPanel;
};
