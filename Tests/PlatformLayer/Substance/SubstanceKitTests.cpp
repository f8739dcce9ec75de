/*
 * Exercises the Substance linker and engine calls from end to end. A small graph is pushed into
 * the linker as bytes, its outputs are copied through shuffles into a pixel format, and the linked
 * data becomes an engine handle that renders them. The engine takes memory from Allocate and hands
 * finished textures to OnDelivered, which records them in globals that SetUp clears. Pushing,
 * shuffling, constants and selection must come before Link, setting inputs and generating after
 * it. The last test needs no fixture and checks the graph's byte format alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "PlatformLayer/Substance/SubstanceGraph.h"
#include "PlatformLayer/Substance/SubstanceImages.h"
#include "PlatformLayer/Substance/SubstanceKit.h"
#include "PlatformLayer/Substance/SubstanceKitRecording.h"

namespace substance_kit_tests
{
// One assembly: "$outputsize" (log2 2, 1), "$randomseed", a colour input 3
// and two outputs: a solid of the colour input (uid 10) and a checker (11).
SubstanceGraph MakeGraph()
{
    SubstanceGraph graph;
    SubstanceGraphInput size;
    size.uid = 1;
    size.type = kSubstanceInputInt2;
    size.name = "$outputsize";
    // The values are powers of two: 2 and 1 give textures of 4 x 2 pixels.
    size.value[0] = 2;
    size.value[1] = 1;
    SubstanceGraphInput seed;
    seed.uid = 2;
    seed.type = kSubstanceInputInt;
    seed.name = "$randomseed";
    SubstanceGraphInput color;
    color.uid = 3;
    color.type = kSubstanceInputFloat4;
    color.name = "tint";
    const float red[4] = {1, 0, 0, 1};
    std::memcpy(color.value, red, sizeof(red));
    // The order matters to the tests below, which expect inputs to be offered and renumbered in
    // this sequence.
    graph.inputs = {size, seed, color};
    SubstanceGraphOutput solid;
    solid.uid = 10;
    // Refers to the colour input by its uid and not by its position, so the reference has to
    // follow when uids are renumbered.
    solid.colorInputA = 3;
    SubstanceGraphOutput checker;
    checker.uid = 11;
    checker.kind = kSubstanceOutputChecker;
    checker.cellSize = 1;
    graph.outputs = {solid, checker};
    return graph;
}

// Keeps a copy of the pixels, because texture.pixels is freed at the end of the delivery callback.
// Tests must read bytes and leave that pointer alone.
struct Delivered
{
    uint32_t uid;
    SubstanceTexture texture;
    std::vector<uint8_t> bytes;
};
std::vector<Delivered> s_Delivered;
// The delivery callback is given no byte count, so the size of the latest allocation stands in for
// it. This holds only while a texture is delivered before the next block is allocated.
size_t s_LastSize = 0;
std::vector<std::vector<uint32_t>> s_Changes;

// Pairs with the operator delete in OnDelivered, so the memory of a texture changes hands from the
// engine to the callback.
void* Allocate(size_t size, size_t)
{
    s_LastSize = size;
    return ::operator new(size);
}
void OnDelivered(SubstanceHandle*, uint32_t uid, const SubstanceTexture& texture, void*)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(texture.pixels);
    s_Delivered.push_back(Delivered{uid, texture, std::vector<uint8_t>(bytes, bytes + s_LastSize)});
    ::operator delete(texture.pixels);
}
void OnChanged(uint32_t kind, uint32_t previous, uint32_t replacement) { s_Changes.push_back({kind, previous, replacement}); }

// Builds the linker context, the linker handle and the engine context for each test. The engine
// handle stays null until Link, so a test may end without one.
class SubstanceKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These globals outlive a test, so leftovers from the one before would spoil the counts.
        s_Delivered.clear();
        s_Changes.clear();
        SubstanceKitClearFaults();
        SubstanceKitSetRecording(false);
        ASSERT_EQ(substanceLinkerContextInit(&context, kSubstanceLinkerApiVersion, kSubstanceLinkerPlatform), 0);
        // Registered before any push, since renumbering is reported while a second assembly is
        // being added.
        ASSERT_EQ(substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision, &OnChanged), 0);
        ASSERT_EQ(substanceLinkerHandleInit(&linker, context), 0);
        SubstanceCallbacks callbacks{&Allocate, &OnDelivered};
        ASSERT_EQ(substanceContextInit(&engine, &callbacks), 0);
    }
    void TearDown() override
    {
        // The handle was made from the engine context, so it goes first. A test that never linked,
        // or failed to, has none.
        if (handle != nullptr)
            substanceHandleRelease(handle);
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
        substanceContextRelease(engine);
        SubstanceKitClearFaults();
        SubstanceKitSetRecording(false);
    }
    void Push(const SubstanceGraph& graph)
    {
        // The false selects the assembly form, which the reader tells apart from linked data.
        const std::vector<uint8_t> bytes = WriteSubstanceGraph(graph, false);
        ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()), 0);
    }
    // Adds a copy of a source output in the given format and returns the uid that the linker chose
    // for it. Channel i is taken from channel i of the source, and with invert its range runs from
    // 1 down to 0, so a value v becomes 1 - v.
    uint32_t Shuffle(uint32_t source, int32_t format, int32_t mips, bool invert = false)
    {
        SubstanceShuffle shuffle{};
        for (uint32_t i = 0; i < 4; ++i)
            shuffle.channels[i] = SubstanceShuffleChannel{source, i, invert ? 1.0f : 0.0f, invert ? 0.0f : 1.0f};
        // The ranges are filled in either way, and this flag says whether they are to be applied.
        shuffle.applyValues = invert ? 1 : 0;
        uint32_t uid = 0;
        EXPECT_EQ(substanceLinkerHandleShuffleOutput(linker, &uid, format, mips, kSubstanceLinkerShuffleMode, &shuffle), 0);
        return uid;
    }
    // Turns what the linker holds at this moment into an engine handle. A failed ASSERT here
    // leaves only this helper, so the test would go on with a null handle.
    void Link()
    {
        const void* data = nullptr;
        size_t size = 0;
        ASSERT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0);
        ASSERT_EQ(substanceHandleInit(&handle, engine, data, size, nullptr), 0);
    }
    // Takes the list by value because the push call wants a pointer to changeable uids. When Start
    // returns, the textures are already in s_Delivered.
    void Generate(std::vector<uint32_t> uids)
    {
        ASSERT_EQ(substanceHandlePushOutputs(handle, kSubstancePushAppend, uids.data(), static_cast<uint32_t>(uids.size()), nullptr), 0);
        ASSERT_EQ(substanceHandleStart(handle, 0), 0);
    }

    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    SubstanceContext* engine = nullptr;
    SubstanceHandle* handle = nullptr;
};

TEST_F(SubstanceKit, RendersShuffledOutputsAtTheOutputSizeBeforeStartReturns)
{
    Push(MakeGraph());
    const uint32_t solid = Shuffle(10, kSubstanceFormatRGBA8, 1);
    const uint32_t inverted = Shuffle(11, kSubstanceFormatRGBA8, 1, true);
    Link();
    Generate({solid, inverted});
    ASSERT_EQ(s_Delivered.size(), 2u);
    // Deliveries come in the order in which the uids were pushed, so index 0 is the solid copy.
    EXPECT_EQ(s_Delivered[0].uid, solid);
    EXPECT_EQ(s_Delivered[0].texture.width, 4);
    EXPECT_EQ(s_Delivered[0].texture.height, 2);
    // 4 x 2 pixels of 4 bytes make 32, which shows that a single level was rendered.
    ASSERT_EQ(s_Delivered[0].bytes.size(), 32u);
    for (size_t i = 0; i < 32; i += 4)
        EXPECT_EQ(std::vector<uint8_t>(s_Delivered[0].bytes.begin() + i, s_Delivered[0].bytes.begin() + i + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Checker of black and white, inverted: white first, alpha inverted to 0.
    EXPECT_EQ(std::vector<uint8_t>(s_Delivered[1].bytes.begin(), s_Delivered[1].bytes.begin() + 8),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
}

TEST_F(SubstanceKit, SetInputChangesTheRenderedColourAndHintsChangeNothing)
{
    Push(MakeGraph());
    const uint32_t solid = Shuffle(10, kSubstanceFormatRGBA8, 1);
    Link();
    SubstanceInputDesc desc{};
    uint32_t index = 0;
    // Walks the inputs until uid 3 is found or the index runs past the end. Calls take the index
    // and not the uid, hence the search.
    while (substanceHandleGetInputDesc(handle, index, &desc) == 0 && desc.uid != 3)
        ++index;
    ASSERT_EQ(desc.uid, 3u);
    const float green[4] = {0, 1, 0, 1};
    // A hint is accepted without a value. The next call names the wrong type and must be refused,
    // so only the third one supplies the colour that is rendered.
    EXPECT_EQ(substanceHandleSetInput(handle, kSubstanceInputHint, index, kSubstanceInputFloat4, nullptr, nullptr), 0);
    EXPECT_EQ(substanceHandleSetInput(handle, 0, index, kSubstanceInputInt, green, nullptr), kSubstanceErrorTypeMismatch);
    EXPECT_EQ(substanceHandleSetInput(handle, 0, index, kSubstanceInputFloat4, green, nullptr), 0);
    Generate({solid});
    ASSERT_EQ(s_Delivered.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(s_Delivered[0].bytes.begin(), s_Delivered[0].bytes.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(SubstanceKit, ConstantsAreBakedAndNoLongerOffered)
{
    Push(MakeGraph());
    const uint32_t solid = Shuffle(10, kSubstanceFormatRGBA8, 0);
    // Powers of two again: 3 and 3 make the output 8 x 8 in place of the graph's 4 x 2.
    const int32_t size[4] = {3, 3, 0, 0};
    ASSERT_EQ(substanceLinkerHandleSetConstantInput(linker, 1, size), 0);
    EXPECT_EQ(substanceLinkerHandleSetConstantInput(linker, 99, size), kSubstanceErrorUnknownIdentifier);
    Link();
    std::vector<uint32_t> offered;
    SubstanceInputDesc desc{};
    for (uint32_t i = 0; substanceHandleGetInputDesc(handle, i, &desc) == 0; ++i)
        offered.push_back(desc.uid);
    // Uid 1 is gone since its value is fixed in the linked data. The seed and the colour can still
    // be set.
    EXPECT_EQ(offered, (std::vector<uint32_t>{2, 3}));
    Generate({solid});
    ASSERT_EQ(s_Delivered.size(), 1u);
    EXPECT_EQ(s_Delivered[0].texture.width, 8);
    EXPECT_EQ(s_Delivered[0].texture.mipCount, 0); // as asked: the full chain
    // The levels are 8 x 8, 4 x 4, 2 x 2 and 1 x 1, so 85 pixels of 4 bytes make 340.
    EXPECT_EQ(s_Delivered[0].bytes.size(), (64u + 16u + 4u + 1u) * 4u);
}

TEST_F(SubstanceKit, CollidingIdentifiersAreRenumberedThroughTheCallback)
{
    Push(MakeGraph());
    Push(MakeGraph());
    // Inputs 1..3 and outputs 10, 11 collide: 12.. in order, inputs first.
    const std::vector<std::vector<uint32_t>> expected = {{1, 1, 12}, {1, 2, 13}, {1, 3, 14}, {0, 10, 15}, {0, 11, 16}};
    // Each entry holds the kind, the old uid and the new one, with kind 1 for inputs and 0 for
    // outputs. 11 is the highest uid in use, so new ones start at 12.
    EXPECT_EQ(s_Changes, expected);
    // The second copy's solid follows its renumbered colour input.
    const uint32_t second = Shuffle(15, kSubstanceFormatRGBA8, 1);
    Link();
    SubstanceInputDesc desc{};
    uint32_t index = 0;
    while (substanceHandleGetInputDesc(handle, index, &desc) == 0 && desc.uid != 14)
        ++index;
    const float blue[4] = {0, 0, 1, 1};
    ASSERT_EQ(substanceHandleSetInput(handle, 0, index, kSubstanceInputFloat4, blue, nullptr), 0);
    Generate({second});
    // Blue shows that output 15 reads input 14. Had it kept its reference to uid 3, it would be
    // the red of the first copy.
    EXPECT_EQ(std::vector<uint8_t>(s_Delivered[0].bytes.begin(), s_Delivered[0].bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(SubstanceKit, SelectionKeepsOnlyTheSelectedOutputsAndTheirCopies)
{
    Push(MakeGraph());
    const uint32_t solid = Shuffle(10, kSubstanceFormatRGBA8, 1);
    const uint32_t checker = Shuffle(11, kSubstanceFormatRGBA8, 1);
    // Clears the whole selection, so linking has nothing to emit and must fail. The linker stays
    // usable, and the later Link succeeds once output 10 is kept.
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0), 0);
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(substanceLinkerHandleLink(linker, &data, &size), kSubstanceErrorNothingSelected);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectKeep, 10), 0);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectKeep, 77), kSubstanceErrorUnknownIdentifier);
    Link();
    uint32_t uids[1] = {checker};
    // The checker copy comes from output 11, which is not selected, so the linked data lacks it.
    EXPECT_EQ(substanceHandlePushOutputs(handle, kSubstancePushAppend, uids, 1, nullptr), kSubstanceErrorUnknownIdentifier);
    Generate({solid});
    EXPECT_EQ(s_Delivered.size(), 1u);
}

TEST_F(SubstanceKit, CompressedFormatsHaveTheirBlockSizes)
{
    const struct
    {
        int32_t format;
        // DXT1, DXT5 and ETC1 store whole 4 x 4 blocks, so 4 x 2 pixels take one block of 8, 16 or
        // 8 bytes. PVRTC at 4 bits per pixel needs at least 8 x 8 pixels, which is 32 bytes.
        size_t bytes; // 4 x 2 pixels, one level
    } cases[] = {{kSubstanceFormatDXT1, 8}, {kSubstanceFormatDXT5, 16}, {kSubstanceFormatETC1, 8}, {kSubstanceFormatPVRTC4, 32}};
    Push(MakeGraph());
    std::vector<uint32_t> uids;
    for (const auto& c : cases)
        uids.push_back(Shuffle(10, c.format, 1));
    Link();
    Generate(uids);
    ASSERT_EQ(s_Delivered.size(), 4u);
    // Deliveries and cases share the index because the uids were pushed in the order of the cases.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(s_Delivered[i].bytes.size(), cases[i].bytes) << cases[i].format;
        EXPECT_EQ(s_Delivered[i].texture.format, cases[i].format);
    }
    // DXT1 of pure red: both end points 0xF800, indices 0.
    EXPECT_EQ(s_Delivered[0].bytes, (std::vector<uint8_t>{0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}));
}

TEST_F(SubstanceKit, RecordsCallsAndAnswersInjectedCodes)
{
    SubstanceKitSetRecording(true);
    // One call passes first, the next answers 42, and then the real function answers again. No
    // assembly was pushed, so its own answer for output 10 is the unknown identifier error.
    SubstanceKitFailCall("substanceLinkerHandleSelectOutputs", 42, 1);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0), 0);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectKeep, 10), 42);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectKeep, 10), kSubstanceErrorUnknownIdentifier);
    const std::vector<std::string> lines = SubstanceKitTakeRecord();
    // The call that was made to fail is recorded like the others, as lines[1].
    ASSERT_EQ(lines.size(), 3u);
    // Context #1, linker handle #2: numbered since the fixture reset the switches.
    EXPECT_EQ(lines[1], "substanceLinkerHandleSelectOutputs(#2, 1, 10)");
}

TEST(SubstanceGraphBytes, EveryTruncationAndBadValueIsRefused)
{
    const std::vector<uint8_t> bytes = WriteSubstanceGraph(MakeGraph(), false);
    SubstanceGraph graph;
    // The intact bytes must be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(ReadSubstanceGraph(bytes.data(), bytes.size(), false, graph));
    EXPECT_FALSE(ReadSubstanceGraph(bytes.data(), bytes.size(), true, graph)) << "assembly read as linked data";
    // Tries each shorter length from 0 up, so a cut inside any field is covered.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ReadSubstanceGraph(bytes.data(), size, false, graph)) << size;
    std::vector<uint8_t> longer = bytes;
    // Bytes left over after the graph are an error too, not ignored.
    longer.push_back(0);
    EXPECT_FALSE(ReadSubstanceGraph(longer.data(), longer.size(), false, graph));
    // The input count at 4, the first input's type at 12.
    std::vector<uint8_t> huge = bytes;
    // As a little-endian number the count of 3 becomes 0x7F000003, far more inputs than the
    // remaining bytes can hold.
    huge[7] = 0x7F;
    EXPECT_FALSE(ReadSubstanceGraph(huge.data(), huge.size(), false, graph));
    std::vector<uint8_t> badType = bytes;
    badType[12] = 6;
    EXPECT_FALSE(ReadSubstanceGraph(badType.data(), badType.size(), false, graph));
}
} // namespace substance_kit_tests
