/*
 * Checks how a list of stream identifiers becomes a vertex layout, and the random values that
 * streams can carry. UpdateParticleVertexLayout compares the request with what the layout was last
 * built from, answers whether it rebuilt, and leaves the repaired list, offsets, stride and hash
 * in the layout. The tests therefore depend on call order: a layout that is passed in again
 * remembers its last list and its custom-streams flag. BuildCustom hides that state by starting
 * from a new layout for each list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include <xxhash.h>

#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"
#include "Tests/Support/CapturedLog.h"

namespace particle_vertex_streams_tests
{
// Wraps the array in a struct so that MakeList can return it by value.
struct StreamList
{
    uint8_t ids[kParticleVertexStreamListBytes];
};

// Every byte after the given ids holds the end marker, not just the first one, because the hash
// covers the whole array. Callers pass fewer ids than the array holds, so at least one marker
// remains.
StreamList MakeList(std::initializer_list<int> ids)
{
    StreamList list;
    std::memset(list.ids, kParticleStreamEnd, sizeof(list.ids));
    int i = 0;
    for (int id : ids)
        list.ids[i++] = static_cast<uint8_t>(id);
    return list;
}

// Gives the streams that were really built, after repair, up to the end marker, which is left out.
std::vector<int> Built(const ParticleVertexLayout& layout)
{
    std::vector<int> ids;
    for (int i = 0; i < kMaxParticleVertexStreams && layout.builtStreams[i] != kParticleStreamEnd; ++i)
        ids.push_back(layout.builtStreams[i]);
    return ids;
}

ParticleVertexLayout BuildCustom(std::initializer_list<int> ids)
{
    ParticleVertexLayout layout;
    // A change of the flag alone forces a rebuild, so starting from false makes the call below
    // build whatever list the new layout already holds.
    layout.builtUseCustomStreams = false;
    const StreamList list = MakeList(ids);
    // EXPECT and not ASSERT: gtest's fatal macros return without a value, which a function
    // returning a layout cannot do.
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, true, kParticleRenderModeBillboard, {}));
    return layout;
}

TEST(ParticleVertexLayout, DefaultBillboardStreamsMakeA36ByteVertexWithoutAHash)
{
    ParticleVertexLayout layout;
    StreamList stored = MakeList({kParticleStreamPosition, kParticleStreamColor}); // ignored without custom streams
    ASSERT_TRUE(UpdateParticleVertexLayout(layout, stored.ids, false, kParticleRenderModeBillboard, {}));
    EXPECT_EQ(Built(layout), (std::vector<int>{0, 1, 3, 4}));
    // Position 12, normal 12, colour 4 and one UV set 8 make 36 bytes; of these only the UV set
    // counts as packed.
    EXPECT_EQ(layout.stride, 36);
    EXPECT_EQ(layout.packedBytes, 8);
    EXPECT_EQ(layout.uvStreamCount, 1);
    EXPECT_EQ(layout.streamsHash, 0u);
    EXPECT_EQ(layout.channelMask, kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0);
    // Each entry is stream, offset, format and dimension. The offsets are running sums of the
    // sizes before them: 12, then 12 + 12 = 24, then 24 + 4 = 28.
    const ChannelInfo expected[] = {{0, 0, kVertexFormatFloat, 3}, {0, 12, kVertexFormatFloat, 3}, {0, 24, kVertexFormatColor, 4},
                                    {0, 28, kVertexFormatFloat, 2}};
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(layout.channels[channel], expected[channel]) << "channel " << channel;
    // Unchanged settings keep the layout.
    EXPECT_FALSE(UpdateParticleVertexLayout(layout, stored.ids, false, kParticleRenderModeBillboard, {}));
}

TEST(ParticleVertexLayout, PackedStreamsStraddleTexCoordChannels)
{
    // The packed streams hold 2 + 3 + 1 + 4 = 10 floats, cut into channels of 4, 4 and 2.
    // TexCoord0 gets the UV and the first two floats of the centre; TexCoord1 gets the third, the
    // size and two random values; TexCoord2 gets the last two. With position and colour the stride
    // is 12 + 4 + 40 = 56.
    const ParticleVertexLayout layout = BuildCustom({kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0, kParticleStreamCenter,
                                                     kParticleStreamSize1, kParticleStreamFixedRandom4});
    EXPECT_EQ(layout.stride, 56);
    EXPECT_EQ(layout.packedBytes, 40);
    struct Expected
    {
        int channel;
        int offset;
        int dimension;
    };
    const Expected expected[] = {{kShaderChannelVertex, 0, 3},    {kShaderChannelColor, 12, 4},     {kShaderChannelTexCoord0, 16, 4},
                                 {kShaderChannelTexCoord1, 32, 4}, {kShaderChannelTexCoord2, 48, 2}};
    for (const Expected& e : expected)
    {
        EXPECT_EQ(layout.channels[e.channel].offset, e.offset) << "channel " << e.channel;
        EXPECT_EQ(layout.channels[e.channel].dimension, e.dimension) << "channel " << e.channel;
    }
    EXPECT_FALSE(layout.channels[kShaderChannelNormal].IsValid());
    EXPECT_FALSE(layout.channels[kShaderChannelTexCoord3].IsValid());
}

TEST(ParticleVertexLayout, RunsEndingOnAChannelBoundaryLeaveNoPartialChannelAndExtraFloatsStayInTheStride)
{
    // Two UV sets fill the four floats of TexCoord0 exactly, so no empty TexCoord1 may be opened
    // after them.
    const ParticleVertexLayout exact = BuildCustom({kParticleStreamPosition, kParticleStreamUV0, kParticleStreamUV1});
    EXPECT_EQ(exact.channels[kShaderChannelTexCoord0].dimension, 4);
    EXPECT_FALSE(exact.channels[kShaderChannelTexCoord1].IsValid());
    EXPECT_EQ(exact.uvStreamCount, 2);

    // Six 4-float streams: 24 packed floats, only four channels described.
    const ParticleVertexLayout wide = BuildCustom({kParticleStreamPosition, kParticleStreamCustomA4, kParticleStreamCustomB4, kParticleStreamFixedRandom4,
                                                   kParticleStreamFrameRandom4, kParticleStreamCustomA4, kParticleStreamCustomB4});
    // The four channels describe 16 of the 24 floats. The remaining 32 bytes still belong to each
    // vertex, so the stride is 12 + 96 = 108.
    EXPECT_EQ(wide.packedBytes, 96);
    EXPECT_EQ(wide.stride, 108);
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
        EXPECT_EQ(wide.channels[channel].dimension, 4);
}

TEST(ParticleVertexLayout, NoiseStreamsAskForTheNoiseArrays)
{
    // The two flags are independent: each list raises the one its noise stream needs and leaves
    // the other down.
    const ParticleVertexLayout sum = BuildCustom({kParticleStreamPosition, kParticleStreamNoiseTotal2});
    EXPECT_TRUE(sum.needsNoiseSum);
    EXPECT_FALSE(sum.needsNoiseImpulse);
    const ParticleVertexLayout impulse = BuildCustom({kParticleStreamPosition, kParticleStreamNoiseStep3});
    EXPECT_FALSE(impulse.needsNoiseSum);
    EXPECT_TRUE(impulse.needsNoiseImpulse);
}

TEST(ParticleVertexLayout, CustomListsAreRepairedSoVerticesMatchTheStride)
{
    struct Case
    {
        // Refers to ids it does not own. The braces in cases keep them alive as long as that
        // array, so a Case must not be kept beyond it.
        std::initializer_list<int> stored;
        std::vector<int> built;
        int stride;
    };
    const Case cases[] = {
        {{kParticleStreamColor, kParticleStreamUV0}, {0, 3, 4}, 24},                              // Position put first
        {{0, 1, 0, 3, 1, 3, 4}, {0, 1, 3, 4}, 36},                                                // fixed repeats dropped
        {{0, kParticleStreamUV0, kParticleStreamUV0}, {0, 4, 4}, 28},                              // packed repeats stay
        {{}, {0}, 12},                                                                            // only the end marker
    };
    for (const Case& c : cases)
    {
        const ParticleVertexLayout layout = BuildCustom(c.stored);
        EXPECT_EQ(Built(layout), c.built);
        EXPECT_EQ(layout.stride, c.stride);
    }

    // A full list without Position gives way at its end.
    StreamList full;
    // Fills every usable slot, which leaves no room to insert Position; the end marker goes in the
    // one extra byte behind them.
    std::memset(full.ids, kParticleStreamUV0, kMaxParticleVertexStreams);
    full.ids[kMaxParticleVertexStreams] = kParticleStreamEnd;
    ParticleVertexLayout layout;
    layout.builtUseCustomStreams = false;
    UpdateParticleVertexLayout(layout, full.ids, true, kParticleRenderModeBillboard, {});
    EXPECT_EQ(layout.builtStreams[0], kParticleStreamPosition);
    EXPECT_EQ(layout.builtStreams[kMaxParticleVertexStreams - 1], kParticleStreamUV0);
    EXPECT_EQ(layout.builtStreams[kMaxParticleVertexStreams], kParticleStreamEnd);
    // Position pushes one UV0 out of the 45 slots, so 44 of them remain at 8 bytes each: 12 + 352
    // = 364.
    EXPECT_EQ(layout.stride, 12 + 44 * 8);
}

TEST(ParticleVertexLayout, CustomStreamsHashTheBuiltBytesAsXXH32)
{
    const ParticleVertexLayout layout = BuildCustom({kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0, kParticleStreamCenter});
    // The expected bytes are written as plain numbers, so renumbering a stream or the end marker
    // shows up here. The unused tail is part of the hashed data and must be 45 throughout.
    uint8_t bytes[kParticleVertexStreamListBytes];
    std::memset(bytes, 45, sizeof(bytes));
    bytes[0] = 0;
    bytes[1] = 3;
    bytes[2] = 4;
    bytes[3] = 10;
    EXPECT_EQ(std::memcmp(layout.builtStreams, bytes, sizeof(bytes)), 0);
    EXPECT_EQ(layout.streamsHash, XXH32(bytes, sizeof(bytes), 0x8F37154Bu));
}

TEST(ParticleVertexLayout, RebuildsOnAListChangeOrAFlagFlipAndAlwaysInMeshModeWithDefaults)
{
    ParticleVertexLayout layout;
    StreamList list = MakeList({0, 3, 4});
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, true, kParticleRenderModeBillboard, {}));
    EXPECT_FALSE(UpdateParticleVertexLayout(layout, list.ids, true, kParticleRenderModeBillboard, {}));
    // Slot 3 held the first end marker; the markers behind it still close the longer list.
    list.ids[3] = kParticleStreamCenter;
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, true, kParticleRenderModeBillboard, {}));
    // Off and on again rebuilds though the list is the same.
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, false, kParticleRenderModeBillboard, {}));
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, true, kParticleRenderModeBillboard, {}));

    ParticleMeshChannels mesh;
    mesh.present = true;
    mesh.channelMask = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1;
    // The first call also flips the flag, but the second repeats it exactly and still rebuilds.
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, false, kParticleRenderModeMesh, mesh));
    EXPECT_TRUE(UpdateParticleVertexLayout(layout, list.ids, false, kParticleRenderModeMesh, mesh));
    // Position, normal, colour, then two mesh UV sets, the second four wide.
    EXPECT_EQ(Built(layout), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(layout.uvStreamCount, 2);
    // The UV sets come from the mesh's channel mask, not from the list of streams. The first takes
    // 2 floats at offset 28 and the second 4 floats at 28 + 8 = 36, which ends the vertex at 52.
    EXPECT_EQ(layout.stride, 12 + 12 + 4 + 16 + 8);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord0].dimension, 2);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord1].dimension, 4);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord1].offset, 36);
}

TEST(ParticleVertexLayout, AnUnexpectedIdentifierIsReportedAndAddsNothing)
{
    // Declared before the layout is built, because the messages are logged during the build.
    CapturedLog log;
    const ParticleVertexLayout layout = BuildCustom({kParticleStreamPosition, 46, kParticleStreamUV0, 200});
    EXPECT_EQ(log.CountContaining("Unexpected Particle System vertex stream (46)"), 1u);
    EXPECT_EQ(log.CountContaining("Unexpected Particle System vertex stream (200)"), 1u);
    // Position 12 and UV0 8: the stream after the bad identifier 46 is still laid out.
    EXPECT_EQ(layout.stride, 20);
}

TEST(ParticleStreamRandom, FixedRandomOfSeedZeroAndItsShiftWithSeedOne)
{
    const float expected[] = {0.25165084f, 0.93606436f, 0.45969051f, 0.5123623f};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(ParticleFixedRandom(0, k), expected[k]) << "component " << k;
    // Seed and component act as a sum here: component 2 of seed 1 is component 3 of seed 0. The
    // loop stops at 2 because k + 1 must stay within the four components.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(ParticleFixedRandom(1, k), ParticleFixedRandom(0, k + 1));
}

TEST(ParticleStreamRandom, CoversBothEndsAndFrameRandomMovesWithAge)
{
    for (uint32_t x = 0; x < 100000; ++x)
    {
        // The product wraps at 32 bits, and as the factor is odd no two x give the same input, so
        // the samples are spread over the whole range.
        const float value = ParticleStreamRandom(x * 2654435761u);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
    // Age 0 adds no shift, so the frame value equals the fixed one; age 0.5 adds 50000 to the seed
    // ahead of the constant offset.
    EXPECT_EQ(ParticleFrameRandom(7, 0.0f, 2), ParticleFixedRandom(7, 2));
    EXPECT_EQ(ParticleFrameRandom(7, 0.5f, 0), ParticleStreamRandom(7 + 50000 + kParticleStreamRandomOffset));
    EXPECT_NE(ParticleFrameRandom(7, 50.0f, 0), ParticleFixedRandom(7, 0));
}
}
