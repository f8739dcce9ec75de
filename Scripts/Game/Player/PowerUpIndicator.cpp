/*
 * Times one power-up by shrinking its bar each frame, and switches the effect off on the player
 * when the bar is empty. Time stands still while the indicator is hidden, the game is paused or
 * the round is over, so CollectPowerUp in Player.cpp has to show the indicator to start the clock.
 */
#include "Scripts/Game/Player/PowerUpIndicator.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/RoundManager.h"

using namespace KestuEngine;

namespace
{
bool NamedAs(GameObject_t* gameObject, GameLiteral name) { return vurdel::StringsEqual(Object_get_name(gameObject), Literal(name)); }
}

void PowerUpIndicator_Update(PowerUpIndicator_t* self)
{
    VURDEL_METHOD_FRAME(PowerUpIndicator_Update);
    GameObject_t* own = GameObjectOf(self);
    Player_t* player = Checked(self->player);
    if (!GameObject_get_activeSelf(own) || GamePaused() || Checked(player->roundManager)->roundOver)
        return;
    Transform_t* bar = TransformOf(self->bar);
    Vector3_t scale = Transform_get_localScale(bar);
    // A full bar of 1.6 lasts 1.6 / 0.12, or about 13.3 seconds.
    scale.x -= 0.12f * Time_get_deltaTime();
    Transform_set_localScale(bar, scale);
    if (scale.x > 0.0f)
        return;
    SetShown(own, false);
    Transform_set_localScale(bar, Vector3_t{1.6f, 1.0f, 1.0f});
    // The object's name decides which effect ends here; under another name only the indicator is
    // hidden.
    if (NamedAs(own, GameLiteral::ShieldIndicatorName))
        SetShown(player->shield, false);
    if (NamedAs(own, GameLiteral::MagnetIndicatorName))
    {
        player->specialActive = false;
        SetShown(player->special, false);
        ParticleSystem_Stop(Checked(player->specialParticles));
        // CollectPowerUp plays the magnet's sound through this source, so it is stopped here.
        AudioSource_Stop(Checked(GameObject_GetComponent_T<AudioSource_t>(Checked(player->special))));
    }
}

VURDEL_CLASS(PowerUpIndicator_t, "Assembly - Game.dll", "public class PowerUpIndicator : VurdelBehaviour")
{
    VURDEL_FIELD("public Player player", player);
    VURDEL_FIELD("public GameObject bar", bar);
    VURDEL_METHOD("private void Update()", PowerUpIndicator_Update);
}
