/*
 * Builds the game's level in memory, checks it, wakes it and writes it as a level file and a
 * prefabs file. MakePrefabs fills a Prefabs record first, since scene scripts refer to prefabs;
 * MakeScene then creates the scene through helpers that pass a SceneParts record along, so their
 * order matters. A script that is not linked gives a null pointer, which the helpers step over,
 * and BuildGameScene turns it into an error at the end. The Builder owns the writers, the made
 * objects and the root lists for the whole run.
 */
#include "Tools/Content/GameScene.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Materials.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/TextMesh.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/Bloom.h"
#include "Scripts/Game/Enemy/Enemy.h"
#include "Scripts/Game/Enemy/EnemyHitbox.h"
#include "Scripts/Game/Enemy/EnemyMarker.h"
#include "Scripts/Game/EnemyBullet.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pickup.h"
#include "Scripts/Game/Pieces/Piece.h"
#include "Scripts/Game/Pieces/FieldPopulator.h"
#include "Scripts/Game/Pieces/PieceHitbox.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/Bullet.h"
#include "Scripts/Game/Player/Gun.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Player/PowerUpIndicator.h"
#include "Scripts/Game/Player/PowerUpItem.h"
#include "Scripts/Game/Rounds/LevelIntro.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/Sound/EffectSpawner.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/CanvasParts.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameLiteralTable.h"
#include "Tools/Content/GameParticles.h"
#include "Tools/Content/GamePrefabs.h"
#include "Tools/Content/GameResources.h"
#include "Tools/Content/GameSceneChecks.h"
#include "Tools/Content/GameSceneHud.h"
#include "Tools/Content/GameScripts.h"
#include "Tools/Content/GameSettings.h"
#include "Tools/Content/GameSounds.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/Content/SceneBuilder.h"
#include "Tools/Content/SceneSetUps.h"
#include "Tools/Content/ScriptArrays.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace KestuEngine;

namespace
{
// The play square and its rounds: a level's square is the base plus its
// size, the pieces per round rise by one a level.
constexpr float kBaseExtent = 14.0f;
const std::vector<float> kSizeByLevel = {0.0f, 8.0f, 6.0f, 4.0f};
// One entry per level, as in the two tables below, with level 1 first.
const std::vector<int32_t> kLevelMultipliers = {2, 3, 4};
const std::vector<const char*> kLevelNames = {"First Light", "Rubble Belt", "Deep Field"};
const std::vector<int32_t> kLevelFontSizes = {40, 36, 34};
constexpr int32_t kCompleteTitleFontSize = 64;
// The icon materials of the power-up kinds, in the scripts' kind order.
constexpr const char* kKindIcons[] = {"IconShield", "IconBurst", "IconEightWay", "IconTriple", "IconMagnet", "IconExtraLife"};
// A fourth level needs more than a new count: entries in the tables above, and a fourth name where
// MakeScene fills the effect spawner.
static_assert(kGameLevelCount == 3, "one entry a level");
// Far away with a narrow angle, which keeps perspective slight: 10.5 degrees at 250 units span
// about 2 * 250 * tan(5.25 degrees) = 46 units at the play plane. The two numbers belong together;
// changing one alone changes how much of the play square is seen.
constexpr float kCameraDistance = 250.0f;
constexpr float kCameraFieldOfView = 10.5f;
constexpr uint32_t kBuilderSeed = 20261;
// Longer than any level: a field gem leaves when it is picked up or the level ends.
constexpr float kFieldGemLife = 3600.0f;
// A 3D text's anchor and alignment: in the middle of its holder, lines centred.
constexpr int16_t kTextMeshMiddleCentre = 4;
constexpr int16_t kTextMeshCentred = 1;
// Half a turn about y: the camera looks at the play plane from +z, and the
// 3D texts (drawn towards -z) turn to it.
const Quaternionf kFacingTheCamera = EulerToQuaternion(Vector3f(0.0f, 180.0f, 0.0f) * kDeg2Rad, 4);
// Path IDs AddLevelObjects may take after the scene's objects.
constexpr int64_t kLevelSettingsRoom = 16;

// Everything the scene and its prefabs are made of, and where each goes.
class Builder : public SceneBuilder
{
public:
    // The canvas parts take the level writer and the made objects, which belong to the base class
    // and so exist before ui does. The tag manager must have the game's tags before the first call
    // of Tag, which resolves names through it.
    Builder() : ui(level, made, false)
    {
        tags = static_cast<TagManager*>(made.Make(TagManager::GetTypeRecordStatic(), false));
        tags->Reset();
        ApplyGameTags(*tags);
    }

    // The prefab flag picks the root list and with it the output file: objects under prefabRoots
    // go to the prefabs file, those under sceneRoots to the level. A child has to be made with the
    // same flag as its parent.
    GameObject& Make(const char* name, GameObject* parent, bool prefab, const Vector3f& at = Vector3f(0, 0, 0), bool shown = true)
    {
        return MakeObject(name, parent, prefab ? prefabRoots : sceneRoots, at, shown);
    }
    GameObject& Prefab(const char* name, GameObject* parent = nullptr) { return Make(name, parent, true); }
    GameObject& Scene(const char* name, GameObject* parent = nullptr, const Vector3f& at = Vector3f(0, 0, 0), bool shown = true)
    {
        return Make(name, parent, false, at, shown);
    }

    // Takes a literal's id, not the tag's text, so that the object carries the very tag the
    // scripts compare with. An unknown tag becomes 0, since casting a negative value to uint16_t
    // would give a large tag number instead.
    void Tag(GameObject& gameObject, const char* literalID)
    {
        const int32_t value = tags->StringToTag(core::string(GameLiteralText(literalID).c_str()));
        gameObject.SetTag(static_cast<uint16_t>(value < 0 ? 0 : value));
    }

    // A sphere that reports touches without blocking. With body set it also gets a rigidbody that
    // neither gravity nor forces move, leaving its motion to the scripts; without it the object
    // has just the collider.
    void Trigger(GameObject& gameObject, float radius, bool body)
    {
        auto& sphere = *static_cast<SphereCollider*>(AddComponentByName(gameObject, "SphereCollider", nullptr));
        sphere.SetRadius(radius);
        sphere.SetIsTrigger(true);
        if (body)
        {
            auto& rigidbody = *static_cast<Rigidbody*>(AddComponentByName(gameObject, "Rigidbody", nullptr));
            rigidbody.SetIsKinematic(true);
            rigidbody.SetUseGravity(false);
        }
    }

    // Mesh and material are named, not built here: both come from the shared assets, so objects
    // drawn with the same names use the same assets.
    void Draw(GameObject& gameObject, const char* mesh, const char* material)
    {
        AddComponentsByName(gameObject, {"MeshFilter", "MeshRenderer"});
        gameObject.QueryComponent<MeshFilter>()->SetMesh(Shared(Mesh::GetTypeRecordStatic(), GameAssetKind::kMesh, mesh));
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, Shared(Material::GetTypeRecordStatic(), GameAssetKind::kMaterial, material));
    }
    // The effect must be a row of the particle table, as MakeParticleObject answers null for other
    // names. The object is created under the effect's name and then renamed. With a parent it
    // joins that parent's tree and is written wherever the parent goes; without one it becomes a
    // prefab root.
    GameObject& Particles(const char* name, const char* effect, GameObject* parent = nullptr)
    {
        GameObject* system = MakeParticleObject(made, effect, Shared(Material::GetTypeRecordStatic(), GameAssetKind::kMaterial, "SparkAdditive"));
        system->SetName(name);
        if (parent != nullptr)
            system->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
        else
            prefabRoots.push_back(system);
        return *system;
    }

    TagManager* tags = nullptr;
    // The order in the two lists is the order of waking and of the identifiers in the files.
    std::vector<GameObject*> prefabRoots;
    std::vector<GameObject*> sceneRoots;
    CanvasParts ui;  // the canvas goes into the level only
};

VurdelClass* GameObjectClass() { return vurdel::ClassOf<GameObject_t>(); }
} // namespace

namespace
{
// What MakePrefabs hands to the scene. These are script-side objects, ready to be stored in script
// fields; the exhaust is the particle system component itself, because the player's field has that
// type.
struct Prefabs
{
    GameObject_t* powerUp = nullptr;
    GameObject_t* impact = nullptr;
    GameObject_t* hitEffect = nullptr;
    GameObject_t* explosion = nullptr;
    GameObject_t* enemy = nullptr;
    GameObject_t* comboPopup = nullptr;
    GameObject_t* pickupPopup = nullptr;
    GameObject_t* shipExplosion = nullptr;
    GameObject_t* gameOver = nullptr;
    ParticleSystem_t* exhaust = nullptr;
    std::vector<VurdelObject*> bullets;
    std::vector<VurdelObject*> templates;
};

// A 3D text centred on its object and turned to the camera; text is what it
// shows before a script sets it.
void CentreText(GameObject& holder, const char* text, int32_t fontSize)
{
    // The text component must already be on the holder; without one the object is merely turned
    // and the text and size are dropped.
    holder.QueryComponent<Transform>()->SetLocalRotation(kFacingTheCamera);
    if (auto* mesh = holder.QueryComponent<TextRenderingPrivate::TextMesh>())
    {
        mesh->m_Anchor = kTextMeshMiddleCentre;
        mesh->m_Alignment = kTextMeshCentred;
        mesh->m_Text = text;
        mesh->m_FontSize = fontSize;
    }
}

// A score popup, which rises and goes after its two seconds (its scripts
// write it and mirror it to the camera).
GameObject_t* PopupPrefab(Builder& b, const char* name)
{
    // Not passed through CentreText: the popup's own scripts see to how it faces the camera, so it
    // keeps its plain rotation here.
    GameObject& prefab = b.Prefab(name);
    AddComponentsByName(prefab, {"MeshRenderer", "TextMesh"});
    b.Add<RisingPopup_t>(prefab, "RisingPopup");
    return b.Object(prefab);
}

// The bullets are alike except for their names, so a change here reaches all the gun's shots. The
// body is on the bullet, which lets it touch hitboxes that have a collider alone, such as the
// rocks'.
GameObject_t* BulletPrefab(Builder& b, const char* name)
{
    GameObject& prefab = b.Prefab(name);
    b.Tag(prefab, "BulletTag");
    b.Trigger(prefab, 0.25f, true);
    b.Draw(prefab, "Bullet", "BulletGlow");
    b.Add<Bullet_t>(prefab, "Bullet");
    return b.Object(prefab);
}

// A piece: its pivot child (the spin object too) drawing the rock, a hitbox
// child with the trigger, tagged as a hazard.
GameObject_t* PiecePrefab(Builder& b, const char* name, const char* mesh, float radius, int32_t hitPoints, GameObject_t* fragment,
                          int32_t fragmentParts)
{
    GameObject& prefab = b.Prefab(name);
    GameObject& pivot = b.Prefab("Pivot", &prefab);
    // Drawn on the pivot, not on the prefab's root, so that spinning the rock turns neither the
    // root nor the hitbox.
    b.Draw(pivot, mesh, "RockGrey");
    GameObject& hitbox = b.Prefab("Hitbox", &prefab);
    b.Tag(hitbox, "PieceTag");
    b.Trigger(hitbox, radius, false);
    AddComponentByName(prefab, "AudioSource", nullptr);
    Piece_t* piece = b.Add<Piece_t>(prefab, "Piece");
    b.Add<WrapMover_t>(prefab, "WrapMover");
    PieceHitbox_t* box = b.Add<PieceHitbox_t>(hitbox, "PieceHitbox");
    // Without its scripts the piece is left half set up, but still returned so that the larger
    // sizes can be made; the build is refused later.
    if (piece == nullptr || box == nullptr)
        return b.Object(prefab);
    box->pieceObject = b.Object(prefab);
    piece->spinObject = b.Object(pivot);
    piece->pivot = b.Object(pivot);
    piece->speed = 3.0f;
    piece->hitPoints = hitPoints;
    piece->spinRange = FloatArray({1.0f, 1.0f, 1.0f});
    // A piece either breaks into two or not at all; without a fragment the array below is empty
    // and splits is 0.
    const int32_t fragments = fragment != nullptr ? 2 : 0;
    piece->splits = fragments > 0 ? 1 : 0;
    piece->fragmentCount = fragments;
    // Counts the piece itself and all that can come of it, given the total of one fragment. Small
    // is 1, medium 1 + 2 * 1 = 3, large 1 + 2 * 3 = 7.
    piece->partsTotal = 1 + fragments * fragmentParts;
    // Both entries name the same fragment prefab.
    piece->fragments = ObjectArray(GameObjectClass(), std::vector<VurdelObject*>(static_cast<size_t>(fragments), fragment));
    // Each piece prefab gets a debris prefab of its own, added as a further prefab root.
    piece->debrisPrefab = b.Object(b.Particles("Debris", "HitSpark"));
    return b.Object(prefab);
}

// The order follows the references: the power-up comes before the enemy that drops it, the shot
// before the enemy script that fires it, and the small rock before the larger ones.
void MakePrefabs(Builder& b, Prefabs& p)
{
    p.impact = b.Object(b.Particles("Impact", "HitSpark"));
    p.hitEffect = b.Object(b.Particles("HitEffect", "HitSpark"));
    GameObject& explosion = b.Particles("Explosion", "Explosion");
    AddComponentByName(explosion, "AudioSource", nullptr);
    p.explosion = b.Object(explosion);
    p.shipExplosion = b.Object(b.Particles("ShipExplosion", "Explosion"));
    GameObject& gameOver = b.Prefab("GameOver");
    AddComponentsByName(gameOver, {"MeshRenderer", "TextMesh"});
    // Called after the components are added, since it writes into the text mesh.
    CentreText(gameOver, "Game over", kCompleteTitleFontSize);
    p.gameOver = b.Object(gameOver);
    p.comboPopup = PopupPrefab(b, "ComboPopup");
    p.pickupPopup = PopupPrefab(b, "PickupPopup");
    p.exhaust = Builder::Wrap<ParticleSystem_t>(*b.Particles("Exhaust", "Exhaust").QueryComponent<ParticleSystem>());

    GameObject& powerUp = b.Prefab("PowerUp");
    b.Tag(powerUp, "PowerUpTag");
    b.Trigger(powerUp, 0.6f, true);
    b.Draw(powerUp, "Gem", "PowerUpShell");
    std::vector<VurdelObject*> icons;
    // The loop runs over all six entries of kKindIcons, so an icon's index in the array is its
    // kind.
    for (int kind = 0; kind < 6; ++kind)
    {
        GameObject& icon = b.Prefab("KindIcon", &powerUp);
        b.Draw(icon, "Quad", kKindIcons[kind]);
        icons.push_back(b.Object(icon));
        // Prefab takes no shown flag, so the icon is put on the hidden list by hand. All six start
        // hidden, and the power-up shows no glyph until one is switched on.
        b.hidden.push_back(icon.GetInstanceID());
    }
    if (PowerUpItem_t* item = b.Add<PowerUpItem_t>(powerUp, "PowerUpItem"))
    {
        item->kindIcons = ObjectArray(GameObjectClass(), icons);
        item->vanishPrefab = b.Object(b.Particles("Vanish", "HitSpark"));
    }
    if (Magnet_t* magnet = b.Add<Magnet_t>(powerUp, "Magnet"))
        magnet->pullStrength = 30.0f;
    p.powerUp = b.Object(powerUp);

    // The gun receives these in this order as its bullet array; reordering the names changes which
    // prefab sits at which index.
    for (const char* name : {"Shot", "BurstShot", "EightWayShot", "TripleShot"})
        p.bullets.push_back(BulletPrefab(b, name));

    GameObject& enemy = b.Prefab("Enemy");
    b.Tag(enemy, "EnemyTag");
    b.Draw(enemy, "Saucer", "SaucerHull");
    GameObject& hitbox = b.Prefab("EnemyHitbox", &enemy);
    b.Tag(hitbox, "EnemyTag");
    // Twice the saucer's 0.6 radius, so a shot counts before it reaches the visible hull. The
    // trigger is on the child, where the hitbox script is.
    b.Trigger(hitbox, 1.2f, true);
    AddComponentByName(enemy, "AudioSource", nullptr);
    GameObject& shot = b.Prefab("EnemyShot");
    b.Tag(shot, "EnemyShotTag");
    // The visible bullet is a child, so it can turn without turning the shot that flies.
    GameObject& spin = b.Prefab("ShotSpin", &shot);
    b.Draw(spin, "Bullet", "EnemyShotGlow");
    b.Trigger(shot, 0.3f, true);
    if (EnemyBullet_t* bullet = b.Add<EnemyBullet_t>(shot, "EnemyBullet"))
        bullet->speed = 20.0f;
    if (Enemy_t* script = b.Add<Enemy_t>(enemy, "Enemy"))
    {
        script->wanderRange = 10;
        script->speed = 8.0f;
        script->turnInterval = 2.0f;
        // The script needs the wrapped component, so the audio source has to be on the enemy by
        // this point.
        script->audioSource = Builder::Wrap<AudioSource_t>(*enemy.QueryComponent<AudioSource>());
        script->bulletPrefab = b.Object(shot);
    }
    if (EnemyHitbox_t* box = b.Add<EnemyHitbox_t>(hitbox, "EnemyHitbox"))
    {
        box->hitPoints = 3;
        box->hitEffect = b.Object(b.Particles("EnemyHit", "HitSpark"));
        box->explosionEffect = b.Object(b.Particles("EnemyExplosion", "Explosion"));
        box->deathParticles = b.Object(b.Particles("EnemyDeath", "EnemyDeath"));
        // Reads what was made above; moved before the power-up it would store null and the enemy
        // would drop nothing.
        box->dropPrefab = p.powerUp;
    }
    p.enemy = b.Object(enemy);

    // Three sizes: a large rock breaks into two medium ones, each into two small.
    GameObject_t* small = PiecePrefab(b, "RockSmall", "RockSmall", 0.5f, 1, nullptr, 0);
    // The last argument is the parts total of one fragment: 1 for a small rock here, 3 for a
    // medium one below. Change the splitting and these numbers must follow.
    GameObject_t* medium = PiecePrefab(b, "RockMedium", "RockMedium", 0.8f, 2, small, 1);
    GameObject_t* large = PiecePrefab(b, "RockLarge", "RockLarge", 1.2f, 3, medium, 3);
    for (int level = 1; level <= kGameLevelCount; ++level)
    {
        GameObject& holder = b.Prefab(("LevelTemplate" + std::to_string(level)).c_str());
        if (Piece_t* levelTemplate = b.Add<Piece_t>(holder, "Piece"))
        {
            // The template draws nothing itself; it names the large rock as its single variant.
            levelTemplate->variants = ObjectArray(GameObjectClass(), {large});
            // The large rock's total, 1 + 2 * 3, written out by hand: it has to change along with
            // the sizes above.
            levelTemplate->partsTotal = 7;
            levelTemplate->spinRange = FloatArray({0.0f, 0.0f, 0.0f});
        }
        p.templates.push_back(b.Object(holder));
    }
    // A null entry closes the list, which makes it one longer than the number of levels.
    p.templates.push_back(nullptr);
}
} // namespace

namespace
{
// The titles and the tallies, in the middle of the screen.
TextMesh_t* Text(Builder& b, const char* name, const Vector3f& at, const char* text = "", bool shown = true, int32_t fontSize = 0)
{
    // Made as a scene root, so the text's position is in world units and no parent moves or hides
    // it.
    GameObject& holder = b.Scene(name, nullptr, at, shown);
    AddComponentByName(holder, "MeshRenderer", nullptr);
    TextMesh_t* made = b.Engine<TextMesh_t>(holder, "TextMesh");
    CentreText(holder, text, fontSize);
    return made;
}

// Filled step by step while the scene is made. The script pointers stay null when a script is not
// linked, and users check them or pass them on. The three plain objects do not depend on scripts:
// their makers set them before any early return, so later steps can dereference them.
struct SceneParts
{
    RoundManager_t* rounds = nullptr;
    Arena_t* arena = nullptr;
    SpawnController_t* spawner = nullptr;
    SoundPlayer_t* sound = nullptr;
    EffectSpawner_t* effects = nullptr;
    Player_t* player = nullptr;
    LevelIntro_t* intro = nullptr;
    GameObject* playerObject = nullptr;
    GameObject* arenaObject = nullptr;
    GameObject* marker = nullptr;
};

void MakeSound(Builder& b, SceneParts& s, const Prefabs& p)
{
    // Objects that scripts find by name take that name from the literal table, which keeps the
    // scene and the lookups in step.
    GameObject& soundObject = b.Scene(GameLiteralText("SoundPlayerObject").c_str());
    s.sound = b.Add<SoundPlayer_t>(soundObject, "SoundPlayer");
    if (s.sound == nullptr)
        return;
    const SoundPlayerSources sources = AddSoundPlayerSources(soundObject, b.made);
    s.sound->effectsSource = sources.effects;
    s.sound->musicSource = sources.music;
    std::vector<VurdelObject*> clips;
    // The array follows the order of GameClipNames, so a clip's index here is its index in that
    // list.
    for (const std::string& name : GameClipNames())
        clips.push_back(b.Clip(GameAssetKind::kEffect, name));
    s.sound->clips = ObjectArray(vurdel::ClassOf<AudioClip_t>(), clips);
    std::vector<VurdelObject*> musicClips;
    // Level 1's music lands at index 0.
    for (int level = 1; level <= kGameLevelCount; ++level)
        musicClips.push_back(b.Clip(GameAssetKind::kMusic, "LevelMusic" + std::to_string(level)));
    s.sound->musicClips = ObjectArray(vurdel::ClassOf<AudioClip_t>(), musicClips);
    s.sound->fadeDelay = 7.0f;
    // The explosion prefab carries an audio source of its own, added in MakePrefabs.
    s.sound->explosionPrefab = p.explosion;
}

void MakePlayer(Builder& b, SceneParts& s, const Prefabs& p)
{
    // Turned a quarter about x: the ship's nose (+z) then points along the
    // play plane's +y, the way its heading is measured.
    GameObject& root = b.Scene("PlayerRoot");
    root.QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(90.0f, 0.0f, 0.0f) * kDeg2Rad, 4));
    GameObject& ship = b.Scene(GameLiteralText("PlayerObject").c_str(), &root);
    // Set before the early return below, since the field, the stars, the spawner and the round
    // manager use the player object even when its scripts are absent.
    s.playerObject = &ship;
    b.Tag(ship, "PlayerTag");
    b.Trigger(ship, 0.6f, true);
    s.player = b.Add<Player_t>(ship, "Player");
    Gun_t* gun = b.Add<Gun_t>(ship, "Gun");
    if (s.player == nullptr || gun == nullptr)
        return;
    // From here on both scripts exist; the power-up display and the muzzle are made only in that
    // case.
    Player_t& player = *s.player;
    GameObject& visual = b.Scene("ShipVisual", &ship);
    player.shipVisual = b.Object(visual);
    // Two levels under the ship: the player script gets the visual and the model separately, so
    // each can be turned or hidden without touching the ship's trigger.
    GameObject& model = b.Scene("ShipModel", &visual);
    b.Draw(model, "Ship", "ShipBody");
    player.shipModel = b.Object(model);
    // Offsets are along the ship's own z: the target 5 ahead and the exhaust 0.8 behind, clear of
    // wing tips that end at -0.45.
    player.aimTarget = b.Object(b.Scene("AimTarget", &ship, Vector3f(0, 0, 5)));
    player.exhaustPoint = b.Object(b.Scene("ExhaustPoint", &ship, Vector3f(0, 0, -0.8f)));
    // Starts hidden, and its sound does not play on waking: ActivateHierarchies wakes hidden
    // objects too before hiding them, and the scripts are to start the sound when the shield comes
    // up. The same goes for the special below.
    GameObject& shield = b.Scene("Shield", &ship, Vector3f(0, 0, 0), false);
    AddComponentByName(shield, "AudioSource", nullptr);
    shield.QueryComponent<AudioSource>()->m_PlayOnAwake = false;
    b.Draw(shield, "Sphere", "ShieldBlue");
    player.shield = b.Object(shield);
    GameObject& special = b.Scene("Special", &ship, Vector3f(0, 0, 0), false);
    AddComponentByName(special, "AudioSource", nullptr);
    special.QueryComponent<AudioSource>()->m_PlayOnAwake = false;
    player.special = b.Object(special);
    GameObject& field = b.Particles("SpecialParticles", "MagnetField", &ship);
    // The field is a looping effect and is itself not hidden, so it would otherwise run from the
    // start of the level.
    field.QueryComponent<ParticleSystem>()->GetMainSettings().playOnAwake = false;
    player.specialParticles = Builder::Wrap<ParticleSystem_t>(*field.QueryComponent<ParticleSystem>());
    // Exhaust, explosion, game-over text and popup are prefabs the player makes copies of, so
    // nothing of them stands in the scene beforehand.
    player.exhaustPrefab = p.exhaust;
    player.explosionPrefab = p.shipExplosion;
    player.gameOverPrefab = p.gameOver;
    player.popupPrefab = p.pickupPopup;
    player.menuScene = vurdel::NewString("menu");
    player.gameService = b.Add<VurdelBehaviour_t>(b.Scene("GameService"), "GameServiceManager");

    // At the screen's lower left (the camera sees x mirrored), before the play
    // plane and turned to the camera, as its quads face -z.
    GameObject& hud = b.Scene("PowerUpHud", nullptr, Vector3f(20.0f, -20.0f, 1.0f));
    hud.QueryComponent<Transform>()->SetLocalRotation(kFacingTheCamera);
    PowerUpHud_t* powerUps = b.Add<PowerUpHud_t>(hud, "PowerUpHud");
    std::vector<VurdelObject*> indicators;
    std::vector<VurdelObject*> icons;
    // Five names for six kinds: the extra life, last in kKindIcons, has no timer to show. The
    // order must match the first five icons, as the loop uses one index for both.
    const char* names[] = {"ShieldIndicator", "BurstIndicator", "EightWayIndicator", "TripleIndicator", "MagnetIndicator"};
    for (int i = 0; i < 5; ++i)
    {
        GameObject& indicator = b.Scene(names[i], &hud, Vector3f(0.0f, 1.5f * static_cast<float>(i), 0.0f), false);
        PowerUpIndicator_t* timer = b.Add<PowerUpIndicator_t>(indicator, "PowerUpIndicator");
        // The parent's half turn maps local +x to world -x, the screen's right. The bar therefore
        // stands to the right of its icon: centred at 1.5 and 1.6 wide it spans 0.7 to 2.3, clear
        // of the icon's -0.5 to 0.5.
        GameObject& bar = b.Scene("Bar", &indicator, Vector3f(1.5f, 0, 0));
        bar.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.6f, 1, 1));
        b.Draw(bar, "Quad", "GemGlow");
        if (timer != nullptr)
        {
            timer->player = s.player;
            timer->bar = b.Object(bar);
        }
        indicators.push_back(b.Object(indicator));
        // A child of the display, not of the indicator, so hiding an indicator takes its bar away
        // but leaves the icon. Rows are 1.5 apart, from 0 to 6.
        GameObject& icon = b.Scene("Icon", &hud, Vector3f(0.0f, 1.5f * static_cast<float>(i), 0.0f));
        b.Draw(icon, "Quad", kKindIcons[i]);
        icons.push_back(b.Object(icon));
    }
    if (powerUps != nullptr)
    {
        powerUps->indicators = ObjectArray(GameObjectClass(), indicators);
        powerUps->icons = ObjectArray(GameObjectClass(), icons);
        player.powerUpHud = powerUps;
    }
    gun->player = s.player;
    // At z = 1, ahead of the nose at 0.7, so that bullets do not start inside the ship's model.
    gun->muzzle = b.Object(b.Scene("Muzzle", &ship, Vector3f(0, 0, 1.0f)));
    gun->hitEffect = p.hitEffect;
    gun->bulletPrefabs = ObjectArray(GameObjectClass(), p.bullets);
}

void MakeIntro(Builder& b, SceneParts& s)
{
    // The round manager and the sound player must have been made before, as their pointers are
    // copied here; a later one would leave null in the intro.
    GameObject& introObject = b.Scene("LevelIntro");
    s.intro = b.Add<LevelIntro_t>(introObject, "LevelIntro");
    if (s.intro == nullptr)
        return;
    LevelIntro_t& intro = *s.intro;
    intro.roundManager = s.rounds;
    intro.soundPlayer = s.sound;
    // The texts sit at z = 2, on the camera's side of the play plane, so rocks and ship pass
    // behind them.
    intro.levelTitle = Text(b, "LevelTitle", Vector3f(0, 4, 2));
    intro.levelName = Text(b, "LevelName", Vector3f(0, 0, 2));
    // The scripts show, fade and grow the completion title but never write it.
    // It starts at half size and grows: drawn large.
    intro.completeTitle = Text(b, "CompleteTitle", Vector3f(0, 2, 2), "Level complete", false, kCompleteTitleFontSize);
    intro.scoreText = Text(b, "TallyScore", Vector3f(0, -2, 2));
    intro.accuracyText = Text(b, "TallyAccuracy", Vector3f(0, -4, 2));
    intro.multiplierText = Text(b, "TallyMultiplier", Vector3f(0, -6, 2));
    // Names and sizes are parallel arrays: the third name, with index 2, goes with size 34.
    intro.levelNames = StringArray(kLevelNames);
    intro.levelFontSizes = IntArray(kLevelFontSizes);
}

// A hundred gems scattered over the base square: the level's pickups, which
// the world carries along and the magnet pulls in. They stay where they lie
// and last the level (the level's end clears the pickups). And the star
// field: 200 stars from a template that is itself a star of the scene, so
// it can name the player (a prefab cannot reach into the level).
void MakeFieldAndStars(Builder& b, const SceneParts& s)
{
    // Needs the arena and player objects from the earlier steps. The gem itself is a prefab while
    // the populator that spreads it is a scene object, so the populator can name both the prefab
    // and objects of the level.
    GameObject& mote = b.Prefab("FieldGem");
    b.Tag(mote, "PickupTag");
    b.Trigger(mote, 0.5f, true);
    // The look is scaled on a child, so the trigger keeps its radius of 0.5 around a gem barely
    // 0.2 high: easy to pick up though small.
    GameObject& look = b.Prefab("Look", &mote);
    look.QueryComponent<Transform>()->SetLocalScale(Vector3f(0.25f, 0.25f, 0.25f));
    b.Draw(look, "Gem", "GemGlow");
    if (Pickup_t* gem = b.Add<Pickup_t>(mote, "Pickup"))
    {
        // With no speed of its own the gem moves only through what acts on it, the wrap mover and
        // the magnet.
        gem->speed = 0.0f;
        gem->life = kFieldGemLife;
        gem->vanishPrefab = b.Object(b.Particles("PickupVanish", "HitSpark"));
    }
    b.Add<FieldMember_t>(mote, "FieldMember");
    b.Add<WrapMover_t>(mote, "WrapMover");
    // The same pull as on the power-up, so both kinds of pickup answer the magnet alike.
    if (Magnet_t* magnet = b.Add<Magnet_t>(mote, "Magnet"))
        magnet->pullStrength = 30.0f;
    if (FieldPopulator_t* populator = b.Add<FieldPopulator_t>(b.Scene("FieldPopulator"), "FieldPopulator"))
    {
        populator->prefab = b.Object(mote);
        populator->refA = b.Object(*s.arenaObject);
        populator->refB = b.Object(*s.playerObject);
    }

    GameObject& field = b.Scene("StarField");
    // Made as a child of the field and shown, since this first star is also part of the picture.
    GameObject& star = b.Scene("Star", &field, Vector3f(20.0f, 12.0f, 0.0f));
    // The star scales itself by its size; its look is a small dot of that,
    // one to three pixels across on the main screen.
    GameObject& dot = b.Scene("Look", &star);
    // The dot mesh is 1 across, so the look is 0.3 of the star's own size.
    dot.QueryComponent<Transform>()->SetLocalScale(Vector3f(0.3f, 0.3f, 0.3f));
    b.Draw(dot, "Dot", "StarWhite");
    b.Add<StarSize_t>(star, "StarSize");
    Spinner_t* twinkle = b.Add<Spinner_t>(star, "Spinner");
    if (WrapMover_t* mover = b.Add<WrapMover_t>(star, "WrapMover"))
    {
        // Farther than the play plane's objects: the stars drift slower.
        mover->scrollFactor = 0.4f;
        mover->wrap = true;
    }
    if (Star_t* script = b.Add<Star_t>(star, "Star"))
    {
        script->reference = b.Object(*s.playerObject);
        // The spinner is added before the star script for the sake of this reference.
        script->detail = twinkle;
    }
    if (StarField_t* stars = b.Add<StarField_t>(field, "StarField"))
        stars->prefab = b.Object(star);
}

void MakeCameraAndLight(Builder& b)
{
    // The play plane seen from +z: the steering's horizontal (the stick's
    // right moves the ship along -x) and the popups' mirrored scale both read
    // the screen's right as -x.
    GameObject& cameraObject = b.Scene("Main Camera", nullptr, Vector3f(0, 0, kCameraDistance));
    cameraObject.QueryComponent<Transform>()->SetLocalRotation(kFacingTheCamera);
    // The same distance that places the camera is passed on, so the set-up and the position cannot
    // drift apart.
    SetUpGameCamera(cameraObject, kCameraDistance, kCameraFieldOfView);
    if (Bloom_t* bloom = b.Add<Bloom_t>(cameraObject, "Bloom"))
    {
        ::Object& shader = *b.made.Make(Shader::GetTypeRecordStatic(), false);
        // The shader lives in the engine's extra resources; the empty object made above is there
        // to be referred to, and this mapping points it at the real one.
        b.level.MapReference(shader.GetInstanceID(), b.level.AddExternalReference(kBuiltinExtraResourcesPath), kBloomShaderExtraFileID);
        bloom->shader = Builder::Wrap<Shader_t>(shader);
    }
    // From over the camera's shoulder, down and from the screen's left.
    GameObject& sun = b.Scene("Directional Light", nullptr, Vector3f(0, 0, 50));
    AddComponentByName(sun, "Light", nullptr);
    sun.QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(30.0f, 160.0f, 0.0f) * kDeg2Rad, 4));
    Light& light = *sun.QueryComponent<Light>();
    light.SetType(kLightDirectional);
    light.SetColor(ColorRGBAf(1.0f, 0.96f, 0.9f, 1.0f));
    light.SetIntensity(1.1f);
}
} // namespace

namespace
{
// Runs in the order of the references: the managers, then sound, then the player, then the display
// that names all three, and last the intro, the field and the round manager's own fields. Moving a
// step up would store null pointers without any error here.
void MakeScene(Builder& b, SceneParts& s, const Prefabs& p)
{
    // The scene's first three objects: their starts come first.
    s.rounds = b.Add<RoundManager_t>(b.Scene(GameLiteralText("RoundManagerObject").c_str()), "RoundManager");
    // The object is kept apart from its script because the field populator refers to the object.
    s.arenaObject = &b.Scene(GameLiteralText("ArenaObject").c_str());
    s.arena = b.Add<Arena_t>(*s.arenaObject, "Arena");
    s.spawner = b.Add<SpawnController_t>(b.Scene(GameLiteralText("SpawnControllerObject").c_str()), "SpawnController");
    if (s.arena != nullptr)
    {
        s.arena->baseExtent = kBaseExtent;
        s.arena->sizeByLevel = FloatArray(kSizeByLevel);
    }
    MakeSound(b, s, p);
    GameObject& effects = b.Scene("EffectSpawner", nullptr, Vector3f(0, 0, 0));
    s.effects = b.Add<EffectSpawner_t>(effects, "EffectSpawner");
    std::vector<std::string> names;
    for (int level = 1; level <= kGameLevelCount; ++level)
        names.push_back(LevelEffectResourceName(level));
    // Takes exactly three names, which the assertion on the level count at the top covers.
    if (s.effects != nullptr)
        s.effects->resourceNames = StringArray({names[0].c_str(), names[1].c_str(), names[2].c_str()});
    if (BonusSource_t* bonus = b.Add<BonusSource_t>(b.Scene(GameLiteralText("BonusSourceObject").c_str()), "BonusSource"))
        bonus->prefab = p.powerUp;
    if (ImpactSource_t* impact = b.Add<ImpactSource_t>(b.Scene(GameLiteralText("ImpactSourceObject").c_str()), "ImpactSource"))
        impact->prefab = p.impact;
    MakePlayer(b, s, p);
    // The display adds its objects to the scene roots itself and is given the player, the sound
    // player and the round manager, so it comes after all three. It answers the parts that the
    // spawner and the round manager need below.
    const HudParts hud = MakeHud(b, b.sceneRoots, b.ui, {s.player, s.sound, s.rounds});
    if (hud.display != nullptr)
        hud.display->popupPrefab = p.comboPopup;

    // The marker turns its +z to the enemy, its x across the play plane: the
    // flat arrow (tip +y, facing -z) lies in the marker's y-z plane with its
    // tip along z and its face to the camera. Flat in the marker's own x-y
    // plane it stood edge-on to the camera and never showed.
    s.marker = &b.Scene("EnemyMarker", nullptr, Vector3f(0, 0, 1), false);
    GameObject& arrow = b.Scene("Arrow", s.marker);
    Quaternionf lying;
    // The arrow's +z goes to the marker's -x and its +y to the marker's +z; its face, which looks
    // along -z, thus ends up towards the marker's +x.
    LookRotationToQuaternion(Vector3f(-1, 0, 0), Vector3f(0, 0, 1), lying);
    arrow.QueryComponent<Transform>()->SetLocalRotation(lying);
    arrow.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    b.Draw(arrow, "Arrow", "MarkerRed");
    b.Add<EnemyMarker_t>(*s.marker, "EnemyMarker");

    if (s.spawner != nullptr)
    {
        // Filled late, although the spawner is among the first objects: its references include the
        // display's counter, the marker and the player, which did not exist then.
        SpawnController_t& spawner = *s.spawner;
        spawner.levelTemplates = ObjectArray(GameObjectClass(), p.templates);
        spawner.levelMultipliers = IntArray(kLevelMultipliers);
        spawner.enemyPrefab = p.enemy;
        spawner.enemyMarker = b.Object(*s.marker);
        spawner.enemyInterval = 6.0f;
        spawner.countText = hud.countText;
        spawner.roundManager = s.rounds;
        spawner.hitSoundOwner = b.Object(*s.playerObject);
        spawner.soundPlayer = s.sound;
    }
    MakeIntro(b, s);
    MakeFieldAndStars(b, s);
    if (s.rounds != nullptr)
    {
        // Also one of the first objects made and finished last, because it names parts from nearly
        // every step.
        RoundManager_t& rounds = *s.rounds;
        rounds.gameCompletePanel = b.Object(*hud.completePanel);
        rounds.roundHudObject = b.Object(*hud.roundHud);
        rounds.effectSpawner = s.effects;
        rounds.player = s.player;
        rounds.playerObject = b.Object(*s.playerObject);
        // The controls go with play: hidden when a level ends, back when play begins.
        rounds.playObjectA = b.Object(*hud.inputRig);
        // Plain empty objects that fill the other two places for things shown during play.
        rounds.playObjectB = b.Object(b.Scene("PlayB"));
        rounds.playObjectC = b.Object(b.Scene("PlayC"));
        rounds.levelIntro = s.intro;
    }
    MakeCameraAndLight(b);
}
} // namespace

namespace
{
// The scene and its prefabs made, checked and woken; false with the
// reason in error.
bool BuildGameScene(Builder& b, std::string& error)
{
    // Behaviours draw their random start values as they wake here too (the
    // player draws them again): a fixed seed keeps the written bytes the same.
    GetGlobalRandom().SetSeed(kBuilderSeed);
    // Order matters from here to the end: the seed is set before any behaviour can draw a number,
    // the prefabs exist before the scene names them, and the checks run before anything is woken.
    Prefabs p;
    SceneParts s;
    MakePrefabs(b, p);
    MakeScene(b, s, p);
    // The makers stepped over scripts that are not linked and carried on with null pointers, so
    // the scene is incomplete in that case. Only the first missing name is reported.
    if (!b.missing.empty())
    {
        error = "the game scene's script " + b.missing.front() + " is not linked";
        return false;
    }
    // The callback tells the check which resource names exist: with three levels, "effects/level1"
    // to "effects/level3" and no others.
    std::vector<ContentFault> faults = CheckGameScene({s.spawner, s.arena, s.sound, s.effects, s.intro}, kGameLevelCount, [](const std::string& name) {
        for (int level = 1; level <= kGameLevelCount; ++level)
            if (name == LevelEffectResourceName(level))
                return true;
        return false;
    });
    // Both trees are searched and the faults collected, so a single run reports them all together
    // instead of stopping at the first.
    for (const std::vector<GameObject*>* roots : {&b.sceneRoots, &b.prefabRoots})
        for (ContentFault& fault : CheckListenerMethods(*roots))
            faults.push_back(std::move(fault));
    if (!faults.empty())
    {
        error = DescribeFaults(faults);
        return false;
    }
    // The scene first: the prefabs' behaviours look scene objects up as they wake.
    ActivateHierarchies(b.sceneRoots, b.hidden);
    ActivateHierarchies(b.prefabRoots, b.hidden);
    return true;
}
} // namespace

// Builds and wakes the scene exactly as for writing, but writes no file. The objects belong to the
// local builder, so inspect must not keep the pointers after it returns. It is not called when the
// build fails.
bool InspectGameScene(const std::function<void(const std::vector<GameObject*>& sceneRoots)>& inspect, std::string& error)
{
    Builder b;
    if (!BuildGameScene(b, error))
        return false;
    inspect(b.sceneRoots);
    return true;
}

// Prefabs are numbered first, because the level needs their identifiers for its references. Both
// files are put together in memory before the first is written.
bool WriteGameScene(const std::string& levelPath, const std::string& prefabsPath, std::string& error)
{
    Builder b;
    if (!BuildGameScene(b, error))
        return false;

    std::vector<std::pair<InstanceID, int64_t>> placed;
    int64_t prefabID = 1;
    // One counter runs through all prefabs, and placed collects where each object and component
    // went.
    for (GameObject* root : b.prefabRoots)
        AddHierarchy(b.prefabs, *root, prefabID, &placed, &b.scripts);
    const int32_t prefabsFile = b.level.AddExternalReference(kGamePrefabsFileName);
    // Tells the level writer that these instances live in the prefabs file; without the mapping a
    // scene script's prefab field would have no target there.
    for (const auto& [instance, localID] : placed)
        b.level.MapReference(instance, prefabsFile, localID);

    int64_t sceneID = 1;
    // Identifiers start at 1 again, as they count per file. No list is kept here, since the
    // prefabs do not refer to scene objects.
    for (GameObject* root : b.sceneRoots)
        AddHierarchy(b.level, *root, sceneID, nullptr, &b.scripts);
    PhysicMaterial& material = static_cast<PhysicMaterial&>(*b.made.Make(PhysicMaterial::GetTypeRecordStatic()));
    material.SetName("Play Field");
    // Takes identifiers from just past the scene's last. If that is 501, the range 501 to 516 is
    // reserved for the settings objects and the sprites start at 517; should the settings ever
    // need more than 16, kLevelSettingsRoom has to grow.
    AddLevelObjects(b.level, b.made, {}, material, nullptr, sceneID);
    // The canvas's sprites past the level's settings objects.
    b.ui.WriteAssets(sceneID + kLevelSettingsRoom);
    if (!b.prefabs.WriteFile(prefabsPath))
    {
        error = "cannot write " + prefabsPath;
        return false;
    }
    // Written second: when this fails, the new prefabs file is already on disk, so a caller must
    // treat the pair as unusable.
    if (!b.level.WriteFile(levelPath))
    {
        error = "cannot write " + levelPath;
        return false;
    }
    return true;
}
