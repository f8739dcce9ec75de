/*
 * Builds small playable graphs and checks how an output's record leads back to the output and to
 * the animation playable that feeds it. A record is made from an output whose source and port are
 * set beforehand; resolving it starts at that source and follows the port until an animation
 * playable turns up or the way ends. The last test fills a weighted list in which the animator's
 * own controller playable takes the front place.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator/AnimatorOutputRecords.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

namespace
{
// Adds nothing: the tests need it only as a playable that counts as an animation one and is told
// apart by its address.
class TestAnimationPlayable : public AnimationPlayable
{
};

class AnimatorOutputRecords : public ::testing::Test
{
protected:
    AnimatorOutputRecords()
    {
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
    }
    ~AnimatorOutputRecords() override { DestroyDirectorManager(); }

    // Makes a new output at each call, so the cases of one test do not overwrite each other's
    // source or port.
    PlayableOutput* OutputFrom(Playable* source, int32_t port)
    {
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("out");
        output->SetSourcePlayable(source);
        output->SetSourceInputPort(port);
        return output;
    }
    AnimatorOutputEntry RecordOf(Playable* source, int32_t port) { return MakeOutputRecord(*OutputFrom(source, port)); }

    PlayableGraph* graph = nullptr;
};
} // namespace

TEST_F(AnimatorOutputRecords, TheRecordKeepsTheOutputItsSourceAndPort)
{
    auto* source = graph->CreatePlayable<Playable>();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("out");
    output->SetSourcePlayable(source);
    output->SetSourceInputPort(3);
    const AnimatorOutputEntry entry = MakeOutputRecord(*output);
    EXPECT_EQ(OutputOf(entry), output);
    EXPECT_EQ(entry.source.GetObject(), source);
    EXPECT_EQ(entry.sourceInputPort, 3);
}

TEST_F(AnimatorOutputRecords, PortsWalkNonAnimationSourcesToTheirAnimationInput)
{
    auto* plain = graph->CreatePlayable<Playable>();
    auto* other = graph->CreatePlayable<TestAnimationPlayable>();
    auto* animation = graph->CreatePlayable<TestAnimationPlayable>();
    // An input of -1 appends: other lands at input 0 and animation at input 1, which the first two
    // cases rely on.
    ASSERT_TRUE(ConnectPlayables(other, plain, 0, -1));
    ASSERT_TRUE(ConnectPlayables(animation, plain, 0, -1));
    auto* chained = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(chained->SetInputCount(2));
    // From chained, port 1 leads to plain and port 1 again to animation. A walk that fell back to
    // port 0 after the first step would end at other instead.
    ASSERT_TRUE(ConnectPlayables(plain, chained, 0, 1));
    auto* gap = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(gap->SetInputCount(2));

    struct Case
    {
        Playable* source;
        int32_t port;
        Playable* expected;
    };
    const Case cases[] = {
        {plain, 1, animation},     // the animation playable at input 1
        {plain, 0, other},         //
        {plain, 2, nullptr},       // two inputs: port 2 is none
        {plain, -1, nullptr},      // -1 never walks
        {animation, 5, animation}, // an animation source is itself whatever the port
        {animation, -1, animation},
        {chained, 1, animation}, // the same port at every step
        {gap, 1, nullptr},       // an empty input
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AnimationPlayableOf(RecordOf(c.source, c.port)), c.expected) << "port " << c.port;
        // The output itself walks the same way as its record.
        EXPECT_EQ(AnimationPlayableOf(*OutputFrom(c.source, c.port)), c.expected) << "port " << c.port;
    }
}

TEST_F(AnimatorOutputRecords, ADestroyedSourceOrOutputResolvesToNone)
{
    auto* animation = graph->CreatePlayable<TestAnimationPlayable>();
    const AnimatorOutputEntry entry = RecordOf(animation, -1);
    // The record is taken before its playable goes, so it has to find out through its handle that
    // nothing is left to return.
    graph->DestroyPlayable(animation->GetHandle());
    graph->DestroyPendingPlayables();
    EXPECT_EQ(AnimationPlayableOf(entry), nullptr);
    AnimatorOutputEntry none{};
    EXPECT_EQ(OutputOf(none), nullptr);
}

TEST_F(AnimatorOutputRecords, TheOwnControllerPlayableGoesToTheFront)
{
    auto* first = graph->CreatePlayable<TestAnimationPlayable>();
    auto* second = graph->CreatePlayable<TestAnimationPlayable>();
    auto* controller = graph->CreatePlayable<TestAnimationPlayable>();
    dynamic_array<WeightedPlayable> list;
    AddWeightedPlayable(list, *first, 0.25f, controller);
    AddWeightedPlayable(list, *second, 0.5f, controller);
    // Added last but expected first: the others move back one place and keep their order, giving
    // controller, first, second. Swapping it with the front entry would give controller, second,
    // first.
    AddWeightedPlayable(list, *controller, 1.0f, controller);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].playable.GetObject(), controller);
    EXPECT_EQ(list[0].weight, 1.0f);
    EXPECT_EQ(list[1].playable.GetObject(), first);
    EXPECT_EQ(list[2].playable.GetObject(), second);
    EXPECT_EQ(list[2].weight, 0.5f);

    // Met first, it stays first as the others follow.
    dynamic_array<WeightedPlayable> controllerFirst;
    AddWeightedPlayable(controllerFirst, *controller, 1.0f, controller);
    AddWeightedPlayable(controllerFirst, *first, 0.25f, controller);
    ASSERT_EQ(controllerFirst.size(), 2u);
    EXPECT_EQ(controllerFirst[0].playable.GetObject(), controller);
    EXPECT_EQ(controllerFirst[1].playable.GetObject(), first);
}
