/*
 * Times one frame of movers and magnets twice: as scripts run by the behaviour manager, and as a
 * plain loop over vectors. GameClass opens the game image and installs the managers on first use;
 * GameScene then builds the arena, the ship and the field on top of it, runs one untimed update
 * and switches the magnet on. Both benchmarks start from FieldPosition and count 200 x 2 = 400
 * items per iteration, so their rates are in the same unit.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Player/Player.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchObjectModel.h"

// Game/ScriptFrame/<impl>: one frame of a game scene's script updates: 200
// drifting field objects, each with a wrapping mover and a magnet pulling it
// towards the ship while the ship's magnet is on (400 behaviours), beside
// the arena and the ship. Scripts: the engine's update pass over the
// translated behaviours, their reads and writes of transforms and the arena
// included. Native: a loop doing the same arithmetic on plain positions.
// Reports behaviours per second.

namespace
{
using namespace KestuEngine;

constexpr int kFieldObjects = 200;
constexpr int kBehavioursPerObject = 2;
constexpr float kFrameTime = 0.02f;
constexpr float kHalfHeight = 16.0f;
constexpr float kPullStrength = 30.0f;
constexpr float kMinDistance = 17.0f;

VurdelClass* GameClass(const char* name)
{
    // The set-up runs once, on the first lookup; later calls only search the image by name.
    static VurdelImage* image = [] {
        GetBenchEngineImage();
        RegisterInternalCallList();
        VurdelImage* game = vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "Assembly - Game.dll"));
        AddBenchScriptImage(game);
        auto* manager = static_cast<VurdelManager*>(
            Object::CreateFromType(VurdelManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The map is rebuilt after the game image was added and before the manager goes into its
        // slot.
        manager->RebuildNativeTypeMap();
        SetGameManager(kManagerSlotVurdelManager, manager);
        auto* time = static_cast<TimeManager*>(
            Object::CreateFromType(TimeManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotTimeManager, time);
        return game;
    }();
    return vurdel_class_from_name(image, "", name);
}

// The start positions of the field, the same for both implementations.
Vector3f FieldPosition(int i)
{
    // x stays within -14 to 14 and y within -15 to 15, inside the half height of 16. Since 29 and
    // 31 share no factor, a pair repeats only after 899 indices, so the 200 starts differ: i = 30
    // gives 1 - 14 = -13 and 30 - 15 = 15.
    return Vector3f(static_cast<float>(i % 29) - 14.0f, static_cast<float>(i % 31) - 15.0f, 0.0f);
}

// Keeps a list of the game objects it makes and destroys them at the end. The benchmark library
// may call a benchmark function several times to settle the iteration count, and each call builds
// its own scene, so without the destructor later runs would update the earlier behaviours too.
class GameScene
{
public:
    GameScene()
    {
        GameClass("Arena");  // the images and managers first
        StaticsOf<GameState_t>().Level = 1;
        GameObject& arenaObject = Make("Arena");
        arena = static_cast<Arena_t*>(AddScript(arenaObject, "Arena"));
        arena->baseExtent = kHalfHeight;
        // Two elements make index 1 valid, which matches the Level of 1 set above.
        VurdelArray* sizes = vurdel::NewArray(vurdel::Corlib().single, 2);
        arena->sizeByLevel = sizes;
        arena->velocity = Vector3_t{3.0f, -2.0f, 0.0f};
        GameObject& ship = Make("Player");
        player = static_cast<Player_t*>(AddScript(ship, "Player"));
        // The ship's start looks for the objects the game's scenes hold; idle here.
        for (const char* name : {"SoundPlayer", "RoundManager", "ScoreDisplay"})
            Behaviour_set_enabled(static_cast<Behaviour_t*>(AddScript(Make(name), name)), false);
        for (int i = 0; i < kFieldObjects; ++i)
        {
            GameObject& member = Make("FieldObject");
            static_cast<Transform*>(member.GetTransformComponent())->SetPosition(FieldPosition(i));
            static_cast<WrapMover_t*>(AddScript(member, "WrapMover"))->wrap = true;
            auto* magnet = static_cast<Magnet_t*>(AddScript(member, "Magnet"));
            // All magnets share the ship's one game object as their target.
            magnet->playerObject = static_cast<GameObject_t*>(Component_get_gameObject(player));
            magnet->pullStrength = kPullStrength;
        }
        // The starts run in the first pass; the magnet is on from then on.
        GetBehaviourManager().Update();
        player->specialActive = true;
    }
    ~GameScene()
    {
        for (GameObject* gameObject : made)
            DestroyObjectChecked(gameObject);
    }

    Arena_t* arena = nullptr;
    Player_t* player = nullptr;

private:
    GameObject& Make(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform"});
        made.push_back(gameObject);
        return *gameObject;
    }
    static VurdelObject* AddScript(GameObject& gameObject, const char* className)
    {
        VurdelClass* klass = GameClass(className);
        auto* behaviour = klass != nullptr ? static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass)) : nullptr;
        // Stops the whole run: a missing script would leave less work in the frame and make the
        // timing meaningless.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        {
            std::fprintf(stderr, "the game's %s could not be added\n", className);
            std::abort();
        }
        return behaviour->GetInstance();
    }
    std::vector<GameObject*> made;
};

void Game_ScriptFrame_Scripts(benchmark::State& state)
{
    StartBenchObjectModel();
    GameScene scene;
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * kFieldObjects * kBehavioursPerObject);
}
BENCHMARK(Game_ScriptFrame_Scripts)->Name("Game/ScriptFrame/Scripts");

// The movers' and magnets' steps as their scripts compute them.
void Game_ScriptFrame_Native(benchmark::State& state)
{
    std::vector<Vector3f> positions(kFieldObjects);
    for (int i = 0; i < kFieldObjects; ++i)
        positions[i] = FieldPosition(i);
    const Vector3f velocity(3.0f, -2.0f, 0.0f);
    const Vector3f ship(0.0f, 0.0f, 0.0f);
    const float dt = kFrameTime;
    for (auto _ : state)
    {
        for (Vector3f& p : positions)
        {
            p = p + velocity * (1.0f * dt);
            // The field is 32 wide and a frame moves a position by far less, so one correction is
            // enough: on the other side 16.02 becomes -15.98. The result lies inside the range, so
            // the opposite test does not fire as well.
            if (p.x < -kHalfHeight)
                p.x += 2.0f * kHalfHeight;
            if (p.x > kHalfHeight)
                p.x -= 2.0f * kHalfHeight;
            if (p.y > kHalfHeight)
                p.y -= 2.0f * kHalfHeight;
            if (p.y < -kHalfHeight)
                p.y += 2.0f * kHalfHeight;
            const Vector3f towards = ship - p;
            const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
            // Lengths under 17 count as 17, which caps the pull speed at 30 / 17, about 1.76, and
            // keeps the divisor above zero.
            const float distance = length > kMinDistance ? length : kMinDistance;
            const float speed = kPullStrength / distance;
            // At the ship itself there is no direction; the zero vector avoids dividing by a
            // length near zero.
            const Vector3f direction = length > 1e-5f ? towards / length : Vector3f(0, 0, 0);
            // For i = 0 the first frame drifts (-14, -15) to (-13.94, -15.04); the length is then
            // about 20.51, the speed 30 / 20.51 = 1.46 and the step 0.02 x 1.46 = 0.029 towards
            // the ship.
            p = p + direction * (dt * speed);
        }
        // Makes the compiler treat the positions as used, so the loop is not removed.
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFieldObjects * kBehavioursPerObject);
}
BENCHMARK(Game_ScriptFrame_Native)->Name("Game/ScriptFrame/Native");
}
