/*
 * Builds a complete game scene in code, with the prefabs its scripts copy, and gives the cases
 * helpers to step it, hit pieces and read back texts and stored scores. BuildScene resets the
 * random seed and the scripts' statics, adds the objects in a set order and joins them through
 * their fields, making each prefab before whatever refers to it. PlayBegun and PlayIntoNextLevel
 * then run frames until the round manager's flags say that play is on. TearDown checks the
 * captured log and resets the game service before the base class clears up.
 */
#include "Tests/Scripts/Game/GameSceneTest.h"

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Scripts/Game/Enemy/Enemy.h"
#include "Scripts/Game/Enemy/EnemyHitbox.h"
#include "Scripts/Game/EnemyBullet.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Pickup.h"
#include "Scripts/Game/Pieces/PieceHitbox.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/Bullet.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Player/PowerUpIndicator.h"
#include "Scripts/Game/Player/PowerUpItem.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/SoundClips.h"
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;

namespace
{
VurdelClass* GameObjectClass() { return vurdel::ClassOf<GameObject_t>(); }

VurdelArray* StringArray(const std::vector<const char*>& texts)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().string, static_cast<intptr_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        vurdel::ArraySetReference(array, static_cast<intptr_t>(i), vurdel::NewString(texts[i]));
    return array;
}

// Seeds the global generator in BuildScene, so a case draws the same random numbers on every run.
constexpr uint32_t kSceneSeed = 20261228;

// The local game service's document at the start of a case: a signed-up
// player, nothing on any board yet.
const char kSignedUpPlayer[] = R"({"localPlayer": {"playerID": "G:1", "alias": "Ann"}})";
// The service's clock returns this constant, so its time stands still however many frames a case
// runs.
constexpr double kServiceNow = 1700000000.0;

// Follows the wrapper's native pointer without a check, so the object must still exist.
GameObject& NativeOf(GameObject_t* gameObject) { return *static_cast<GameObject*>(gameObject->m_NativePtr); }
}

GameSceneTest::GameSceneTest()
{
    // Made once per case object and kept across repeated BuildScene calls; RegisterEffect fills
    // it.
    resources = NewTestObject<ResourceManager>();
    SetGameManager(kManagerSlotResourceManager, resources);
}

GameSceneTest::~GameSceneTest()
{
    // The slot is emptied first, so the manager table never points at a destroyed object.
    SetGameManager(kManagerSlotResourceManager, nullptr);
    Object::DestroyObjectImmediately(resources);
}

void GameSceneTest::Tag(GameObject& gameObject, GameLiteral tag) { GameObject_set_tag(WrapAs<GameObject_t>(gameObject), Literal(tag)); }

// The body is kinematic and without gravity, so physics does not push it and only code moves it.
// Pieces are the one caller that passes false: when a piece meets the ship or a bullet, the body
// is on the other side.
void GameSceneTest::AddTrigger(GameObject& gameObject, float radius, bool kinematicBody)
{
    auto& collider = *static_cast<SphereCollider*>(AddComponentByName(gameObject, "SphereCollider", nullptr));
    collider.SetRadius(radius);
    collider.SetIsTrigger(true);
    if (kinematicBody)
    {
        auto& body = *static_cast<Rigidbody*>(AddComponentByName(gameObject, "Rigidbody", nullptr));
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
    }
}

// Returns the prefab still unfinished, so that the caller can add children and scripts; the caller
// must pass it to FinishPrefab itself.
GameObject& GameSceneTest::TaggedPrefab(const char* name, GameLiteral tag)
{
    GameObject& prefab = MakePrefab(name);
    Tag(prefab, tag);
    return prefab;
}

GameObject_t* GameSceneTest::SimplePrefab(const char* name) { return FinishPrefab(MakePrefab(name)); }

GameObject_t* GameSceneTest::AudioPrefab(const char* name)
{
    GameObject& prefab = MakePrefab(name);
    AddComponentByName(prefab, "AudioSource", nullptr);
    return FinishPrefab(prefab);
}

GameObject_t* GameSceneTest::TextPrefab(const char* name)
{
    GameObject& prefab = MakePrefab(name);
    AddComponentsByName(prefab, {"MeshRenderer", "TextMesh"});
    return FinishPrefab(prefab);
}

GameObject_t* GameSceneTest::ParticlePrefab(const char* name)
{
    GameObject& prefab = MakePrefab(name);
    AddComponentByName(prefab, "ParticleSystem", nullptr);
    return FinishPrefab(prefab);
}

// A piece: its pivot child (the spin object too) and a hitbox child with
// the trigger, tagged as a hazard.
GameObject_t* GameSceneTest::MakePiecePrefab(const char* name, int32_t fragments, GameObject_t* fragment)
{
    GameObject& prefab = MakePrefab(name);
    GameObject& pivot = MakePrefab("Pivot", &prefab);
    // The trigger and its tag sit on this child while the Piece script sits on the root, so the
    // hitbox script needs the link back through pieceObject.
    GameObject& hitbox = MakePrefab("Hitbox", &prefab);
    Tag(hitbox, GameLiteral::PieceTag);
    AddTrigger(hitbox, setup.pieceHitRadius, false);
    AddComponentByName(prefab, "AudioSource", nullptr);
    auto* piece = Add<Piece_t>(prefab, "Piece");
    Add<WrapMover_t>(prefab, "WrapMover");
    Add<PieceHitbox_t>(hitbox, "PieceHitbox")->pieceObject = WrapAs<GameObject_t>(prefab);
    piece->spinObject = WrapAs<GameObject_t>(pivot);
    piece->pivot = WrapAs<GameObject_t>(pivot);
    piece->speed = setup.pieceSpeed;
    piece->hitPoints = setup.pieceHitPoints;
    piece->spinRange = FloatArray({1.0f, 1.0f, 1.0f});
    // With 2 fragments the piece splits and counts as 3 parts, itself and the two; with 0 it does
    // not split and counts as 1.
    piece->splits = fragments > 0 ? 1 : 0;
    piece->fragmentCount = fragments;
    piece->partsTotal = 1 + fragments;
    // The same fragment prefab fills every slot. With 0 fragments the array is empty, so the null
    // passed for the fragment is never stored. The count must not be negative, as it is cast to an
    // unsigned size.
    piece->fragments = ArrayOf(GameObjectClass(), std::vector<VurdelObject*>(static_cast<size_t>(fragments), fragment));
    piece->debrisPrefab = SimplePrefab("Debris");
    return FinishPrefab(prefab);
}

// A template carries only a Piece script that names the real prefab as its single variant. Its
// partsTotal has to agree with that of the variant, 3 for a piece with two fragments.
GameObject_t* GameSceneTest::MakeLevelTemplate(const char* name, GameObject_t* variant, int32_t partsTotal)
{
    GameObject& prefab = MakePrefab(name);
    auto* piece = Add<Piece_t>(prefab, "Piece");
    piece->variants = ArrayOf(GameObjectClass(), {variant});
    piece->partsTotal = partsTotal;
    return FinishPrefab(prefab);
}

GameObject_t* GameSceneTest::MakeBulletPrefab(const char* name)
{
    // The hit effect is left unset here; LooseBullet fills it in on the copy it makes.
    GameObject& prefab = TaggedPrefab(name, GameLiteral::BulletTag);
    AddTrigger(prefab, 0.25f, true);
    Add<Bullet_t>(prefab, "Bullet");
    return FinishPrefab(prefab);
}

// A power-up with its six kind icons and a magnet.
GameObject_t* GameSceneTest::MakePowerUpPrefab()
{
    GameObject& prefab = TaggedPrefab("PowerUp", GameLiteral::PowerUpTag);
    AddTrigger(prefab, 0.5f, true);
    std::vector<VurdelObject*> icons;
    // The icons share one name, so a kind is told apart only by its index in the array, 0 to 5.
    for (int kind = 0; kind < 6; ++kind)
        icons.push_back(WrapAs<GameObject_t>(MakePrefab("KindIcon", &prefab, false)));
    auto* item = Add<PowerUpItem_t>(prefab, "PowerUpItem");
    item->kindIcons = ArrayOf(GameObjectClass(), icons);
    item->vanishPrefab = SimplePrefab("Vanish");
    Add<Magnet_t>(prefab, "Magnet")->pullStrength = 30.0f;
    return FinishPrefab(prefab);
}

GameObject_t* GameSceneTest::MakePickupPrefab()
{
    GameObject& prefab = TaggedPrefab("Pickup", GameLiteral::PickupTag);
    AddTrigger(prefab, 0.5f, true);
    Add<Pickup_t>(prefab, "Pickup")->vanishPrefab = SimplePrefab("PickupVanish");
    return FinishPrefab(prefab);
}

// Reads powerUpPrefab for the drop, so MakePowerUpPrefab must have run before; otherwise the enemy
// would be given a null drop.
GameObject_t* GameSceneTest::MakeEnemyPrefab()
{
    GameObject& prefab = TaggedPrefab("Enemy", GameLiteral::EnemyTag);
    // EnemyOut finds the hitbox by this name, so the two must change together.
    GameObject& hitbox = MakePrefab("EnemyHitbox", &prefab);
    Tag(hitbox, GameLiteral::EnemyTag);
    AddTrigger(hitbox, 1.0f, true);
    AddComponentByName(prefab, "AudioSource", nullptr);
    auto* enemy = Add<Enemy_t>(prefab, "Enemy");
    enemy->wanderRange = 10;
    enemy->speed = 8.0f;
    enemy->turnInterval = 2.0f;
    enemy->audioSource = WrapAs<AudioSource_t>(*prefab.QueryComponent<AudioSource>());
    // The shot is a prefab of its own and not a child of the enemy. It is finished first, because
    // the enemy's field holds the finished wrapper.
    GameObject& shot = TaggedPrefab("EnemyShot", GameLiteral::EnemyShotTag);
    MakePrefab("ShotSpin", &shot);
    AddTrigger(shot, 0.25f, true);
    Add<EnemyBullet_t>(shot, "EnemyBullet")->speed = 20.0f;
    enemy->bulletPrefab = FinishPrefab(shot);
    auto* box = Add<EnemyHitbox_t>(hitbox, "EnemyHitbox");
    box->hitPoints = 3;
    box->hitEffect = SimplePrefab("EnemyHit");
    box->explosionEffect = SimplePrefab("EnemyExplosion");
    box->deathParticles = ParticlePrefab("EnemyDeath");
    box->dropPrefab = powerUpPrefab;
    return FinishPrefab(prefab);
}

TextMesh_t* GameSceneTest::MakeText(const char* name, const Vector3f& at)
{
    GameObject& holder = MakeAt(name, at);
    AddComponentByName(holder, "MeshRenderer", nullptr);
    return AddEngine<TextMesh_t>(holder, "TextMesh");
}

// The caption is returned as a plain script object; BuildScene casts it to a component where a
// field wants one.
VurdelObject* GameSceneTest::MakeCaption(const char* name) { return AddTestScript(MakeAt(name), "CaptionText"); }

void GameSceneTest::RegisterEffect(const char* path)
{
    GameObject& effect = MakePrefab("LevelEffect");
    FinishPrefab(effect);
    // The path is the key under which the effect can be looked up; BuildScene puts the same
    // strings into the effect spawner's resourceNames, so both sides must match exactly.
    resources->GetContainer().insert({core::string(path), PPtr<Object>(&effect)});
}

void GameSceneTest::MakePlayer()
{
    playerObject = &MakeAt("Player", setup.playerPosition);
    GameObject& ship = *playerObject;
    Tag(ship, GameLiteral::PlayerTag);
    AddTrigger(ship, 0.5f, true);
    player = Add<Player_t>(ship, "Player");
    player->shipVisual = WrapAs<GameObject_t>(MakeAt("ShipVisual", setup.playerPosition, &ship));
    player->shipModel = WrapAs<GameObject_t>(MakeAt("ShipModel", setup.playerPosition, &ship));
    // Child positions are the ship's position plus an offset. With the default setup the ship is
    // at (0, 0, -40), the aim target at (0, 5, -40), the muzzle at (0, 1, -40) and the exhaust at
    // (0, -1, -40), so the ship points along +y.
    player->aimTarget = WrapAs<GameObject_t>(MakeAt("AimTarget", setup.playerPosition + Vector3f(0, 5, 0), &ship));
    player->exhaustPoint = WrapAs<GameObject_t>(MakeAt("ExhaustPoint", setup.playerPosition + Vector3f(0, -1, 0), &ship));
    GameObject& shield = MakeAt("Shield", setup.playerPosition, &ship, false);
    AddComponentByName(shield, "AudioSource", nullptr);
    player->shield = WrapAs<GameObject_t>(shield);
    GameObject& special = MakeAt("Special", setup.playerPosition, &ship, false);
    AddComponentByName(special, "AudioSource", nullptr);
    player->special = WrapAs<GameObject_t>(special);
    player->specialParticles = AddEngine<ParticleSystem_t>(MakeAt("SpecialParticles", setup.playerPosition, &ship), "ParticleSystem");
    // The field takes the particle system component and not its object, so the component is
    // fetched from the native prefab and wrapped.
    player->exhaustPrefab = WrapAs<ParticleSystem_t>(*NativeOf(ParticlePrefab("Exhaust")).QueryComponent<ParticleSystem>());
    player->explosionPrefab = SimplePrefab("ShipExplosion");
    player->gameOverPrefab = SimplePrefab("GameOver");
    player->popupPrefab = TextPrefab("PickupPopup");
    player->menuScene = vurdel::NewString("Menu");
    // Comes before the manager is added, because it blanks the manager's statics and would wipe
    // whatever the manager had set in them.
    UseLocalGameService();
    gameService = Add<GameServiceManager_t>(MakeAt("GameService"), "GameServiceManager");
    player->gameService = gameService;

    GameObject& hud = MakeAt("PowerUpHud");
    auto* powerUps = Add<PowerUpHud_t>(hud, "PowerUpHud");
    std::vector<VurdelObject*> indicators;
    std::vector<VurdelObject*> icons;
    // Indicators and icons are filled in one loop and share an index: slot 0 of both arrays
    // belongs to the shield, slot 4 to the magnet.
    const char* names[] = {"ShieldIndicator", "BurstIndicator", "EightWayIndicator", "TripleIndicator", "MagnetIndicator"};
    for (const char* name : names)
    {
        GameObject& indicator = MakeAt(name, Vector3f(0, 0, 0), &hud, false);
        auto* timer = Add<PowerUpIndicator_t>(indicator, "PowerUpIndicator");
        timer->player = player;
        GameObject& bar = MakeAt("Bar", Vector3f(0, 0, 0), &indicator);
        static_cast<Transform*>(bar.GetTransformComponent())->SetLocalScale(Vector3f(1.6f, 1, 1));
        timer->bar = WrapAs<GameObject_t>(bar);
        indicators.push_back(WrapAs<GameObject_t>(indicator));
        icons.push_back(WrapAs<GameObject_t>(MakeAt("Icon", Vector3f(0, 0, 0), &hud)));
    }
    powerUps->indicators = ArrayOf(GameObjectClass(), indicators);
    powerUps->icons = ArrayOf(GameObjectClass(), icons);
    player->powerUpHud = powerUps;

    gun = Add<Gun_t>(ship, "Gun");
    gun->player = player;
    gun->muzzle = WrapAs<GameObject_t>(MakeAt("Muzzle", setup.playerPosition + Vector3f(0, 1, 0), &ship));
    gun->hitEffect = SimplePrefab("HitEffect");
    // The first of the gun's four bullet prefabs is also kept in the fixture, where LooseBullet
    // copies it.
    bulletPrefab = MakeBulletPrefab("Shot");
    gun->bulletPrefabs = ArrayOf(GameObjectClass(), {bulletPrefab, MakeBulletPrefab("BurstShot"), MakeBulletPrefab("EightWayShot"), MakeBulletPrefab("TripleShot")});
}

// Runs no frame itself, so all links between the scripts are in place before the first frame a
// case steps. It may be called again in one case after TearDown, as a loop over several setups
// does.
void GameSceneTest::BuildScene(const GameSceneSetup& wanted)
{
    setup = wanted;
    // Seeded before any object is added, so that whatever the scripts draw starts from the same
    // point.
    GetGlobalRandom().SetSeed(kSceneSeed);
    // Statics outlive the scene's objects. Without this reset the lives, score or level that one
    // case left behind would carry over into the next.
    StaticsOf<ScoreState_t>() = ScoreState_t::Statics{3, 0, 1};
    StaticsOf<GameState_t>() = GameState_t::Statics{};
    StaticsOf<DeviceProfile_t>() = DeviceProfile_t::Statics{};

    // The scene's first three objects, in the order the game's scenes list them.
    GameObject& roundsObject = MakeAt("RoundManager");
    rounds = Add<RoundManager_t>(roundsObject, "RoundManager");
    arena = Add<Arena_t>(MakeAt("Arena"), "Arena");
    arena->baseExtent = setup.baseExtent;
    arena->sizeByLevel = FloatArray(setup.sizeByLevel);
    spawner = Add<SpawnController_t>(MakeAt("SpawnController"), "SpawnController");

    GameObject& soundObject = MakeAt("SoundPlayer");
    sound = Add<SoundPlayer_t>(soundObject, "SoundPlayer");
    sound->effectsSource = AddEngine<AudioSource_t>(MakeAt("EffectsSource", Vector3f(0, 0, 0), &soundObject), "AudioSource");
    sound->musicSource = AddEngine<AudioSource_t>(MakeAt("MusicSource", Vector3f(0, 0, 0), &soundObject), "AudioSource");
    AudioClip_t* clip = MakeClip();
    // One clip fills every slot, so no sound index meets an empty entry; which sound was chosen
    // cannot be told from the clip.
    sound->clips = ArrayOf(vurdel::ClassOf<AudioClip_t>(), std::vector<VurdelObject*>(kSoundClipCount, clip));
    // One music clip per level, as the length of multipliers sets the number of levels throughout
    // this method.
    sound->musicClips = ArrayOf(vurdel::ClassOf<AudioClip_t>(), std::vector<VurdelObject*>(setup.multipliers.size(), clip));
    sound->fadeDelay = 7.0f;
    sound->explosionPrefab = AudioPrefab("Explosion");

    GameObject& displayObject = MakeAt("ScoreDisplay");
    display = Add<ScoreDisplay_t>(displayObject, "ScoreDisplay");
    scoreText = MakeCaption("ScoreText");
    multiplierText = MakeCaption("MultiplierText");
    pickupText = MakeCaption("PickupText");
    livesText = MakeCaption("LivesText");
    display->scoreCanvasText = static_cast<Component_t*>(scoreText);
    display->multiplierCanvasText = static_cast<Component_t*>(multiplierText);
    display->pickupText = static_cast<Component_t*>(pickupText);
    display->livesText = static_cast<Component_t*>(livesText);
    display->popupPrefab = TextPrefab("ComboPopup");
    display->playPanel = WrapAs<GameObject_t>(MakeAt("PlayPanel", Vector3f(0, 0, 0), nullptr, false));

    std::vector<const char*> effectNames;
    // Indexed by level in the loop below, so a setup may list at most four multipliers. The
    // intro's names and font sizes have four entries as well.
    const char* paths[] = {"effects/one", "effects/two", "effects/three", "effects/four"};
    for (size_t level = 0; level < setup.multipliers.size(); ++level)
    {
        RegisterEffect(paths[level]);
        effectNames.push_back(paths[level]);
    }
    effects = Add<EffectSpawner_t>(MakeAt("EffectSpawner"), "EffectSpawner");
    effects->resourceNames = StringArray(effectNames);

    // Made ahead of the bonus source and the enemy prefab, which both refer to it.
    powerUpPrefab = MakePowerUpPrefab();
    Add<BonusSource_t>(MakeAt("BonusSource"), "BonusSource")->prefab = powerUpPrefab;
    Add<ImpactSource_t>(MakeAt("ImpactSource"), "ImpactSource")->prefab = SimplePrefab("Impact");
    pickupPrefab = MakePickupPrefab();

    // The spawner, the rounds and the bullet helpers use the player, its object and the gun made
    // here, so this precedes their wiring.
    MakePlayer();

    GameObject& markerObject = MakeAt("EnemyMarker", Vector3f(0, 0, 0), nullptr, false);
    marker = Add<EnemyMarker_t>(markerObject, "EnemyMarker");
    enemyPrefab = MakeEnemyPrefab();

    // The fragment must exist before the piece whose array holds it. It gets 0 fragments itself,
    // so splitting stops after one step.
    fragmentPrefab = MakePiecePrefab("Fragment", 0, nullptr);
    piecePrefab = MakePiecePrefab("Piece", setup.fragmentCount, fragmentPrefab);
    std::vector<VurdelObject*> templates;
    // Every level uses the same piece prefab, and levels differ only in their multiplier. Two
    // levels give three array entries, the last one null.
    for (size_t level = 0; level < setup.multipliers.size(); ++level)
        templates.push_back(MakeLevelTemplate("LevelTemplate", piecePrefab, 1 + setup.fragmentCount));
    templates.push_back(nullptr);  // the game ends after the last level
    countText = MakeCaption("CountText");
    spawner->levelTemplates = ArrayOf(GameObjectClass(), templates);
    spawner->levelMultipliers = IntArray(setup.multipliers);
    spawner->enemyPrefab = enemyPrefab;
    spawner->enemyMarker = WrapAs<GameObject_t>(markerObject);
    spawner->enemyInterval = setup.enemyInterval;
    spawner->countText = static_cast<Component_t*>(countText);
    spawner->roundManager = rounds;
    // The ship's object serves as the owner of the hit sound.
    spawner->hitSoundOwner = WrapAs<GameObject_t>(*playerObject);
    spawner->soundPlayer = sound;

    gameCompletePanel = WrapAs<GameObject_t>(MakeAt("GameComplete", Vector3f(0, 0, 0), nullptr, false));
    rounds->gameCompletePanel = gameCompletePanel;
    rounds->roundHudObject = WrapAs<GameObject_t>(MakeAt("RoundHud"));
    rounds->effectSpawner = effects;
    rounds->player = player;
    rounds->playerObject = WrapAs<GameObject_t>(*playerObject);
    rounds->playObjectA = WrapAs<GameObject_t>(MakeAt("PlayA"));
    rounds->playObjectB = WrapAs<GameObject_t>(MakeAt("PlayB"));
    rounds->playObjectC = WrapAs<GameObject_t>(MakeAt("PlayC"));

    GameObject& introObject = MakeAt("LevelIntro");
    intro = Add<LevelIntro_t>(introObject, "LevelIntro");
    intro->roundManager = rounds;
    intro->soundPlayer = sound;
    intro->levelTitle = MakeText("LevelTitle", Vector3f(0, 2, 0));
    intro->levelName = MakeText("LevelName", Vector3f(0, 0, 0));
    intro->completeTitle = MakeText("CompleteTitle", Vector3f(0, 1, 0));
    intro->scoreText = MakeText("TallyScore", Vector3f(0, -1, 0));
    intro->accuracyText = MakeText("TallyAccuracy", Vector3f(0, -2, 0));
    intro->multiplierText = MakeText("TallyMultiplier", Vector3f(0, -3, 0));
    intro->levelNames = StringArray({"First Light", "Second Wind", "Third Rock", "Fourth Wall"});
    intro->levelFontSizes = IntArray({40, 36, 32, 30});
    // The intro and the round manager refer to each other, so this half of the link has to wait
    // until the intro exists.
    rounds->levelIntro = intro;
}

// Fragments come from a prefab with a name of its own, so they need a second count.
int32_t GameSceneTest::PieceCount() { return CountNamed("Piece") + CountNamed("Fragment"); }

// Both flags are needed: the round must be on and the intro finished. The seconds are a limit, and
// false means play had not begun by then. BuildScene must have run, since rounds is null before
// it.
bool GameSceneTest::PlayBegun(double seconds)
{
    return RunUntil([&] { return !rounds->roundOver && !rounds->introPlaying; }, seconds);
}

bool GameSceneTest::PlayIntoNextLevel(double seconds)
{
    // Waits for play first, so that the count is not cleared while an intro is still running.
    if (!PlayBegun(seconds))
        return false;
    // Read before the round is ended, to compare with afterwards.
    const int32_t level = StaticsOf<GameState_t>().Level;
    spawner->targetCount = 0;
    Frames(1);
    // The level must have risen by exactly one after the single frame; otherwise the result is
    // false without further waiting. Each of the two waits gets the full time, so the default of
    // 30 s allows nearly 60 s in all.
    return StaticsOf<GameState_t>().Level == level + 1 && PlayBegun(seconds);
}

// Any logged message containing the word Exception fails the case, so a case cannot log one on
// purpose.
void GameSceneTest::TearDown()
{
    // A script error in a message call is only logged: every case shows none.
    for (const CapturedLog::Entry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("Exception"), std::string::npos) << entry.message;
    // While the scripts the service's answers would reach still exist; the
    // platform and the manager start the next case as a new process finds them.
    ForgetSocialPlatform();
    StaticStorageOf<GameServiceManager_t>() = GameServiceManager_t::Statics{};
    GameWorldTest::TearDown();
}

// Clears the platform's and the manager's statics, writes the document and only then configures
// the service with its path, so nothing reported by an earlier case remains on the boards.
void GameSceneTest::UseLocalGameService()
{
    ResetSocialPlatformStatics();
    StaticStorageOf<GameServiceManager_t>() = GameServiceManager_t::Statics{};
    TemporaryFolder::WriteFile(GameServiceStorePath(), kSignedUpPlayer);
    GameServiceOptions options;
    options.storePath = GameServiceStorePath();
    options.holdCompletions = true;
    options.clock = [] { return kServiceNow; };
    ConfigureGameService(options);
}

// Reads the document from its file at every call, so it shows what has been stored and not what a
// script believes it sent. Scores come in the document's order, and a board that is not there
// gives an empty list.
std::vector<int64_t> GameSceneTest::StoredScores(const char* leaderboard) const
{
    std::vector<int64_t> values;
    for (const StoredLeaderboard& board : StoredGameService(GameServiceStorePath()).leaderboards)
        if (board.identifier == leaderboard)
            for (const StoredScore& score : board.scores)
                values.push_back(score.value);
    return values;
}

std::vector<Piece_t*> GameSceneTest::LivePieces()
{
    std::vector<Piece_t*> pieces;
    dynamic_array<Object*> alive;
    Object::FindObjectsOfType(&NativeType::GameObject, alive);
    for (Object* object : alive)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        const std::string name = gameObject->GetName();
        // Prefabs are persistent and are left out, as are inactive objects. Calling rfind from
        // position 0 tests how the name begins, so a copy whose name gained a suffix still
        // matches.
        if (!object->IsPersistent() && gameObject->IsActive() && (name.rfind("Piece", 0) == 0 || name.rfind("Fragment", 0) == 0))
            pieces.push_back(GameObject_GetComponent_T<Piece_t>(WrapAs<GameObject_t>(*gameObject)));
    }
    return pieces;
}

// Calls the trigger handler directly, so the hit lands at once, without a physics step or any real
// contact. Each call makes a new bullet for it.
void GameSceneTest::Hit(Piece_t* piece)
{
    auto* hitbox = GameObject_GetComponentInChildren_T<PieceHitbox_t>(Component_get_gameObject(piece));
    // A failed assertion leaves only this helper; the calling case goes on, marked as failed.
    ASSERT_NE(hitbox, nullptr);
    PieceHitbox_OnTriggerEnter(hitbox, LooseBullet());
}

// Returns the first match of the search, so with several enemies out it is not settled which one a
// case gets.
EnemyHitbox_t* GameSceneTest::EnemyOut()
{
    dynamic_array<Object*> alive;
    Object::FindObjectsOfType(&NativeType::GameObject, alive);
    for (Object* object : alive)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        if (!object->IsPersistent() && gameObject->IsActive() && std::string(gameObject->GetName()).rfind("EnemyHitbox", 0) == 0)
            return GameObject_GetComponent_T<EnemyHitbox_t>(WrapAs<GameObject_t>(*gameObject));
    }
    return nullptr;
}

Collider_t* GameSceneTest::LooseBullet()
{
    // Far from the arena on all three axes, so the copy touches nothing before the case passes it
    // to a handler.
    GameObject_t* made = Object_Instantiate_T(bulletPrefab, Vector3_t{500.0f, 500.0f, 500.0f}, Quaternion_t{0, 0, 0, 1});
    GameObject_GetComponent_T<Bullet_t>(made)->hitEffect = gun->hitEffect;
    return GameObject_GetComponent_T<Collider_t>(made);
}

std::string GameSceneTest::TextOf(TextMesh_t* text) { return Native<TextRenderingPrivate::TextMesh>(text).GetText().c_str(); }

// Takes a game object or a component; anything that is not a game object is treated as a
// component, and its owner is asked. Only the object's own flag is read, so a child under a hidden
// parent still counts as shown.
bool GameSceneTest::Shown(VurdelObject* objectOrComponent)
{
    if (vurdel_object_isinst(objectOrComponent, GameObjectClass()) != nullptr)
        return NativeOf(static_cast<GameObject_t*>(objectOrComponent)).IsSelfActive();
    return NativeObjectOf(objectOrComponent).IsSelfActive();
}
