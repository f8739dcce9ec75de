/*
 * Registers the score display's fields with the runtime and holds no logic; RoundManager_Update
 * writes the score and multiplier texts, and RoundManager_BeginPlay shows playPanel.
 */
#include "Scripts/Game/Rounds/ScoreDisplay.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

VURDEL_CLASS(ScoreDisplay_t, "Assembly - Game.dll", "public class ScoreDisplay : VurdelBehaviour")
{
    VURDEL_FIELD("public Component scoreCanvasText", scoreCanvasText);
    VURDEL_FIELD("public Component multiplierCanvasText", multiplierCanvasText);
    VURDEL_FIELD("public Component pickupText", pickupText);
    VURDEL_FIELD("public Component livesText", livesText);
    VURDEL_FIELD("public GameObject popupPrefab", popupPrefab);
    VURDEL_FIELD("public GameObject playPanel", playPanel);
}
