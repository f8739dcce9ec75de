/*
 * Ties the managed field declarations of four component classes to the members of their native
 * structs, so a member added or renamed there needs its entry here kept in step; no methods are
 * declared, only references for other scripts to read.
 */
#include "Scripts/Game/Markers/GameMarkers.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

VURDEL_CLASS(PowerUpHud_t, "Assembly - Game.dll", "public class PowerUpHud : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject[] indicators", indicators);
    VURDEL_FIELD("public GameObject[] icons", icons);
}

VURDEL_CLASS(BonusSource_t, "Assembly - Game.dll", "public class BonusSource : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject prefab", prefab);
}

VURDEL_CLASS(ImpactSource_t, "Assembly - Game.dll", "public class ImpactSource : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject prefab", prefab);
}

VURDEL_CLASS(FieldMember_t, "Assembly - Game.dll", "public class FieldMember : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject refA", refA);
    VURDEL_FIELD("public GameObject refB", refB);
}
