/*
 * Declares the shared game state to the managed runtime as a static class, pairing each managed
 * field name and type with the native static that stores it.
 */
#include "Scripts/Game/GameState.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

VURDEL_CLASS(GameState_t, "Assembly - Game.dll", "public static class GameState")
{
    VURDEL_STATIC_FIELD("public static int Level", Level);
    VURDEL_STATIC_FIELD("public static int PickupCount", PickupCount);
    VURDEL_STATIC_FIELD("public static bool Paused", Paused);
    VURDEL_STATIC_FIELD("public static float ShotsFired", ShotsFired);
    VURDEL_STATIC_FIELD("public static float TargetCount", TargetCount);
    VURDEL_STATIC_FIELD("public static float Accuracy", Accuracy);
}
