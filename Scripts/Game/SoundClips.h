#pragma once
#include <cstdint>

// The sound player's clips by index, as every game script plays them.
enum SoundClip : int32_t
{
    kSoundSingleShot = 0,
    kSoundEightWayShot = 1,
    kSoundBurstShot = 2,
    kSoundTripleShot = 3,
    kSoundEnemyShot = 4,
    kSoundExplosionFirst = 5,  // 5, 6 and 7: a piece's explosion draws one
    kSoundExplosionEnd = 8,    // one past the last explosion (Random.Range's upper bound)
    kSoundDeath = 9,
    kSoundEnemyDestroyed = 10,
    kSoundHit = 11,
    kSoundBounce = 12,
    kSoundLevelEnd = 13,
    kSoundCombo = 14,
    kSoundPickup = 15,
    kSoundEnemyArrival = 16,  // through the enemy's own audio source
    kSoundPowerUp = 17,
    kSoundShield = 18,        // through the shield's own audio source
    kSoundMagnet = 19,        // through the special object's own audio source
    kSoundPlayBegins = 20,    // also the respawn
    kSoundLevelIntro = 21,
    kSoundTallyTick = 22,
    kSoundClick = 25,
};

// The sound player's clip array holds indices 0 to 25.
constexpr int32_t kSoundClipCount = 26;
