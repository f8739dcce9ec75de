/*
 * Runs small compute shaders and checks both the data they leave behind and the GL calls made
 * around them. The shaders write values that can be worked out by hand, so a missing dispatch or a
 * wrong binding shows up as a wrong number. Barrier tests start a trace after the setup work, so
 * that only the calls under test are counted. The counter tests follow append counters in and out
 * of a shared scratch buffer, where a slot has one owner at a time. The last tests cover the
 * random-write targets that draws use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesComputeTest.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Element i gets 3i + 1, so one group of four writes 1, 4, 7, 10 and a second goes on with 13, 16,
// 19, 22.
const char* const kWriteValues = R"(
layout(local_size_x = 4) in;
layout(std430, binding = 0) writeonly buffer Output { highp uint values[]; };
void main() { uint i = gl_GlobalInvocationID.x; values[i] = i * 3u + 1u; }
)";

// Input and output sit at different bindings, so the output of kWriteValues can be fed in at 0
// while the sums go to 1.
const char* const kAddHundred = R"(
layout(local_size_x = 4) in;
layout(std430, binding = 0) readonly buffer Input { highp uint inputs[]; };
layout(std430, binding = 1) writeonly buffer Output { highp uint outputs[]; };
void main() { uint i = gl_GlobalInvocationID.x; outputs[i] = inputs[i] + 100u; }
)";

// Dividing by 3 makes the four steps land exactly on 0, 85, 170 and 255 in an 8-bit channel, so
// the read-back needs no tolerance.
const char* const kStoreImage = R"(
layout(local_size_x = 4, local_size_y = 4) in;
layout(rgba8, binding = 0) writeonly uniform highp image2D destination;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(destination, p, vec4(float(p.x) / 3.0, float(p.y) / 3.0, 0.0, 1.0));
}
)";

// The sampler declares no binding, so the test takes its unit from reflection. texelFetch reads
// the texel without filtering, and packUnorm4x8 puts red in the lowest byte.
const char* const kSampleImage = R"(
layout(local_size_x = 4, local_size_y = 4) in;
uniform highp sampler2D source;
layout(std430, binding = 0) writeonly buffer Output { highp uint texels[]; };
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    texels[p.y * 4 + p.x] = packUnorm4x8(texelFetch(source, p, 0));
}
)";

// Each invocation appends the marker to the buffer "items".
const char* const kAppend = R"(
layout(local_size_x = 1) in;
layout(binding = 0, offset = 0) uniform atomic_uint items_counter;
layout(std430, binding = 0) writeonly buffer items { highp uint values[]; };
uniform highp uint marker;
void main() { values[atomicCounterIncrement(items_counter)] = marker; }
)";

// The three group counts of an indirect dispatch, in x, y, z order: 12 bytes that start three
// groups.
const char* const kWriteArguments = R"(
layout(local_size_x = 1) in;
layout(std430, binding = 0) writeonly buffer Arguments { highp uint groups[3]; };
void main() { groups[0] = 3u; groups[1] = 1u; groups[2] = 1u; }
)";

// A group has one invocation and marks its own element, so the number of sevens is the number of
// groups that ran along x.
const char* const kMarkGroups = R"(
layout(local_size_x = 1) in;
layout(std430, binding = 0) writeonly buffer Output { highp uint marks[]; };
void main() { marks[gl_WorkGroupID.x] = 7u; }
)";

// Buffer textures are not core in ES 3.1, hence the extension line, which must come before the
// declarations.
const char* const kDoubleTexels = R"(
#extension GL_EXT_texture_buffer : require
layout(local_size_x = 4) in;
uniform highp samplerBuffer source;
layout(std430, binding = 0) writeonly buffer Output { highp float results[]; };
void main() { int i = int(gl_GlobalInvocationID.x); results[i] = texelFetch(source, i).x * 2.0; }
)";

// Binding 2 is chosen to be non-zero so that it can be recognised in the low bits of the reflected
// binding.
const char* const kStoreTexels = R"(
#extension GL_EXT_texture_buffer : require
layout(local_size_x = 4) in;
layout(r32f, binding = 2) writeonly uniform highp imageBuffer destination;
void main() { int i = int(gl_GlobalInvocationID.x); imageStore(destination, i, vec4(float(i) + 0.5)); }
)";

using GlesComputeBufferTest = GlesComputeTest;

TEST_F(GlesComputeBufferTest, ADispatchWritesAStorageBufferThatReadsBackAsWritten)
{
    ComputeProgramHandle* program = MakeProgram(kWriteValues);
    ASSERT_NE(program, nullptr);
    // Room for eight uints, which two groups of four invocations fill exactly.
    const ComputeBufferID output = MakeBuffer(8 * 4);
    BindWritten(output, 0);
    compute->DispatchComputeProgram(program, 2, 1, 1);

    // Tracing starts after the dispatch, so a barrier seen here was issued by the read.
    GlesCallTrace trace(layer);
    EXPECT_EQ(Read(output, 8), (std::vector<uint32_t>{1, 4, 7, 10, 13, 16, 19, 22}));
    // The read fences the dispatch's writes once; a second read needs nothing.
    EXPECT_EQ(Barriers(trace), std::vector<GLbitfield>{GL_BUFFER_UPDATE_BARRIER_BIT});
    Read(output, 8);
    EXPECT_EQ(Barriers(trace).size(), 1u);

    EXPECT_EQ(compute->GetNativeBufferPointer(output),
              reinterpret_cast<void*>(static_cast<uintptr_t>(compute->Find(output)->buffer->GetGLName())));
    // An id that is not registered gives null instead of a pointer.
    EXPECT_EQ(compute->GetNativeBufferPointer(output + 1000), nullptr);
}

TEST_F(GlesComputeBufferTest, OnlyABufferWrittenSinceTheLastStorageBarrierGetsOne)
{
    ComputeProgramHandle* write = MakeProgram(kWriteValues);
    ComputeProgramHandle* add = MakeProgram(kAddHundred);
    ASSERT_NE(write, nullptr);
    ASSERT_NE(add, nullptr);
    const uint32_t initial[4] = {5, 6, 7, 8};
    const ComputeBufferID untouched = MakeBuffer(16, kStructuredBuffer, initial);
    const ComputeBufferID written = MakeBuffer(16);
    // Each add gets an output of its own. Binding an already written buffer again could call for a
    // barrier too and blur the count.
    const ComputeBufferID sums[3] = {MakeBuffer(16), MakeBuffer(16), MakeBuffer(16)};

    GlesCallTrace trace(layer);
    // No dispatch wrote this input: no barrier.
    BindRead(untouched, 0);
    BindWritten(sums[0], 1);
    compute->DispatchComputeProgram(add, 1, 1, 1);
    EXPECT_TRUE(Barriers(trace).empty());

    // This buffer is written for the first time, so binding it as output has nothing earlier to
    // wait for.
    BindWritten(written, 0);
    compute->DispatchComputeProgram(write, 1, 1, 1);
    EXPECT_TRUE(Barriers(trace).empty());

    // The next dispatch binding it gets one barrier, the one after none.
    BindRead(written, 0);
    BindWritten(sums[1], 1);
    compute->DispatchComputeProgram(add, 1, 1, 1);
    EXPECT_EQ(Barriers(trace), std::vector<GLbitfield>{GL_SHADER_STORAGE_BARRIER_BIT});
    BindRead(written, 0);
    BindWritten(sums[2], 1);
    compute->DispatchComputeProgram(add, 1, 1, 1);
    // The trace was not cleared, so a total that is still one means the last dispatch added none.
    EXPECT_EQ(Barriers(trace).size(), 1u);

    // The reads come after the barrier checks because fetching written data issues a barrier of
    // its own. The first sums are 5 to 8 plus 100, the last are 1, 4, 7, 10 plus 100.
    EXPECT_EQ(Read(sums[0], 4), (std::vector<uint32_t>{105, 106, 107, 108}));
    EXPECT_EQ(Read(sums[2], 4), (std::vector<uint32_t>{101, 104, 107, 110}));
}

TEST_F(GlesComputeBufferTest, ATextureWrittenByADispatchAndSampledTwiceGetsOneTextureFetchBarrier)
{
    ComputeProgramHandle* store = MakeProgram(kStoreImage);
    ComputeProgramHandle* sample = MakeProgram(kSampleImage);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(sample, nullptr);
    const ComputeKernelResources kernel = Resolve(sample);
    ASSERT_EQ(kernel.textures.size(), 1u);
    // The unit the program's sampler reads from; binding the image to another unit would leave the
    // shader sampling something else.
    const int32_t unit = kernel.textures[0].binding;
    const TextureID image = MakeTexture(4, 4);
    const ComputeBufferID texels[2] = {MakeBuffer(16 * 4), MakeBuffer(16 * 4)};

    BindImage(image, 0);
    compute->DispatchComputeProgram(store, 1, 1, 1);
    // Started after the store, so that what is counted belongs to the two sampling dispatches.
    GlesCallTrace trace(layer);
    for (ComputeBufferID output : texels)
    {
        BindSampled(image, unit);
        BindWritten(output, 0);
        compute->DispatchComputeProgram(sample, 1, 1, 1);
    }
    EXPECT_EQ(Barriers(trace), std::vector<GLbitfield>{GL_TEXTURE_FETCH_BARRIER_BIT});

    // Texels in row order with red in the low byte, then green, blue and alpha. For x = 1, y = 2
    // that is 85, 170, 0, 255, packed as 0xFF00AA55.
    std::vector<uint32_t> expected;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            expected.push_back(85 * x | 85 * y << 8 | 255u << 24);
    EXPECT_EQ(Read(texels[0], 16), expected);
    EXPECT_EQ(Read(texels[1], 16), expected);

    // The same for draws: the device's SetTextures raises, each draw issues.
    BindImage(image, 0);
    // Storing again makes the image's last write newer than the barrier already issued, so a new
    // one is due.
    compute->DispatchComputeProgram(store, 1, 1, 1);
    trace.Clear();
    for (int draw = 0; draw < 2; ++draw)
    {
        // Both rounds ask for the barrier with the same write stamp. The first issues it, so the
        // second finds the write already covered and adds nothing.
        barriers.RaiseIfNeeded(GlesDeviceTextures::Find(image)->lastGpuWrite, GL_TEXTURE_FETCH_BARRIER_BIT);
        barriers.SetMask(kGlesBarrierMaskDraw);
        barriers.IssuePending(layer.GetEntryPoints());
    }
    EXPECT_EQ(Barriers(trace), std::vector<GLbitfield>{GL_TEXTURE_FETCH_BARRIER_BIT});
}

TEST_F(GlesComputeBufferTest, AnIndirectDispatchFencesArgumentsADispatchWrote)
{
    ComputeProgramHandle* arguments = MakeProgram(kWriteArguments);
    ComputeProgramHandle* mark = MakeProgram(kMarkGroups);
    ASSERT_NE(arguments, nullptr);
    ASSERT_NE(mark, nullptr);
    const ComputeBufferID groups = MakeBuffer(12);
    // Four elements for three groups: the last must stay zero, which shows that no extra group
    // ran.
    const ComputeBufferID marks[2] = {MakeBuffer(16), MakeBuffer(16)};
    BindWritten(groups, 0);
    compute->DispatchComputeProgram(arguments, 1, 1, 1);

    GlesCallTrace trace(layer);
    for (ComputeBufferID output : marks)
    {
        BindWritten(output, 0);
        compute->DispatchComputeProgramIndirect(mark, groups, 0);
    }
    // Two dispatches read the same arguments, but these were written only once, so one command
    // barrier covers both.
    EXPECT_EQ(Barriers(trace), std::vector<GLbitfield>{GL_COMMAND_BARRIER_BIT});
    EXPECT_EQ(Read(marks[0], 4), (std::vector<uint32_t>{7, 7, 7, 0}));
    EXPECT_EQ(Read(marks[1], 4), (std::vector<uint32_t>{7, 7, 7, 0}));

    // An unknown argument buffer dispatches nothing.
    trace.Clear();
    compute->DispatchComputeProgramIndirect(mark, groups + 1000, 0);
    EXPECT_EQ(CountCallsNamed(TakeCalls(trace), "glDispatchComputeIndirect"), 0u);
}

// Both buffers use counter offset 0 and so compete for scratch slot 0. Binding one must save the
// other's count and load its own, or the appends would continue from the wrong number.
TEST_F(GlesComputeBufferTest, AppendBuffersSharingACounterOffsetKeepBothValues)
{
    ComputeProgramHandle* program = MakeProgram(kAppend);
    ASSERT_NE(program, nullptr);
    ComputeKernelUniforms uniforms;
    const ComputeKernelResources kernel = Resolve(program, &uniforms);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    ASSERT_EQ(uniforms.size(), 1u);
    const ComputeKernelBuffer items = kernel.buffers[0];
    EXPECT_EQ(items.name, Id("items"));
    EXPECT_EQ(items.counterBinding, 0);
    EXPECT_EQ(items.counterOffset, 0);

    const ComputeBufferID a = MakeBuffer(32 * 4, kAppendBuffer);
    const ComputeBufferID b = MakeBuffer(32 * 4, kAppendBuffer);
    compute->SetComputeBufferCounter(a, 0);
    // Starting b at 10 makes its values land at elements 10 and 11, so a count mixed up with that
    // of a would show in the data as well.
    compute->SetComputeBufferCounter(b, 10);
    // Sets the marker, binds the buffer with its packed counter, then runs one appending
    // invocation per group, so count is the number of items added.
    const auto append = [&](ComputeBufferID buffer, uint32_t marker, uint32_t count) {
        compute->SetComputeUniform(program, uniforms[0], sizeof(marker), &marker);
        BindWritten(buffer, items.binding, PackComputeCounter(items.counterBinding, items.counterOffset));
        compute->DispatchComputeProgram(program, count, 1, 1);
    };
    // The counts go 0 to 3 for a, 10 to 12 for b, then 3 to 6 for a. The third call only works if
    // a's 3 survived the switch to b.
    append(a, 0xA, 3);
    append(b, 0xB, 2);
    append(a, 0xA, 3);
    // The last append was to a, so its count is still in the slot while that of b has been moved
    // out.
    EXPECT_EQ(compute->GetScratchSlotOwner(0), compute->Find(a));

    const ComputeBufferID counts = MakeBuffer(8);
    // Copies the counter value, not the contents, to a byte offset in counts: a at element 0 and b
    // at offset 4, element 1. This covers a count still in the slot as well as one that has left
    // it.
    compute->CopyComputeBuffer(a, counts, 0);
    compute->CopyComputeBuffer(b, counts, 4);
    EXPECT_EQ(Read(counts, 2), (std::vector<uint32_t>{6, 12}));
    const std::vector<uint32_t> inA = Read(a, 12);
    // The order of the appends does not matter, since all six markers are equal. The zero after
    // them shows that nothing was written past the count.
    EXPECT_EQ(std::count(inA.begin(), inA.begin() + 6, 0xAu), 6);
    EXPECT_EQ(inA[6], 0u);
    const std::vector<uint32_t> inB = Read(b, 12);
    // Element 9 lies just below the starting count of 10 and must be untouched.
    EXPECT_EQ(inB[9], 0u);
    EXPECT_EQ(inB[10], 0xBu);
    EXPECT_EQ(inB[11], 0xBu);

    // Setting a counter reaches the slot of the buffer that holds it.
    compute->SetComputeBufferCounter(a, 20);
    compute->CopyComputeBuffer(a, counts, 0);
    EXPECT_EQ(Read(counts, 1)[0], 20u);

    // Unregistering the owner must empty the slot, or it would go on naming a buffer that compute
    // no longer knows.
    compute->UnregisterBuffer(a);
    EXPECT_EQ(compute->GetScratchSlotOwner(0), nullptr);
}

TEST_F(GlesComputeBufferTest, ACounterLeavingItsSlotAfterTheDispatchesThatUsedItIsFencedBeforeTheCopy)
{
    ComputeProgramHandle* program = MakeProgram(kAppend);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID a = MakeBuffer(32 * 4, kAppendBuffer);
    const ComputeBufferID b = MakeBuffer(32 * 4, kAppendBuffer);
    const uint64_t counter = PackComputeCounter(0, 0);
    // The first pass brings the counter into the slot and the second finds it there. The write to
    // be fenced is therefore from a dispatch that ran after the counter was loaded.
    for (int i = 0; i < 2; ++i)
    {
        BindWritten(a, 0, counter);
        compute->DispatchComputeProgram(program, 1, 1, 1);
    }

    GlesCallTrace trace(layer);
    // No dispatch follows: binding b at the same offset is enough to push a's counter out, so both
    // the barrier and the copy must come from this call.
    BindWritten(b, 0, counter);
    const std::vector<std::string> calls = TakeCalls(trace);
    const auto barrier = std::find(calls.begin(), calls.end(), CallText("glMemoryBarrier", {GL_ATOMIC_COUNTER_BARRIER_BIT}));
    // Matches on the start of the call only, because its arguments do not matter here; the barrier
    // above is matched with its exact bits.
    const auto copy = std::find_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("glCopyBufferSubData", 0) == 0; });
    ASSERT_NE(copy, calls.end());
    // A missing barrier fails here too: find then returns the end, which is not before the copy.
    // The order matters because a copy made without the barrier could pick up a count from before
    // the increments.
    EXPECT_LT(barrier, copy);
}

struct CounterOffsetCase
{
    // In bytes from the start of the counter scratch, where a counter takes four.
    int32_t offset;
    bool bound;
};

TEST_F(GlesComputeBufferTest, ACounterOffsetOutsideTheTableOrUnalignedIsRefused)
{
    // Offset 4 is slot 1 and 1020 is slot 255, the last one. 1024 is the first past the end, 6 is
    // not a multiple of four, and 4096 is far outside.
    const CounterOffsetCase cases[] = {{4, true}, {1020, true}, {1024, false}, {6, false}, {4096, false}};
    // Goes up with each case, so the bind call looked for below differs from those of the other
    // cases.
    int32_t binding = 0;
    for (const CounterOffsetCase& c : cases)
    {
        SCOPED_TRACE(c.offset);
        const ComputeBufferID buffer = MakeBuffer(16, kAppendBuffer);
        CapturedLog log;
        GlesCallTrace trace(layer);
        // Passes the counter binding and offset as plain arguments, without the packing that
        // BindWritten relies on.
        compute->BindBufferTarget(buffer, 0, binding, c.offset, false, true);
        // Asked for after the bind because the getter can return null; 0 then stands in for the
        // name.
        const GLuint scratch = compute->GetCounterScratch() != nullptr ? compute->GetCounterScratch()->GetName() : 0;
        const size_t atomicBinds =
            CountCallsNamed(TakeCalls(trace), CallText("glBindBufferBase", {GL_ATOMIC_COUNTER_BUFFER, binding, scratch}));
        EXPECT_EQ(log.CountContaining("the counter is left unbound"), c.bound ? 0u : 1u);
        EXPECT_EQ(atomicBinds, c.bound ? 1u : 0u);
        // The slot is the offset divided by four, and -1 means the buffer holds none.
        EXPECT_EQ(compute->Find(buffer)->scratchSlot, c.bound ? c.offset / 4 : -1);
        if (c.bound)
        {
            EXPECT_EQ(compute->GetScratchSlotOwner(c.offset / 4), compute->Find(buffer));
        }
        ++binding;
    }

    // From a shader's own reflection.
    ComputeProgramHandle* program = MakeProgram(R"(
layout(local_size_x = 1) in;
layout(binding = 0, offset = 1024) uniform atomic_uint items_counter;
layout(std430, binding = 0) writeonly buffer items { highp uint values[]; };
void main() { values[0] = atomicCounterIncrement(items_counter); }
)");
    ASSERT_NE(program, nullptr);
    const ComputeKernelResources kernel = Resolve(program);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    // Reflection reports the offset as the shader declares it. The refusal comes only when a
    // buffer is bound.
    EXPECT_EQ(kernel.buffers[0].counterOffset, 1024);
    const ComputeBufferID buffer = MakeBuffer(16, kAppendBuffer);
    CapturedLog log;
    // Here the offset goes through PackComputeCounter, so 1024 must survive the packing for the
    // check to refuse it.
    BindWritten(buffer, kernel.buffers[0].binding, PackComputeCounter(kernel.buffers[0].counterBinding, kernel.buffers[0].counterOffset));
    EXPECT_EQ(log.CountContaining("the counter is left unbound"), 1u);
    EXPECT_EQ(compute->Find(buffer)->scratchSlot, -1);
}

TEST_F(GlesComputeBufferTest, ABufferTextureReadsTheBufferThroughItsTexelView)
{
    if (!GetGraphicsCaps().gles.hasTextureBuffer)
        GTEST_SKIP() << "the context has no buffer textures";
    ComputeProgramHandle* program = MakeProgram(kDoubleTexels);
    ASSERT_NE(program, nullptr);
    // The buffer texture first (a sampler uniform), then the storage block.
    const ComputeKernelResources kernel = Resolve(program);
    ASSERT_EQ(kernel.buffers.size(), 2u);
    EXPECT_EQ(kernel.buffers[0].name, Id("source"));
    // The top bit sets a buffer texture apart from a storage block, whose binding is a plain
    // index. The cast is there because the field is signed.
    EXPECT_EQ(static_cast<uint32_t>(kernel.buffers[0].binding), 0x80000000u);
    // Doubling these values is exact in binary floating point, so the results can be compared for
    // equality.
    const float inputs[4] = {1.5f, -2.0f, 8.0f, 0.25f};
    const ComputeBufferID source = MakeBuffer(sizeof(inputs), kStructuredBuffer, inputs);
    const ComputeBufferID results = MakeBuffer(sizeof(inputs));
    // The reflected binding is handed on unchanged, flag bit included, since that bit selects the
    // texel view instead of a storage binding.
    BindRead(source, kernel.buffers[0].binding);
    BindWritten(results, 0);
    compute->DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(Read<float>(results, 4), (std::vector<float>{3.0f, -4.0f, 16.0f, 0.5f}));

    // An image buffer writes the buffer through the same view, at the image unit.
    ComputeProgramHandle* store = MakeProgram(kStoreTexels);
    ASSERT_NE(store, nullptr);
    const ComputeKernelResources stores = Resolve(store);
    ASSERT_EQ(stores.randomWriteTargets.size(), 1u);
    // Bit 30 marks an image buffer and the low bits hold the binding from the shader, here 2.
    EXPECT_EQ(static_cast<uint32_t>(stores.randomWriteTargets[0].binding), 0x40000002u);
    const ComputeBufferID written = MakeBuffer(sizeof(inputs));
    BindWritten(written, stores.randomWriteTargets[0].binding);
    compute->DispatchComputeProgram(store, 1, 1, 1);
    EXPECT_EQ(Read<float>(written, 4), (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}));

    // The id is kept in a local because the entry it comes from goes away when the buffer is
    // unregistered.
    const TextureID view = compute->Find(source)->texelView;
    ASSERT_NE(view, 0u);
    EXPECT_EQ(GlesDeviceTextures::Find(view)->target, static_cast<GLenum>(GL_TEXTURE_BUFFER));
    // The view belongs to the registered buffer, so unregistering must delete the texture along
    // with it.
    compute->UnregisterBuffer(source);
    EXPECT_EQ(GlesDeviceTextures::Find(view), nullptr);
}

using GlesRandomWriteTest = GlesComputeTest;

TEST_F(GlesRandomWriteTest, AnIndexOutsideTheEightTargetsWarnsAndChangesNothing)
{
    const TextureID texture = MakeTexture(4, 4);
    const ComputeBufferID buffer = MakeBuffer(16);
    // Index 2 is filled first, so that the loop further down can tell "nothing changed" from
    // "nothing was ever set".
    compute->SetRandomWriteTargetTexture(2, texture);
    // 8 is the first index past the end, -1 checks the lower bound, and 100 is far outside.
    for (int32_t index : {8, -1, 100})
    {
        SCOPED_TRACE(index);
        CapturedLog log;
        compute->SetRandomWriteTargetTexture(index, texture);
        compute->SetRandomWriteTargetBuffer(index, buffer);
        // One warning from each of the two calls.
        ASSERT_EQ(log.Entries().size(), 2u);
        for (const CapturedLog::Entry& entry : log.Entries())
        {
            EXPECT_EQ(entry.message, "Random write target index out of bounds");
            EXPECT_EQ(entry.mode, static_cast<uint32_t>(kLogModeWarning));
        }
    }
    for (int32_t i = 0; i < kGlesRandomWriteTargetCount; ++i)
    {
        EXPECT_EQ(compute->GetRandomWriteTexture(i), i == 2 ? texture : 0u);
        EXPECT_EQ(compute->GetRandomWriteBuffer(i), 0u);
    }

    // One kind per index; clearing leaves none.
    compute->SetRandomWriteTargetBuffer(2, buffer);
    // Setting the buffer at index 2 must drop the texture there, or both would be bound for the
    // same target.
    EXPECT_EQ(compute->GetRandomWriteTexture(2), 0u);
    EXPECT_EQ(compute->GetRandomWriteBuffer(2), buffer);
    EXPECT_TRUE(compute->HasActiveRandomWriteTarget());
    compute->ClearRandomWriteTargets();
    EXPECT_FALSE(compute->HasActiveRandomWriteTarget());
    EXPECT_EQ(compute->GetRandomWriteBuffer(2), 0u);
}

TEST_F(GlesRandomWriteTest, ADrawBindsTheTargetsAtTheProgramsBufferBindings)
{
    const TextureID texture = MakeTexture(4, 4);
    const ComputeBufferID buffer = MakeBuffer(16);
    const ComputeBufferID beyond = MakeBuffer(16);
    compute->SetRandomWriteTargetBuffer(0, buffer);
    compute->SetRandomWriteTargetTexture(1, texture);
    // Index 2 is a buffer target without a counterpart in the program, which declares a single
    // buffer.
    compute->SetRandomWriteTargetBuffer(2, beyond);
    GpuProgramParameters program;
    // Binding 3 differs from target index 0, so the test can tell that the binding comes from the
    // program and not from the index.
    program.AddBufferParam(Id("Output"), 3, nullptr, -1, -1);

    GlesCallTrace trace(layer);
    compute->BindRandomWriteTargets(&program);
    // The whole list is compared, so an extra bind or a barrier would fail as well. The image goes
    // to unit 1, its own target index.
    const std::vector<std::string> calls = TakeCalls(trace);
    const GLuint bufferName = compute->Find(buffer)->buffer->GetGLName();
    const GlesTexture* image = GlesDeviceTextures::Find(texture);
    // The program has one buffer: the target at index 2 has no binding.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         CallText("glBindBufferBase", {GL_SHADER_STORAGE_BUFFER, 3, bufferName}),
                         CallText("glBindImageTexture", {1, image->name, 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA8}),
                     }));
    // Binding for a draw already counts as a write: both targets take the current stamp, which
    // later uses compare to decide on a barrier.
    EXPECT_EQ(compute->Find(buffer)->lastWrite, barriers.GetWriteStamp());
    EXPECT_EQ(image->lastGpuWrite, barriers.GetWriteStamp());
    // A target that was not bound cannot be written by the draw, so it keeps 0 and causes no
    // barrier later.
    EXPECT_EQ(compute->Find(beyond)->lastWrite, 0u);
}
} // namespace
