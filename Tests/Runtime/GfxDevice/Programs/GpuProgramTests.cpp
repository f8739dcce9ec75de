/*
 * Tests which shader program types can be created on which renderer, and what a new program and
 * its output record contain. Creation picks a registered constructor from the renderer, the type
 * and the list of GLSL types the context supports; fake constructors stand in here, so no shader
 * code is compiled. A separate question, whether to skip a type, uses the same inputs but is not
 * simply the opposite of creation. The constructors, the real device and the capabilities are
 * global, so each test that sets them puts them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
constexpr const char* kUnrecognisedType =
    "GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Kestu version.";

// Remembers the type its constructor was given, so a test can check that the requested type
// arrived unchanged.
class TestGpuProgram : public GpuProgram
{
public:
    explicit TestGpuProgram(int32_t type) : programType(type) {}
    int32_t programType;
};

int s_GlslMade = 0;
int s_MetalMade = 0;

GpuProgram* MakeGlslProgram(int32_t type, const void*, size_t, CreateGpuProgramOutput&)
{
    ++s_GlslMade;
    return KESTU_NEW(TestGpuProgram, kMemGfxDevice)(type);
}

// Gets no output record, unlike the GLSL constructor, so the binding words have to be set on the
// program after it returns.
GpuProgram* MakeMetalProgram(int32_t type, const void*, size_t)
{
    ++s_MetalMade;
    return KESTU_NEW(TestGpuProgram, kMemGfxDevice)(type);
}

// The GLSL types the OpenGL ES capabilities list per context level.
std::vector<int32_t> GlslTypesOfLevel(int32_t level)
{
    switch (level)
    {
        case 1: return {5};
        case 2: return {4};
        case 3: return {4, 3};
        case 4: return {4, 3, 2};
        // Level 5 lands here, and so does level 0, which the cases use for renderers where the
        // GLSL list does not matter.
        default: return {6};
    }
}

class GpuProgramCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_GlslMade = 0;
        s_MetalMade = 0;
        RegisterGlslGpuProgramConstructor(&MakeGlslProgram);
        RegisterMetalGpuProgramConstructor(&MakeMetalProgram);
    }
    void TearDown() override
    {
        // The registered pointers are global; clearing them keeps the fakes from serving later
        // tests.
        RegisterGlslGpuProgramConstructor(nullptr);
        RegisterMetalGpuProgramConstructor(nullptr);
    }

    GpuProgram* Create(GfxDeviceRenderer renderer, int32_t level, int32_t type, CreateGpuProgramOutput& output)
    {
        const std::vector<int32_t> types = GlslTypesOfLevel(level);
        // The list has to outlive only this call. The length 4 leaves out the terminating zero of
        // "code".
        return CreateGpuProgramForRenderer(renderer, types.data(), static_cast<int32_t>(types.size()), type, "code", 4, output);
    }
};

struct CreationCase
{
    GfxDeviceRenderer renderer;
    int32_t level;
    int32_t type;
    bool made;
    bool warns;
};

TEST_F(GpuProgramCreationTest, TypesAreMadeOnlyWhereTheRendererListsThem)
{
    // Three outcomes appear: a type is made, refused silently, or refused with a warning. Types 1,
    // 9, 22 and 25 are known but not made here, while 0 and 26 are outside the known range and
    // warn. A GLSL type is refused on Metal even though the list passed in contains it.
    const CreationCase cases[] = {
        {kGfxRendererOpenGLES20, 1, 4, false, false}, // ES 3.0 code on an ES 2.0 context
        {kGfxRendererOpenGLES20, 1, 5, true, false},
        {kGfxRendererOpenGLES3x, 2, 3, false, false},
        {kGfxRendererOpenGLES3x, 4, 2, true, false},
        {kGfxRendererOpenGLCore, 5, 6, true, false},
        {kGfxRendererMetal, 1, 5, false, false}, // GLSL on Metal
        {kGfxRendererOpenGLES3x, 4, 24, false, false},
        {kGfxRendererMetal, 0, 23, true, false},
        {kGfxRendererOpenGLES3x, 4, 1, false, false},
        {kGfxRendererOpenGLES3x, 4, 9, false, false},
        {kGfxRendererOpenGLES3x, 4, 22, false, false},
        {kGfxRendererOpenGLES3x, 4, 25, false, false},
        {kGfxRendererOpenGLES3x, 4, 0, false, true},
        {kGfxRendererOpenGLES3x, 4, 26, false, true},
        {kGfxRendererNull, 0, 5, false, false},
    };
    for (const CreationCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "renderer " << c.renderer << " level " << c.level << " type " << c.type);
        // A new capture for each case, so the entry count below belongs to this case alone.
        CapturedLog log;
        CreateGpuProgramOutput output;
        GpuProgram* program = Create(c.renderer, c.level, c.type, output);
        EXPECT_EQ(c.made, program != nullptr);
        if (program != nullptr)
        {
            // The cast holds because both registered constructors create a TestGpuProgram.
            EXPECT_EQ(c.type, static_cast<TestGpuProgram*>(program)->programType);
        }
        EXPECT_EQ(c.warns ? 1u : 0u, log.Entries().size());
        if (c.warns)
        {
            EXPECT_EQ(kUnrecognisedType, log.Entries()[0].message);
            EXPECT_EQ(kLogTypeWarning, log.Entries()[0].type);
        }
        // Also reached with null, for the cases where nothing was made.
        DeleteGpuProgram(program);
    }
}

// The warning is not limited to its first occurrence: three failed calls leave three entries.
TEST_F(GpuProgramCreationTest, AnUnrecognisedTypeWarnsAtEveryCall)
{
    CapturedLog log;
    CreateGpuProgramOutput output;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, Create(kGfxRendererOpenGLES3x, 4, 0, output));
    EXPECT_EQ(3u, log.CountContaining("shader program type is unrecognised"));
}

TEST_F(GpuProgramCreationTest, MetalProgramsTakeBothBindingBlocksInOrder)
{
    CreateGpuProgramOutput output;
    // The second block starts at 10, so swapped or repeated blocks would show up in the eight flat
    // words.
    for (int i = 0; i < 4; ++i)
    {
        output.bindingWords[0][i] = i;
        output.bindingWords[1][i] = 10 + i;
    }
    GpuProgram* program = Create(kGfxRendererMetal, 0, kGpuProgramMetalFS, output);
    ASSERT_NE(nullptr, program);
    const int32_t expected[kGpuProgramBindingWords] = {0, 1, 2, 3, 10, 11, 12, 13};
    for (int i = 0; i < kGpuProgramBindingWords; ++i)
        EXPECT_EQ(expected[i], program->GetBindingWords()[i]);
    EXPECT_EQ(0, s_GlslMade);
    DeleteGpuProgram(program);
}

// A binding word of -1 means none was set, which is why 0 remains usable as a real value.
TEST_F(GpuProgramCreationTest, ANewProgramIsSupportedWithItsDefaults)
{
    TestGpuProgram program(5);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(kGpuProgramKindUnset, program.GetImplementationKind());
    EXPECT_EQ(1, program.GetProgramKind());
    EXPECT_FALSE(program.GetSecondFlag());
    for (int i = 0; i < kGpuProgramBindingWords; ++i)
        EXPECT_EQ(-1, program.GetBindingWords()[i]);
}

TEST_F(GpuProgramCreationTest, TheDeviceOperationUsesTheRealDevicesRendererAndCapabilities)
{
    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    // Creation through the device looks up the renderer on the real device and the types in the
    // global capabilities, so both are prepared before the first call.
    SetRealGfxDevice(&device);
    InstallGpuProgramServices();
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const GraphicsCapsGLES saved = gles;
    // Only type 4 is listed, so type 3 must be refused by creation and reported as skipped, though
    // an ES 3.x context can list it.
    gles.shaderProgramTypeCount = 1;
    gles.shaderProgramTypes[0] = 4;

    CreateGpuProgramOutput output;
    GpuProgram* listed = device.CreateGpuProgram(4, "x", 1, output);
    GpuProgram* unlisted = device.CreateGpuProgram(3, "x", 1, output);
    EXPECT_NE(nullptr, listed);
    EXPECT_EQ(nullptr, unlisted);
    EXPECT_FALSE(ShouldSkipProgramType(4));
    EXPECT_TRUE(ShouldSkipProgramType(3));
    device.DestroyGpuProgram(listed);

    // The checks above are EXPECT, which go on after a failure; an ASSERT would return before this
    // clean-up and leave a pointer to the local device behind.
    gles = saved;
    RemoveGpuProgramServices();
    SetRealGfxDevice(nullptr);
}

struct SkipCase
{
    GfxDeviceRenderer renderer;
    int32_t level;
    int32_t type;
    bool skipped;
};

// An unrecognised type such as 0 or 40 is not skipped although it can never be made, because
// skipping it would hide the warning. With the list {4, 3, 2} type 3 is kept; with {4} it is
// skipped.
TEST(GpuProgramSkipTest, TypesAreSkippedWhereTheyAreNeverMade)
{
    const SkipCase cases[] = {
        {kGfxRendererOpenGLES3x, 4, 3, false},
        {kGfxRendererOpenGLES3x, 2, 3, true},
        {kGfxRendererOpenGLES20, 1, 5, false},
        {kGfxRendererOpenGLES20, 1, 1, true},
        {kGfxRendererMetal, 0, 5, true},
        {kGfxRendererMetal, 0, 23, false},
        {kGfxRendererOpenGLES3x, 4, 24, true},
        {kGfxRendererOpenGLES3x, 4, 9, true},
        {kGfxRendererOpenGLES3x, 4, 25, true},
        {kGfxRendererOpenGLES3x, 4, 0, false},  // attempted, so that creation warns
        {kGfxRendererOpenGLES3x, 4, 40, false},
        {kGfxRendererNull, 0, 1, false},        // the null device skips nothing
        {kGfxRendererNull, 0, 12, false},
    };
    for (const SkipCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "renderer " << c.renderer << " level " << c.level << " type " << c.type);
        const std::vector<int32_t> types = GlslTypesOfLevel(c.level);
        EXPECT_EQ(c.skipped, ShouldSkipProgramTypeForRenderer(c.renderer, types.data(), static_cast<int32_t>(types.size()), c.type));
    }
}

// The record owns outParameters until TakeOutParameters hands them over and clears the pointer.
// Without the clearing, the record's destructor and the caller would both free the same object.
TEST(CreateGpuProgramOutputTest, StartsEmptyAndFreesParametersNotTakenOver)
{
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, output.outParameters);
    EXPECT_EQ(nullptr, output.names);
    EXPECT_EQ(-1, output.outChannelMask);
    EXPECT_FALSE(output.pluginHandled);
    EXPECT_TRUE(output.parameters.HasNoParameters());

    // The leak checker catches a record that does not free what it was left.
    output.outParameters = KESTU_NEW(GpuProgramParameters, kMemGfxDevice)();
    CreateGpuProgramOutput taken;
    taken.outParameters = KESTU_NEW(GpuProgramParameters, kMemGfxDevice)();
    GpuProgramParameters* mine = taken.TakeOutParameters();
    EXPECT_EQ(nullptr, taken.outParameters);
    // After the hand-over the caller has to free the object, with the memory label it was
    // allocated under.
    KESTU_DELETE(mine, kMemGfxDevice);
}
}
