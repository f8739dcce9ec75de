#pragma once
#include "Scripts/Engine/EngineObject.h"

// The heads-up display's texts and the score popup. Data only. Main thread.
struct ScoreDisplay_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Component_t* scoreCanvasText;       // canvas texts
    KestuEngine::Component_t* multiplierCanvasText;
    KestuEngine::Component_t* pickupText;
    KestuEngine::Component_t* livesText;
    KestuEngine::GameObject_t* popupPrefab;
    KestuEngine::GameObject_t* playPanel;
};
