/*
 * Plays a built scene frame by frame and checks how pieces take hits, split, score combos and wrap
 * round the square. Most tests start from the fixture's round of a single splitting piece, hit it
 * through the scene helpers and run a frame so the result shows. They then read the spawner's
 * count, the score statics and the arena, which share the state of one round. The wrap table calls
 * WrapPosition directly and needs no scene.
 */
#include <gtest/gtest.h>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameCollections.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/ScoreState.h"
#include "Tests/Scripts/Game/GameSceneTest.h"

using namespace KestuEngine;

namespace
{
class Pieces : public GameSceneTest
{
protected:
    ScoreState_t::Statics& Score() { return StaticsOf<ScoreState_t>(); }
    // A scene whose round is one piece that splits in two, in play.
    void OnePieceInPlay(int32_t hitPoints = 1)
    {
        GameSceneSetup wanted;
        wanted.multipliers = {1, 1};
        wanted.pieceHitPoints = hitPoints;
        BuildScene(wanted);
        ASSERT_TRUE(PlayBegun());
        ASSERT_EQ(LivePieces().size(), 1u);
    }
};

TEST_F(Pieces, APieceOfThreeHitPointsTakesThreeBulletsAndShowsAHitEffectForTheFirstTwo)
{
    OnePieceInPlay(3);
    // The target count is 3 throughout: one part for the piece and two for the fragments it will
    // leave. Damage short of a break does not touch it.
    Piece_t* piece = LivePieces()[0];
    for (int hit = 1; hit <= 2; ++hit)
    {
        Hit(piece);
        Frames(1);
        EXPECT_TRUE(Object_op_Implicit(piece)) << "hit " << hit;
        EXPECT_EQ(piece->hitPoints, 3 - hit);
        EXPECT_EQ(CountNamed("HitEffect"), hit);
        EXPECT_EQ(spawner->targetCount, 3);
    }
    Hit(piece);
    Frames(1);
    // The pointer itself is still non-null here; the conversion tells that the object behind it is
    // gone.
    EXPECT_FALSE(Object_op_Implicit(piece));
    EXPECT_EQ(spawner->targetCount, 2);
    EXPECT_EQ(CountNamed("HitEffect"), 2);
    EXPECT_EQ(CountNamed("Fragment"), 2);
    EXPECT_EQ(IntListAt(spawner->partsRemaining, 0), 2);
}

TEST_F(Pieces, BreakingAFragmentInsideTheComboWindowRaisesTheMultiplier)
{
    OnePieceInPlay();
    Hit(LivePieces()[0]);
    Frames(1);
    EXPECT_EQ(Score().Score, 10);
    EXPECT_EQ(Score().Multiplier, 1) << "a first break opens the window and scores no combo";
    std::vector<Piece_t*> fragments = LivePieces();
    ASSERT_EQ(fragments.size(), 2u);
    // The window starts at 3.5 s and one frame has already run off it. After 3 s more about 0.48 s
    // is left, so the first fragment still breaks in time.
    for (Piece_t* fragment : fragments)
        EXPECT_FLOAT_EQ(fragment->comboTime, 3.5f - static_cast<float>(kFrameStep));
    RunFor(3.0);
    Hit(fragments[0]);
    Frames(1);
    EXPECT_EQ(Score().Score, 20);
    EXPECT_EQ(Score().Multiplier, 2);
    EXPECT_EQ(CountNamed("ComboPopup"), 1);
    RunFor(1.0);
    EXPECT_EQ(fragments[1]->comboTime, 0.0f) << "held at 0 once the window closed";
    Hit(fragments[1]);
    Frames(1);
    // A break adds 10 here whatever the multiplier has become: 10, 20, 30.
    EXPECT_EQ(Score().Score, 30);
    EXPECT_EQ(Score().Multiplier, 2) << "outside the window";
}

// The extent is 16 for three parts, so each of the first two breaks takes off 6 / 2 = 3 and brings
// it to 10 with one part left.
TEST_F(Pieces, AfterAllButOneBreakTheSquareIsBackAtItsBase)
{
    OnePieceInPlay();
    EXPECT_FLOAT_EQ(arena->extent, 16.0f);
    Hit(LivePieces()[0]);
    Frames(1);
    Hit(LivePieces()[0]);
    Frames(1);
    EXPECT_EQ(spawner->targetCount, 1);
    EXPECT_FLOAT_EQ(arena->extent, setup.baseExtent);
}

TEST_F(Pieces, TheFourWrapTestsRunInOrderOnEachOthersResult)
{
    // Crossing an edge shifts the position by twice the half-size: 10.1 - 20 = -9.9. With a margin
    // of 7 the sideways limit is 17, so x = 12 stays, while y = 12 still passes 10 and becomes -8.
    // The corner row needs both axes wrapped in one call, and z passes through unchanged.
    const struct
    {
        Vector3_t in;
        float margin;
        Vector3_t out;
    } cases[] = {
        {{10.1f, 0, 0}, 0, {-9.9f, 0, 0}},       // out on the right, in on the left
        {{-10.1f, 0, 0}, 0, {9.9f, 0, 0}},
        {{0, 10.5f, 0}, 0, {0, -9.5f, 0}},
        {{0, -10.5f, 0}, 0, {0, 9.5f, 0}},
        {{12.0f, 0, 0}, 7, {12.0f, 0, 0}},       // the margin widens the square sideways only
        {{0, 12.0f, 0}, 7, {0, -8.0f, 0}},
        {{10.1f, 10.1f, 3.0f}, 0, {-9.9f, -9.9f, 3.0f}},
        {{10.0f, -10.0f, 0}, 0, {10.0f, -10.0f, 0}},  // on the edge stays
    };
    for (const auto& c : cases)
    {
        const Vector3_t out = WrapPosition(c.in, 10.0f, c.margin);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(out.y, c.out.y, 1e-5f) << c.in.x << ", " << c.in.y;
        EXPECT_EQ(out.z, c.out.z);
    }
}

TEST_F(Pieces, AWrappingMoverFollowsTheWorldAndLeavesOnTheRightToComeInOnTheLeft)
{
    OnePieceInPlay();
    Piece_t* piece = LivePieces()[0];
    const float w = arena->extent;
    // From w - 0.1 the step ends at w + 0.1, and taking off 2w leaves -w + 0.1.
    SetPosition(piece, Vector3f(w - 0.1f, 0, 0));
    arena->velocity = Vector3_t{10.0f, 0.0f, 0.0f};  // 0.2 to the right in one frame
    Frames(1);
    EXPECT_NEAR(PositionOf(piece).x, -w + 0.1f, 1e-4f);
}
}
