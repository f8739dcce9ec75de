/*
 * Runs small game scripts in a simulated world, frame by frame, and checks what they leave on the
 * engine objects: positions, rotations, materials, pitch, and whether the object still exists. The
 * tests share a pattern: make a holder, add the script, set its fields, then run frames, because
 * the first frame is where the scripts start and draw their random values. Expected distances are
 * worked out from kFrameStep, so they hold for whatever step the world uses. The pause flag is
 * static and outlives a test, so the fixture clears it both before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/ScoreState.h"
#include "Tests/Scripts/Game/GameWorldTest.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;

namespace
{
// The quaternion holds half the angle: a quarter turn about z, 1.5707964 radians, gives z = w =
// about 0.7071. The axis must have unit length, or the result is no pure rotation.
Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const float half = radians / 2.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

class SmallBehaviours : public GameWorldTest
{
protected:
    SmallBehaviours() { StaticsOf<GameState_t>().Paused = false; }
    ~SmallBehaviours() override { StaticsOf<GameState_t>().Paused = false; }

    // Looks the object up by ID because a reference to a destroyed object must not be touched.
    // Callers take the ID while the object still exists.
    static bool Alive(InstanceID id) { return Object::IDToPointer(id) != nullptr; }
    static Transform& TransformOfObject(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
};

TEST_F(SmallBehaviours, ADrifterSlowsToFiveInItsSpeedLessFiveOverEighteenSecondsAndKeepsFive)
{
    GameObject& holder = MakeAt("Drifter");
    auto* drifter = Add<Drifter_t>(holder, "Drifter");
    Frames(1);  // the start draws the speed, the first step uses it
    // The frame above has already taken one step off the speed, so adding 18 * kFrameStep gives
    // back the drawn value.
    const float drawn = drifter->speed + 18.0f * static_cast<float>(kFrameStep);
    ASSERT_GE(drawn, 32.0f);
    ASSERT_LE(drawn, 37.0f);
    // A draw of 32 needs 27 / 18 = 1.5 s of frames, one of 37 about 1.78 s; rounding up gives the
    // frame that reaches 5.
    const int framesToFive = static_cast<int>(std::ceil((drawn - 5.0f) / 18.0f / kFrameStep));
    // With the start frame counted, framesToFive - 1 steps are done after this, so the speed is
    // still above 5. Two more frames go one past the mark, and the exact comparison then shows
    // that the speed is clamped to 5 instead of running below it.
    Frames(framesToFive - 2);
    EXPECT_GT(drifter->speed, 5.0f);
    Frames(2);
    EXPECT_EQ(drifter->speed, 5.0f);
    Frames(50);
    EXPECT_EQ(drifter->speed, 5.0f);

    // Paused, it keeps its place.
    StaticsOf<GameState_t>().Paused = true;
    const Vector3f before = TransformOfObject(holder).GetPosition();
    Frames(10);
    EXPECT_EQ(TransformOfObject(holder).GetPosition(), before);
}

TEST_F(SmallBehaviours, AFallerWaitsOutItsDelayButGoesAtOnceBelowTheFloor)
{
    GameObject& waiting = MakeAt("Faller", Vector3f(3.0f, 0.0f, 0.0f));
    auto* faller = Add<Faller_t>(waiting, "Faller");
    GameObject& low = MakeAt("Low Faller", Vector3f(0.0f, -17.0f, 0.0f));
    Add<Faller_t>(low, "Faller");
    const InstanceID lowID = low.GetInstanceID();
    RunFor(1.9);
    EXPECT_FALSE(Alive(lowID)) << "below -16 it goes whatever its delay";
    EXPECT_EQ(TransformOfObject(waiting).GetPosition(), Vector3f(3.0f, 0.0f, 0.0f)) << "the delay is at least 2 s";
    // Brings the whole run to delay + 0.1 s: a delay of 2 s adds 0.2 s to the 1.9 s already run.
    // The delay is read from the script because the test does not set it.
    RunFor(faller->delay - 1.9 + 0.1);
    EXPECT_LT(TransformOfObject(waiting).GetPosition().y, 0.0f);
}

TEST_F(SmallBehaviours, ARandomMaterialIsAlwaysOneOfTheFirstThree)
{
    // Five are offered so that a pick beyond the third would show up in the chosen set.
    std::vector<VurdelObject*> materials;
    std::vector<InstanceID> ids;
    for (int i = 0; i < 5; ++i)
    {
        Material* material = Material::CreateMaterial(nullptr, 0);
        Keep(*material);
        ids.push_back(material->GetInstanceID());
        materials.push_back(Wrap(*material));
    }
    std::set<InstanceID> chosen;
    // The set must equal the first three, so each of them has to turn up. With even draws, the
    // chance that one is still missing after 40 rounds is about 3 * (2/3)^40, less than one in a
    // million.
    for (int i = 0; i < 40; ++i)
    {
        GameObject& holder = MakeAt("Rock");
        AddEngine<Component_t>(holder, "MeshRenderer");
        Add<RandomMaterial_t>(holder, "RandomMaterial")->materials = ArrayOf(vurdel::ClassOf<Material_t>(), materials);
        Frames(1);
        chosen.insert(holder.QueryComponent<Renderer>()->GetMaterialInstanceID(0));
    }
    EXPECT_EQ(chosen, (std::set<InstanceID>{ids[0], ids[1], ids[2]}));
}

TEST_F(SmallBehaviours, AnUpMoverWritesTheZeroRotationAsTheIdentityAndRisesAlongItsReference)
{
    GameObject& reference = MakeAt("Camera");
    // A quarter turn about z takes the reference's up from (0, 1, 0) to (-1, 0, 0), so rising
    // along it cannot be mistaken for rising along the world's up.
    TransformOfObject(reference).SetRotation(AxisAngle(Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f));
    GameObject& holder = MakeAt("Popup");
    // The holder starts tilted, so the identity found later must have been written during the
    // frame.
    TransformOfObject(holder).SetRotation(AxisAngle(Vector3f(1.0f, 0.0f, 0.0f), 0.5f));
    auto* companion = Add<FollowTarget_t>(holder, "FollowTarget");
    companion->offset = Vector3_t{1.0f, 2.0f, 3.0f};
    companion->reference = WrapAs<GameObject_t>(reference);
    Add<UpMover_t>(holder, "UpMover");
    Frames(1);
    const Quaternionf rotation = TransformOfObject(holder).GetLocalRotation();
    EXPECT_EQ(rotation.x, 0.0f);
    EXPECT_EQ(rotation.y, 0.0f);
    EXPECT_EQ(rotation.z, 0.0f);
    EXPECT_EQ(rotation.w, 1.0f) << "the stored rotation is normalised: the zero quaternion is the identity";
    EXPECT_EQ(companion->offset.x, 0.0f);
    EXPECT_EQ(companion->offset.z, 0.0f);
    // The reference's up is -x: 12 units a second along it.
    const Vector3f moved = TransformOfObject(holder).GetPosition();
    EXPECT_NEAR(moved.x, -12.0f * kFrameStep, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
}

// Each case brackets a lifetime: the object is alive after "survives" seconds of running and gone
// by "endsBy", such as 0.9 and 1.1.
TEST_F(SmallBehaviours, LivesEndTheirObjectsAfterTheirTime)
{
    struct Case
    {
        const char* className;
        double survives;
        double endsBy;
        bool pausedInBetween;
    };
    const Case cases[] = {
        {"SelfDestruct", 0.9, 1.1, false},
        {"PausableSelfDestruct", 0.9, 1.1, true},
        {"RisingPopup", 1.9, 2.1, false},
        {"TimedMover", 0.9, 1.1, false},
        {"RandomPitchSound", 2.9, 3.1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        GameObject& holder = MakeAt(c.className);
        VurdelObject* script = AddScript(holder, c.className);
        // These two scripts get the object they work with before the first frame runs.
        if (std::string(c.className) == "TimedMover")
            static_cast<TimedMover_t*>(script)->spinningChild = WrapAs<Transform_t>(TransformOfObject(MakeAt("Child", Vector3f(0, 0, 0), &holder)));
        if (std::string(c.className) == "RandomPitchSound")
            AddEngine<AudioSource_t>(holder, "AudioSource");
        const InstanceID id = holder.GetInstanceID();
        RunFor(c.survives / 2);
        // The 5 s pause is longer than the whole life, so a script that counted paused time would
        // already be gone at the first check. The running time there is just 0.45 + 0.45 = 0.9 s.
        if (c.pausedInBetween)
        {
            StaticsOf<GameState_t>().Paused = true;
            RunFor(5.0);
            StaticsOf<GameState_t>().Paused = false;
        }
        RunFor(c.survives / 2);
        EXPECT_TRUE(Alive(id));
        RunFor(c.endsBy - c.survives);
        EXPECT_FALSE(Alive(id));
    }
    GameObject& called = MakeAt("Called");
    CallByName(Add<DestroyOnCall_t>(called, "DestroyOnCall"), "Remove");
    // The ID is read after the call, so the object has to outlast the call itself; it must be gone
    // once the next frame has run.
    const InstanceID calledID = called.GetInstanceID();
    Frames(1);
    EXPECT_FALSE(Alive(calledID));
}

TEST_F(SmallBehaviours, TheSoundsPitchIsDrawnAndTheAnimationRunsDownToAlmostStill)
{
    GameObject& sound = MakeAt("Explosion Sound");
    AddEngine<AudioSource_t>(sound, "AudioSource");
    Add<RandomPitchSound_t>(sound, "RandomPitchSound");
    GameObject& animated = MakeAt("Title");
    AddEngine<Animator_t>(animated, "Animator");
    auto* slowdown = Add<AnimatorSlowdown_t>(animated, "AnimatorSlowdown");
    slowdown->decayRate = 0.05f;
    Frames(1);
    const float pitch = sound.QueryComponent<AudioSource>()->GetPitch();
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.35f);
    Animator& animator = *animated.QueryComponent<Animator>();
    EXPECT_NEAR(animator.GetSpeed(), 0.1f - 0.05f * kFrameStep, 1e-6f) << "the first frame's step";
    Frames(9);
    EXPECT_NEAR(animator.GetSpeed(), 0.1f - 10 * 0.05f * kFrameStep, 1e-5f);
    // Falling from 0.1 to 0.002 at 0.05 a second takes 1.96 s, which the 210 frames run in all
    // have to cover.
    Frames(200);
    EXPECT_EQ(animator.GetSpeed(), 0.002f);
    EXPECT_EQ(slowdown->decayRate, 0.0f) << "held where it stopped";
}

TEST_F(SmallBehaviours, MoversStepByTheFrameTime)
{
    GameObject& linear = MakeAt("Linear");
    auto* mover = Add<LinearMover_t>(linear, "LinearMover");
    mover->direction = Vector3_t{0.0f, 1.0f, 0.0f};
    mover->speed = 5.0f;
    GameObject& shooting = MakeAt("Shooting Star");
    auto* star = Add<ShootingStar_t>(shooting, "ShootingStar");
    GameObject& rising = MakeAt("Popup");
    Add<RisingPopup_t>(rising, "RisingPopup");
    Frames(10);
    EXPECT_NEAR(TransformOfObject(linear).GetPosition().y, 10 * 5.0f * kFrameStep, 1e-4f);
    const Vector3f across = TransformOfObject(shooting).GetPosition();
    ASSERT_GE(star->speed, 0.5f);
    ASSERT_LE(star->speed, 1.8f);
    // A star of speed 1 goes 6 units right and 4 down in a second. The popup below instead gains
    // 0.05 a frame, 0.5 after ten frames, whatever the step.
    EXPECT_NEAR(across.x, 10 * 6.0f * star->speed * kFrameStep, 1e-4f);
    EXPECT_NEAR(across.y, -10 * 4.0f * star->speed * kFrameStep, 1e-4f);
    EXPECT_NEAR(TransformOfObject(rising).GetPosition().y, 10 * 0.05f, 1e-4f) << "by the frame, not by time";
}

TEST_F(SmallBehaviours, ASpinnerTurnsTwoDegreesAFrameWhileTheGameRuns)
{
    GameObject& holder = MakeAt("Spinner");
    Add<Spinner_t>(holder, "Spinner");
    // 45 frames at 2 degrees make the 90 expected below; the 20 paused frames would add another 40
    // if they counted.
    Frames(45);
    StaticsOf<GameState_t>().Paused = true;
    Frames(20);
    const Quaternionf turned = TransformOfObject(holder).GetRotation();
    const Quaternionf expected = AxisAngle(Vector3f(0.0f, 1.0f, 0.0f), 90.0f * 3.14159265f / 180.0f);
    // A quaternion and its negative are the same turn, hence the absolute value. One frame too
    // many would still fail: 2 degrees off gives cos(1 degree) = 0.99985, which misses by 1.5e-4.
    EXPECT_NEAR(std::fabs(Dot(turned, expected)), 1.0f, 1e-4f);
}

TEST_F(SmallBehaviours, TheStarFieldScattersItsStarsAndAReachedStarJumpsAway)
{
    GameObject& player = MakeAt("Player", Vector3f(40.0f, 40.0f, 0.0f));
    GameObject& prefab = MakePrefab("Star");
    auto* prefabStar = Add<Star_t>(prefab, "Star");
    prefabStar->reference = WrapAs<GameObject_t>(player);
    Add<StarSize_t>(prefab, "StarSize");
    // The star refers to a component of its own object, so the spinner is added before the prefab
    // is finished.
    prefabStar->detail = Add<Spinner_t>(prefab, "Spinner");
    GameObject_t* managedPrefab = FinishPrefab(prefab);
    auto* field = Add<StarField_t>(MakeAt("StarField"), "StarField");
    field->prefab = managedPrefab;
    Frames(1);
    EXPECT_EQ(CountNamed("Star(Clone)"), kStarFieldCount);

    // Half a unit from the player, near enough to count as reached. Its x of 40.5 is neither whole
    // nor within -29 to 29, so the checks below fail if it stays put.
    GameObject& near = MakeAt("Near Star", Vector3f(40.5f, 40.0f, 0.0f));
    auto* star = Add<Star_t>(near, "Star");
    Add<StarSize_t>(near, "StarSize");
    star->reference = WrapAs<GameObject_t>(player);
    star->detail = Add<Spinner_t>(near, "Spinner");
    Frames(1);
    const Vector3f jumped = TransformOfObject(near).GetPosition();
    EXPECT_EQ(jumped.x, std::floor(jumped.x));
    EXPECT_GE(jumped.x, -29.0f);
    EXPECT_LT(jumped.x, 29.0f);
    EXPECT_EQ(jumped.z, 0.0f);
    // A size of 0.8, for example, gives a scale of 0.8 / 1.6 + 0.1 = 0.6.
    const float scale = star->size / 1.6f + 0.1f;
    EXPECT_FLOAT_EQ(TransformOfObject(near).GetLocalScale().x, scale);
}

TEST_F(SmallBehaviours, AScoreResetStartsAGameWithThreeLives)
{
    // None of these values equals one expected below, so the reset has to write all three.
    StaticsOf<ScoreState_t>() = ScoreState_t::Statics{-1, 900, 4};
    Add<ScoreReset_t>(MakeAt("ScoreReset"), "ScoreReset");
    Frames(1);
    const ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
    EXPECT_EQ(score.Lives, 3);
    EXPECT_EQ(score.Score, 0);
    EXPECT_EQ(score.Multiplier, 1);
}
}
