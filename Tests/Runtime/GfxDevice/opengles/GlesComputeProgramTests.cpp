/*
 * Tests compute programs on a real context, from source text to the values a dispatch writes.
 * MakeProgram compiles and links, Resolve reads the program's reflection into the kernel's lists,
 * and those lists then supply the places where uniforms and constant buffers are set. Results are
 * checked by dispatching a single group and reading a storage buffer back, or by looking at the
 * recorded GL calls. The last test repeats the basic calls on a device level without compute,
 * where they have to give null.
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
// Holds at least one resource of each kind the reflection sorts into a list. main uses all of
// them, since a linker may drop what is unused. The block items is declared before Input but has
// the higher binding, which makes the sorting visible, and items_counter matches its block by
// name.
const char* const kManyResources = R"(
layout(local_size_x = 2, local_size_y = 3, local_size_z = 1) in;
layout(std140) uniform Params { highp vec4 scale; highp vec2 shift; };
uniform highp float gain;
uniform highp sampler2D source;
layout(rgba8, binding = 1) writeonly uniform highp image2D destination;
layout(binding = 0, offset = 4) uniform atomic_uint items_counter;
layout(std430, binding = 2) writeonly buffer items { highp uint values[]; };
layout(std430, binding = 0) readonly buffer Input { highp float inputs[]; };
void main()
{
    uint i = atomicCounterIncrement(items_counter);
    values[i] = uint(texelFetch(source, ivec2(0), 0).x * gain * scale.x + shift.y + inputs[0]);
    imageStore(destination, ivec2(0), vec4(1.0));
}
)";

// Writes the uniforms straight to the output so that a dispatch shows what the program holds. Each
// three-element column of the matrix is padded with 0 to fill a vec4.
const char* const kUniforms = R"(
layout(local_size_x = 1) in;
uniform highp vec4 tint;
uniform highp mat2x3 shape;
layout(std430, binding = 0) writeonly buffer Output { highp vec4 results[3]; };
void main() { results[0] = tint; results[1] = vec4(shape[0], 0.0); results[2] = vec4(shape[1], 0.0); }
)";

// Doubling one member and adding the other makes the result depend on both, so a wrong offset in
// the block shows up.
const char* const kConstants = R"(
layout(local_size_x = 1) in;
layout(std140) uniform Params { highp vec4 scale; highp vec4 shift; };
layout(std430, binding = 0) writeonly buffer Output { highp vec4 result; };
void main() { result = scale * 2.0 + shift; }
)";

// Gives null when the name is absent, so callers assert before they use the result. The pointer
// leads into the container and lasts only as long as its elements stay in place.
const ComputeKernelUniform* FindUniform(const ComputeKernelUniforms& uniforms, int32_t name)
{
    const auto found = std::find_if(uniforms.begin(), uniforms.end(), [name](const ComputeKernelUniform& u) { return u.name == name; });
    return found != uniforms.end() ? found : nullptr;
}

using GlesComputeProgramTest = GlesComputeTest;

TEST_F(GlesComputeProgramTest, AProgramThatFailsToCompileOrLinkIsNull)
{
    CapturedLog log;
    EXPECT_EQ(MakeProgram("layout(local_size_x = 1) in;\nvoid main() { undeclared = 1; }\n"), nullptr);
    // A compile error ends the attempt before the link step, so only the compiler's own message
    // may appear.
    EXPECT_EQ(log.CountContaining("Unable to link"), 0u);

    // Compiles, but a compute program without a work-group size does not link.
    log.Clear();
    EXPECT_EQ(MakeProgram("void main() {}\n"), nullptr);
    EXPECT_EQ(log.CountContaining("ERROR: Unable to link compute shader!"), 1u);
}

TEST_F(GlesComputeProgramTest, ResolvingFillsTheKernelsListsFromTheReflection)
{
    ComputeProgramHandle* program = MakeProgram(kManyResources);
    ASSERT_NE(program, nullptr);
    ComputeKernelUniforms uniforms;
    ComputeConstantBufferDescs descriptions;
    // Without the merge flag the lists start empty and are filled completely from the reflection.
    const ComputeKernelResources kernel = Resolve(program, &uniforms, &descriptions);

    EXPECT_EQ(std::vector<uint32_t>(kernel.threadGroupSize, kernel.threadGroupSize + 3), (std::vector<uint32_t>{2, 3, 1}));
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].name, Id("Params"));
    EXPECT_EQ(kernel.constantBuffers[0].binding, 0);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_EQ(descriptions[0].name, Id("Params"));
    // In std140 the vec4 takes 16 bytes and the vec2 another 8. The sum of 24 is rounded up to a
    // multiple of 16, which gives 32.
    EXPECT_EQ(descriptions[0].size, 32);
    ASSERT_EQ(descriptions[0].members.size(), 2u);
    const ComputeKernelUniform* scale = FindUniform(descriptions[0].members, Id("scale"));
    const ComputeKernelUniform* shift = FindUniform(descriptions[0].members, Id("shift"));
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(scale->offset, 0);
    EXPECT_EQ(scale->columns, 4);
    // The vec2 follows the 16 bytes of scale directly.
    EXPECT_EQ(shift->offset, 16);
    EXPECT_EQ(shift->columns, 2);

    // Only gain is a loose uniform. Block members go to the constant buffer's description, and the
    // sampler, image and counter go to lists of their own.
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0].name, Id("gain"));
    EXPECT_EQ(uniforms[0].type, kGpuValueFloat);
    EXPECT_EQ(uniforms[0].rows, 1);
    EXPECT_EQ(uniforms[0].columns, 1);
    // The number is chosen by the driver, so the test only asks for a valid one. GL reports -1 as
    // the block offset of a uniform outside a block, so this cannot be that offset.
    EXPECT_GE(uniforms[0].offset, 0);

    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].name, Id("source"));
    EXPECT_EQ(kernel.textures[0].binding, 0);
    ASSERT_EQ(kernel.samplers.size(), 1u);
    // Filling leaves the bind point at -1. In the merging test below it takes the texture's unit
    // instead.
    EXPECT_EQ(kernel.samplers[0].bindPoint, -1);
    EXPECT_EQ(kernel.samplers[0].sampler, 0);

    // Storage blocks in binding order, the counter with the block of its name.
    ASSERT_EQ(kernel.buffers.size(), 2u);
    EXPECT_EQ(kernel.buffers[0].name, Id("Input"));
    EXPECT_EQ(kernel.buffers[0].binding, 0);
    // A value of -1 marks a block without a counter. The counter of items has the binding 0 and
    // offset 4 from its layout line.
    EXPECT_EQ(kernel.buffers[0].counterBinding, -1);
    EXPECT_EQ(kernel.buffers[1].name, Id("items"));
    EXPECT_EQ(kernel.buffers[1].binding, 2);
    EXPECT_EQ(kernel.buffers[1].counterBinding, 0);
    EXPECT_EQ(kernel.buffers[1].counterOffset, 4);

    ASSERT_EQ(kernel.randomWriteTargets.size(), 1u);
    EXPECT_EQ(kernel.randomWriteTargets[0].name, Id("destination"));
    EXPECT_EQ(kernel.randomWriteTargets[0].binding, 1);
}

// The lists start with wrong bindings such as 99, so an entry that still has its old number
// afterwards was not touched. Each list has its own rule for names the program lacks: textures are
// dropped with their samplers, random write targets are kept unchanged, and constant buffers are
// replaced by the reflected ones.
TEST_F(GlesComputeProgramTest, MergingOnlyRebindsTheEntriesTheKernelAlreadyHas)
{
    ComputeProgramHandle* program = MakeProgram(kManyResources);
    ASSERT_NE(program, nullptr);
    ComputeKernelResources kernel;
    kernel.constantBuffers.push_back(ComputeKernelBinding{Id("Stale"), 9});
    // The low half of the word is the unit and the high half carries other data. Merging replaces
    // the 7 with the reflected unit 0 and must leave 0x1234 alone.
    kernel.textures.push_back(ComputeKernelBinding{Id("source"), static_cast<int32_t>(0x12340007)});
    kernel.textures.push_back(ComputeKernelBinding{Id("gone"), 5});
    // Samplers belong to textures by position: 11 goes with source and 12 with gone, so only 11
    // may be left.
    kernel.samplers.push_back(ComputeKernelSampler{3, 11});
    kernel.samplers.push_back(ComputeKernelSampler{4, 12});
    kernel.buffers.push_back(ComputeKernelBuffer{Id("items"), 99, -1, -1});
    // A storage block can be listed as a random write target too. Its counter fields start at 5 to
    // show that merging resets them to -1 when the block has no counter.
    kernel.randomWriteTargets.push_back(ComputeKernelBuffer{Id("Input"), 99, 5, 5});
    kernel.randomWriteTargets.push_back(ComputeKernelBuffer{Id("destination"), 99, -1, -1});
    kernel.randomWriteTargets.push_back(ComputeKernelBuffer{Id("unreflected"), 99, -1, -1});
    ComputeConstantBufferDescs descriptions;
    descriptions.emplace_back();
    descriptions[0].name = Id("Params");
    descriptions[0].size = 32;
    // The program has no member of this name. Finding it afterwards proves that an existing
    // description is kept and not rebuilt from the reflection.
    descriptions[0].members.push_back(ComputeKernelUniform{Id("kept"), 0, kGpuValueFloat, 1, 4, 0});
    ComputeKernelUniforms uniforms;
    // The final true asks for merging. The uniforms have no earlier entries to match and are still
    // filled from the program.
    compute->ResolveComputeProgramResources(program, &kernel, &descriptions, &uniforms, true);

    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].name, Id("Params"));
    ASSERT_EQ(descriptions.size(), 1u);
    ASSERT_EQ(descriptions[0].members.size(), 1u);
    EXPECT_EQ(descriptions[0].members[0].name, Id("kept"));
    EXPECT_EQ(uniforms.size(), 1u);

    // The texture keeps the high half of its word; the unreflected one goes with its sampler.
    ASSERT_EQ(kernel.textures.size(), 1u);
    // Compared as unsigned, because the binding is a signed field used here as a packed word.
    EXPECT_EQ(static_cast<uint32_t>(kernel.textures[0].binding), 0x12340000u);
    ASSERT_EQ(kernel.samplers.size(), 1u);
    EXPECT_EQ(kernel.samplers[0].bindPoint, 0);
    EXPECT_EQ(kernel.samplers[0].sampler, 11);

    // Input is a storage block of the program too, but the kernel did not list it as a buffer, so
    // it is not added.
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].binding, 2);
    EXPECT_EQ(kernel.buffers[0].counterBinding, 0);
    EXPECT_EQ(kernel.buffers[0].counterOffset, 4);
    ASSERT_EQ(kernel.randomWriteTargets.size(), 3u);
    EXPECT_EQ(kernel.randomWriteTargets[0].binding, 0);
    EXPECT_EQ(kernel.randomWriteTargets[0].counterBinding, -1);
    EXPECT_EQ(kernel.randomWriteTargets[0].counterOffset, -1);
    EXPECT_EQ(kernel.randomWriteTargets[1].binding, 1);
    EXPECT_EQ(kernel.randomWriteTargets[2].binding, 99);
}

// One call of SetComputeUniform with its expected effect. The mode is only looked at when there is
// a message, and sets tells whether exactly one GL call is expected or none.
struct UniformCase
{
    const char* name;
    std::vector<float> values;
    const char* message; // null: none
    uint32_t mode;
    bool sets;
};

TEST_F(GlesComputeProgramTest, SetComputeUniformSetsOnlyWhenGivenEnoughElements)
{
    ComputeProgramHandle* program = MakeProgram(kUniforms);
    ASSERT_NE(program, nullptr);
    ComputeKernelUniforms uniforms;
    Resolve(program, &uniforms);
    // The cases run in this order on one program and their values stay in it, which the dispatch
    // at the end relies on. Six elements for a vec4 set the first four with a warning; three set
    // nothing and report an error.
    const UniformCase cases[] = {
        {"tint", {1, 2, 3, 4}, nullptr, 0, true},
        {"tint", {5, 6, 7, 8, 9, 9},
         "ComputeShader: Trying to set uniform with 6 elements whereas only 4 were expected. The excess data is being discarded.", kLogModeWarning,
         true},
        {"tint", {0, 0, 0}, "ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform.",
         kLogModeError, false},
        {"shape", {1, 2, 3, 4, 5, 6}, nullptr, 0, true},
    };
    for (const UniformCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.values.size()));
        const ComputeKernelUniform* uniform = FindUniform(uniforms, Id(c.name));
        ASSERT_NE(uniform, nullptr);
        CapturedLog log;
        GlesCallTrace trace(layer);
        // The size is given in bytes, so six floats are passed as 24 and counted as 6 elements in
        // the message.
        compute->SetComputeUniform(program, *uniform, c.values.size() * sizeof(float), c.values.data());
        const std::vector<std::string> names = TakeCallNames(trace);
        // Matches by prefix, because the name of the GL function ends differently for vectors and
        // matrices.
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("glProgramUniform", 0) == 0; }),
                  c.sets ? 1 : 0);
        if (c.message == nullptr)
            EXPECT_TRUE(log.Entries().empty());
        else
        {
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].message, c.message);
            EXPECT_EQ(log.Entries()[0].mode, c.mode);
        }
    }

    const ComputeBufferID results = MakeBuffer(12 * sizeof(float));
    BindWritten(results, 0);
    compute->DispatchComputeProgram(program, 1, 1, 1);
    // The first vec4 is 5 to 8 from the second case, so the refused zeros of the third left no
    // trace. The matrix arrives column by column as 1, 2, 3 and 4, 5, 6, without a transpose.
    EXPECT_EQ(Read<float>(results, 12), (std::vector<float>{5, 6, 7, 8, 1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST_F(GlesComputeProgramTest, ConstantBuffersUploadWhenDirtyAndBindAtTheKernelsBinding)
{
    ComputeProgramHandle* program = MakeProgram(kConstants);
    ASSERT_NE(program, nullptr);
    ComputeConstantBufferDescs descriptions;
    const ComputeKernelResources kernel = Resolve(program, nullptr, &descriptions);
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    // The size comes from the reflection, so the buffer matches the block layout the program
    // really has.
    uint32_t size = static_cast<uint32_t>(descriptions[0].size);
    ComputeConstantBufferHandle* handles[2] = {};
    const uint32_t sizes[2] = {size, size};
    compute->CreateComputeConstantBuffers(2, sizes, handles);
    ASSERT_NE(handles[0], nullptr);
    ASSERT_NE(handles[1], nullptr);
    EXPECT_NE(handles[0], handles[1]);

    const float values[8] = {1, 2, 3, 4, 10, 20, 30, 40};
    // All zeros, so an upload that should not happen would turn the result into zeros.
    const float changed[8] = {};
    const uint32_t offset = 0;
    const int32_t binding = kernel.constantBuffers[0].binding;
    const ComputeBufferID result = MakeBuffer(16);
    // Updates and binds the first constant buffer, then runs the kernel once and returns the vec4
    // it wrote. A dirty value of 1 uploads the block, while 0 only binds the buffer.
    const auto dispatch = [&](const float* block, uint32_t dirty) {
        compute->UpdateComputeConstantBuffers(1, handles, dirty, sizeof(values), reinterpret_cast<const uint8_t*>(block), &size, &offset,
                                              &binding);
        BindWritten(result, 0);
        compute->DispatchComputeProgram(program, 1, 1, 1);
        return Read<float>(result, 4);
    };
    // Recording starts after the buffers are created, so the calls taken below come from the first
    // dispatch.
    GlesCallTrace trace(layer);
    // Each element is scale * 2 + shift: 1 * 2 + 10 = 12, then 24, 36 and 48.
    EXPECT_EQ(dispatch(values, 1), (std::vector<float>{12, 24, 36, 48}));
    const GLuint name = compute->FindConstantBuffer(handles[0])->GetName();
    // The handle is resolved to its GL name so that the expected call names this very buffer at
    // the binding the kernel reported.
    EXPECT_EQ(CountCallsNamed(TakeCalls(trace), CallText("glBindBufferBase", {GL_UNIFORM_BUFFER, binding, name})), 1u);
    // A clean buffer keeps what it holds.
    EXPECT_EQ(dispatch(changed, 0), (std::vector<float>{12, 24, 36, 48}));
    EXPECT_EQ(dispatch(changed, 1), (std::vector<float>{0, 0, 0, 0}));

    // Destroying also writes null into the caller's array, so no stale handle is left there. The
    // second buffer was never updated and goes the same way.
    compute->DestroyComputeConstantBuffers(2, handles);
    EXPECT_EQ(handles[0], nullptr);
    EXPECT_EQ(handles[1], nullptr);
}

class GlesComputeWithoutComputeTest : public GlesComputeTest
{
protected:
    // Level 2 is ES 3.0, which has no compute shaders.
    GlesComputeWithoutComputeTest() : GlesComputeTest(2) {}
};

TEST_F(GlesComputeWithoutComputeTest, ADeviceWithoutComputeGivesNullProgramsAndZeroConstantBuffers)
{
    // Without this condition the null results below would prove nothing, so the test stops here if
    // the device has compute after all.
    ASSERT_EQ(GetGraphicsCaps().shaderCaps & kGlesComputeShaderCaps, 0u);
    EXPECT_EQ(MakeProgram("layout(local_size_x = 1) in;\nvoid main() {}\n"), nullptr);
    const uint32_t sizes[2] = {16, 32};
    // The handles start as 1, a value that is never followed, so finding null afterwards shows
    // that the call wrote both entries and did not just leave them.
    ComputeConstantBufferHandle* handles[2] = {reinterpret_cast<ComputeConstantBufferHandle*>(1),
                                               reinterpret_cast<ComputeConstantBufferHandle*>(1)};
    compute->CreateComputeConstantBuffers(2, sizes, handles);
    EXPECT_EQ(handles[0], nullptr);
    EXPECT_EQ(handles[1], nullptr);

    // Its compute buffers have no storage and no record; binding targets is harmless.
    const ComputeBufferID buffer = MakeBuffer(16);
    EXPECT_EQ(compute->Find(buffer), nullptr);
    EXPECT_EQ(compute->GetNativeBufferPointer(buffer), nullptr);
    // There is nothing to read back from these calls. The test passes when they return normally,
    // also for a buffer that has no record.
    compute->SetRandomWriteTargetTexture(0, MakeTexture(4, 4));
    compute->SetRandomWriteTargetBuffer(1, buffer);
    compute->BindRandomWriteTargets(nullptr);
}
} // namespace
