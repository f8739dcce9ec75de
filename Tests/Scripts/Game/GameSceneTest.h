#pragma once
#include <string>
#include <vector>

#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/TextMesh.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/Enemy/EnemyHitbox.h"
#include "Scripts/Game/Enemy/EnemyMarker.h"
#include "Scripts/Game/GameService/GameServiceManager.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pieces/Piece.h"
#include "Scripts/Game/Pieces/PieceHitbox.h"
#include "Scripts/Game/Player/Gun.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/LevelIntro.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/Sound/EffectSpawner.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Tests/Scripts/Game/GameWorldTest.h"

class ResourceManager;

// What a game scene is made of, in code; the defaults make a two-level game
// in a small square.
struct GameSceneSetup
{
    std::vector<int32_t> multipliers{2, 2};  // pieces per round, one entry per level
    std::vector<float> sizeByLevel{0.0f, 6.0f, 4.0f, 0.0f};
    float baseExtent = 10.0f;
    int32_t fragmentCount = 2;  // each piece splits into this many one-part fragments
    int32_t pieceHitPoints = 1;
    float pieceSpeed = 0.0f;
    float pieceHitRadius = 1.0f;
    float enemyInterval = 3.0f;
    Vector3f playerPosition{0.0f, 0.0f, -40.0f};  // off the play plane unless a case wants contact
};

// A code-built game scene: the round manager, arena, spawn controller and
// sound player first (their starts come first, as in the game's scenes),
// then the displays, the effect spawner, the sources, the player with its
// gun, the enemy marker and the level intro; every prefab the scripts
// instantiate, with its physics, audio, particles and texts. The player's
// game service is the game's own manager over the local game service, whose
// document lies in the case's folder and whose completions wait for
// SettleGameService (Tests/Scripts/Engine/SocialPlatforms/Support).
class GameSceneTest : public GameWorldTest
{
protected:
    GameSceneTest();
    ~GameSceneTest() override;

    // The game state as a new game starts: 3 lives, score 0, multiplier 1,
    // nothing paused, no pickups; then the scene.
    void BuildScene(const GameSceneSetup& setup = {});

    // The pieces and fragments in play.
    static int32_t PieceCount();
    void TearDown() override;
    // Frames until play begins (the intro over, the round on).
    bool PlayBegun(double seconds = 10.0);
    // Ends the round in play (its count to 0) and runs the frames until the
    // next level's play begins; false when it did not within the seconds.
    bool PlayIntoNextLevel(double seconds = 30.0);
    // The pieces and fragments in play, in no particular order.
    std::vector<Piece_t*> LivePieces();
    // A bullet's hit on the piece's hitbox.
    void Hit(Piece_t* piece);
    // The enemy hitbox of the enemy out, null without one.
    EnemyHitbox_t* EnemyOut();
    // A bullet of the player's gun (with the gun's hit effect) far off the
    // play plane, for trigger calls.
    KestuEngine::Collider_t* LooseBullet();
    // The shown text of a 3D text, and a caption stand-in's.
    static std::string TextOf(KestuEngine::TextMesh_t* text);
    // Whether the object (or the component's object) is shown.
    static bool Shown(VurdelObject* objectOrComponent);
    // The values the local game service's document holds on the board.
    std::vector<int64_t> StoredScores(const char* leaderboard) const;
    std::string GameServiceStorePath() const { return FullPath("service.json"); }

    GameSceneSetup setup;
    ResourceManager* resources = nullptr;

    RoundManager_t* rounds = nullptr;
    Arena_t* arena = nullptr;
    SpawnController_t* spawner = nullptr;
    SoundPlayer_t* sound = nullptr;
    ScoreDisplay_t* display = nullptr;
    EffectSpawner_t* effects = nullptr;
    Player_t* player = nullptr;
    Gun_t* gun = nullptr;
    LevelIntro_t* intro = nullptr;
    GameServiceManager_t* gameService = nullptr;
    EnemyMarker_t* marker = nullptr;
    VurdelObject* countText = nullptr;  // CaptionText stand-ins
    VurdelObject* scoreText = nullptr;
    VurdelObject* multiplierText = nullptr;
    VurdelObject* pickupText = nullptr;
    VurdelObject* livesText = nullptr;
    KestuEngine::GameObject_t* gameCompletePanel = nullptr;
    KestuEngine::GameObject_t* enemyPrefab = nullptr;
    KestuEngine::GameObject_t* pickupPrefab = nullptr;
    KestuEngine::GameObject_t* powerUpPrefab = nullptr;
    KestuEngine::GameObject_t* bulletPrefab = nullptr;
    KestuEngine::GameObject_t* piecePrefab = nullptr;
    KestuEngine::GameObject_t* fragmentPrefab = nullptr;
    GameObject* playerObject = nullptr;

private:
    GameObject& TaggedPrefab(const char* name, GameLiteral tag);
    KestuEngine::GameObject_t* SimplePrefab(const char* name);
    KestuEngine::GameObject_t* AudioPrefab(const char* name);
    KestuEngine::GameObject_t* TextPrefab(const char* name);
    KestuEngine::GameObject_t* ParticlePrefab(const char* name);
    KestuEngine::GameObject_t* MakePiecePrefab(const char* name, int32_t fragments, KestuEngine::GameObject_t* fragment);
    KestuEngine::GameObject_t* MakeLevelTemplate(const char* name, KestuEngine::GameObject_t* variant, int32_t partsTotal);
    KestuEngine::GameObject_t* MakeBulletPrefab(const char* name);
    KestuEngine::GameObject_t* MakePowerUpPrefab();
    KestuEngine::GameObject_t* MakePickupPrefab();
    KestuEngine::GameObject_t* MakeEnemyPrefab();
    void MakePlayer();
    // A fresh document with a signed-up player and nothing reported.
    void UseLocalGameService();
    KestuEngine::TextMesh_t* MakeText(const char* name, const Vector3f& at);
    VurdelObject* MakeCaption(const char* name);
    void AddTrigger(GameObject& gameObject, float radius, bool kinematicBody);
    void Tag(GameObject& gameObject, GameLiteral tag);
    void RegisterEffect(const char* path);
};
