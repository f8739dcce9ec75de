/*
 * Follows GLSL programs from source text to drawn pixels. The first tests need no context: they
 * split a combined text into stages and separate the leading directives from the code. The others
 * compile on a real GLES context and check the reflected parameters, attribute locations, fragment
 * precision, and what happens when a program fails or needs too many textures. The last test feeds
 * hand-built value streams to ApplyGpuProgram, counts the uniform calls in a GL trace and draws a
 * triangle to show that the values arrived.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesVertexDeclarations.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTestImages.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// Reflected parameters carry a number in place of a name, so tests turn the expected name into the
// same number through FastPropertyName.
int32_t Id(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

std::string StageText(const GlslStageTexts& stages, int which)
{
    // The order has to match the columns of the table in the stage split test: vertex, fragment,
    // geometry, hull, domain.
    const core::string* texts[] = {&stages.vertex, &stages.fragment, &stages.geometry, &stages.hull, &stages.domain};
    return texts[which]->c_str();
}

TEST(GlslStageSplit, EachStageIsItsBlocksAfterTheCommonText)
{
    // A stage with a block gets the common text, a line break and then the block, trimmed at both
    // ends. A stage without a block is empty, except the vertex stage, which falls back to the
    // common text. In the third row the fragment text is the common "c" although there is no
    // FRAGMENT block, while the domain text stays empty. Text of nothing but white space gives
    // five empty stages.
    const struct
    {
        const char* source;
        const char* stages[5]; // vertex, fragment, geometry, hull, domain
    } cases[] = {
        {"common\n#ifdef VERTEX\nvs\n#endif\n#ifdef FRAGMENT\nfs\n#endif\n", {"common\n\nvs", "common\n\nfs", "", "", ""}},
        // No VERTEX block: the vertex text is the common text alone.
        {"\t shared \n#ifdef FRAGMENT\nfs\n#endif\n", {"shared", "shared \n\nfs", "", "", ""}},
        // A hull block of two characters gets no common text.
        {"c\n#ifdef HULL\nh#endif\n#ifdef GEOMETRY\ngeo\n#endif\n", {"c", "c", "c\n\ngeo", "h", ""}},
        {" \n\t", {"", "", "", "", ""}},
    };
    for (const auto& c : cases)
    {
        const GlslStageTexts stages = SplitGlslStages(c.source, std::strlen(c.source));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(StageText(stages, i), c.stages[i]) << "stage " << i << " of: " << c.source;
    }
}

TEST(GlslPreamble, DirectivesAndCommentsStayInThePreamble)
{
    // The preamble ends where the first real code begins. A comment that spans lines does not end
    // it, even in the middle of a #define, and text made up of a directive alone belongs to it
    // entirely.
    const struct
    {
        const char* text;
        const char* preamble;
    } cases[] = {
        {"#version 300 es\n// note\nprecision x;", "#version 300 es\n// note\n"},
        {"/* a\nb */ #define A 1\nvoid main", "/* a\nb */ #define A 1\n"},
        {"#define B /* spans\nlines */ 2\nuniform", "#define B /* spans\nlines */ 2\n"},
        {"void main(){}", ""},
        {"#version 310 es", "#version 310 es"},
    };
    for (const auto& c : cases)
    {
        core::string preamble, rest;
        SplitShaderPreamble(c.text, preamble, rest);
        EXPECT_EQ(std::string(preamble.c_str()), c.preamble) << c.text;
        // Preamble and rest joined must give back the input, so the split may neither lose nor add
        // a character.
        EXPECT_EQ(std::string(preamble.c_str()) + rest.c_str(), c.text);
    }
    // The define has to follow the #version line, because GLSL allows nothing but comments and
    // white space before #version.
    EXPECT_EQ(std::string(InsertAdrenoES3Define("#version 300 es\nvoid main(){}").c_str()),
              "#version 300 es\n#define KESTU_ADRENO_ES3 1\nvoid main(){}");
}

// Covers the kinds of uniform the reflection tells apart: matrices written as vec4 arrays, a
// vector, a float array and a sampler. Reading _Bones[7] and _Offset[3] uses the last element, so
// a compiler that trims arrays to the highest index in use still reports eight and four vectors.
// Uniforms start at zero after linking, so _Zero and _Nothing cancel the terms they scale while
// keeping those uniforms active.
constexpr const char* kDrawProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform vec4 hlslcc_mtx4x4kestu_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4_Bones[8];
uniform vec4 hlslcc_mtx4x4_Offset[4];
uniform float _Zero; // never set: 0, so that the compiler keeps what it scales
void main()
{
    gl_Position = in_POSITION0 + (hlslcc_mtx4x4kestu_ObjectToWorld[0] + hlslcc_mtx4x4_Bones[7]) * _Zero + hlslcc_mtx4x4_Offset[3];
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform mediump float _Gains[3];
uniform lowp sampler2D _MainTex;
uniform mediump float _Nothing; // never set
out mediump vec4 fragColor;
void main()
{
    fragColor = _Tint * (_Gains[0] + _Gains[1] + _Gains[2]) + texture(_MainTex, vec2(0.5)) * _Nothing;
}
#endif
)";

class GlslProgramTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        propertyNames.Start();
        // Brings the layer's cached state in line with the context before a test makes GL calls
        // through it.
        layer.ResetState(contexts);
        pool.reset(new GlesBufferPool());
        constants.reset(new GlesConstantBufferSet(*pool));
    }
    void TearDown() override
    {
        // Runs in reverse order of creation. The programs go while the context still exists, and
        // the constant buffers go before the pool they were built on.
        programs.clear();
        constants.reset();
        pool.reset();
        propertyNames.Stop();
        GlesContextTest::TearDown();
    }
    // The fixture owns the program and the caller owns the output. A null shaderName is allowed
    // and is used by the failed compile test.
    GlslGpuProgramGLES* Make(const char* source, CreateGpuProgramOutput& output, const char* shaderName = "Test")
    {
        output.shaderName = shaderName;
        output.names = &names;
        programs.emplace_back(new GlslGpuProgramGLES(kGpuProgramGLES3, source, std::strlen(source), output));
        return programs.back().get();
    }
    std::string ShaderSource(GLuint shader)
    {
        // glGetShaderSource ends the text with a zero, so data() can be read as a C string.
        // Sources of 4096 characters or more would come back cut short.
        std::vector<char> text(4096, '\0');
        layer.GetEntryPoints().glGetShaderSource(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        return text.data();
    }

    std::unique_ptr<GlesBufferPool> pool;
    std::unique_ptr<GlesConstantBufferSet> constants;
    std::vector<std::unique_ptr<GlslGpuProgramGLES>> programs;
    PropertyNameSet names;

private:
    TestPropertyNames propertyNames;
};

// The pointer leads into the list itself and holds only while that list is unchanged. Null means
// that the name was not reflected.
const GpuProgramParameters::ValueParameter* FindValue(const GpuProgramParameters::ValueParameterList& list, int32_t name)
{
    for (const GpuProgramParameters::ValueParameter& value : list.params)
        if (value.name == name)
            return &value;
    return nullptr;
}

TEST_F(GlslProgramTest, MatrixArraysReflectAsMatricesOfTheirOwnName)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = Make(kDrawProgram, output);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(output.outParameters, nullptr);
    const GpuProgramParameters* parameters = output.outParameters;
    // Bit 0 is the position channel, and in_POSITION0 is the only attribute the vertex stage
    // declares.
    EXPECT_EQ(output.outChannelMask, 1) << "only the position attribute";

    // The object-to-world matrix is a built-in slot: its location, 4 x 4, the back end's matrix flag.
    const GpuProgramParameters::BuiltinMatrixBinding& world = parameters->GetBuiltinMatrix(kBuiltinSlotObjectToWorld);
    // The slot stores GL's location for the vec4 array under its full prefixed name. Only the
    // names of ordinary parameters lose the prefix.
    EXPECT_EQ(world.index, layer.GetEntryPoints().glGetUniformLocation(program->GetProgramName(), "hlslcc_mtx4x4kestu_ObjectToWorld"));
    EXPECT_EQ(world.rows, 4);
    EXPECT_EQ(world.columns, 4);
    EXPECT_EQ(world.flags, GpuProgramParameters::kValueBackEndMatrix);

    const GpuProgramParameters::ValueParameterList& values = parameters->GetValueParams();
    const GpuProgramParameters::ValueParameter* single = FindValue(values, Id("_Offset"));
    ASSERT_NE(single, nullptr) << "four vectors make one matrix named without the prefix";
    // Four vectors make one matrix, recorded with an array size of 0 to mean "not an array". The
    // eight vectors of _Bones make 8 / 4 = 2 matrices and are recorded as 2.
    EXPECT_EQ(single->arraySize, 0);
    EXPECT_EQ(single->rows, 4);
    EXPECT_EQ(single->columns, 4);
    EXPECT_EQ(single->flags, 3);
    const GpuProgramParameters::ValueParameter* bones = FindValue(values, Id("_Bones"));
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->arraySize, 2) << "eight vectors are two matrices";
    EXPECT_EQ(bones->flags, 3);
    const GpuProgramParameters::ValueParameter* gains = FindValue(values, Id("_Gains"));
    ASSERT_NE(gains, nullptr);
    // Plain floats are not grouped, so the array size is the element count, with one column each.
    EXPECT_EQ(gains->arraySize, 3);
    EXPECT_EQ(gains->columns, 1);
    ASSERT_EQ(parameters->GetTextureParams().size(), 1u);
    EXPECT_EQ(parameters->GetTextureParams()[0].name, Id("_MainTex"));
    EXPECT_EQ(parameters->GetTextureParams()[0].index, 0);
    EXPECT_EQ(parameters->GetTextureParams()[0].dimension, kTexDim2D);
    EXPECT_NE(std::find(names.begin(), names.end(), Id("_Tint")), names.end()) << "the read property ids are gathered";

    // The value cache starts as quiet NaNs, one word per component.
    const UniformValueCache& cache = program->GetValueCache();
    // There is one cache offset per value parameter, in the same order as the list.
    ASSERT_EQ(cache.offsets.size(), values.params.size());
    ASSERT_FALSE(cache.values.empty());
    // The fill pattern is what makes a first upload happen: ordinary values differ from it, so
    // nothing looks as if it had been sent already.
    for (uint32_t word : cache.values)
        EXPECT_EQ(word, kUniformCacheFill);
}

// Three attributes give a mask of just two bits. _glesVertex and in_POSITION0 take locations 0 and
// 1 but share bit 0, and in_TEXCOORD0 takes location 2 and sets bit 3, hence 0b1001. Locations are
// handed out one after another and are not channel numbers.
TEST_F(GlslProgramTest, TwoPositionNamesBindTwoLocationsOfChannelZero)
{
    const core::string text("in vec4 _glesVertex; in vec4 in_POSITION0; in vec4 in_TEXCOORD0;");
    const GLuint program = layer.CreateProgramObject();
    GlesCallTrace trace(layer);
    EXPECT_EQ(BindAttributeLocations(layer, text, program), 0b1001);
    const std::vector<std::string> calls = TakeCalls(trace);
    ASSERT_EQ(calls.size(), 3u);
    // rfind with position 0 tests for a prefix, so the attribute name at the end of the traced
    // call is not compared.
    EXPECT_EQ(calls[0].rfind("glBindAttribLocation(" + std::to_string(program) + ", 0, ", 0), 0u);
    EXPECT_EQ(calls[1].rfind("glBindAttribLocation(" + std::to_string(program) + ", 1, ", 0), 0u);
    EXPECT_EQ(calls[2].rfind("glBindAttribLocation(" + std::to_string(program) + ", 2, ", 0), 0u);

    // The same text needs three locations, one more than this limit. The result is then -1 instead
    // of a mask, with a single log entry.
    GetGraphicsCaps().gles.maxVertexAttributes = 2;
    CapturedLog log;
    EXPECT_EQ(BindAttributeLocations(layer, text, program), -1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Shader uses too many vertex attributes for this platform (max is 2)");
    GLuint name = program;
    layer.DeleteProgram(name);
}

TEST_F(GlslProgramTest, AnESFragmentTextWithoutPrecisionGetsOne)
{
    // GLSL ES has no default float precision in fragment shaders. The added statement goes after
    // the #version line, and the `mediump` on the output stays as written.
    GLuint patched = PatchAndCompileFragmentShader(layer, "#version 300 es\nout mediump vec4 c;\nvoid main(){ c = vec4(1.0); }");
    EXPECT_EQ(ShaderSource(patched), "#version 300 es\nprecision highp float;\nout mediump vec4 c;\nvoid main(){ c = vec4(1.0); }");
    EXPECT_TRUE(layer.CheckShader(patched));
    layer.DeleteShader(patched);

    // Text that already declares a float precision must reach GL unchanged, or its own choice
    // would be overridden.
    const char* declared = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main(){ c = vec4(1.0); }";
    GLuint kept = PatchAndCompileFragmentShader(layer, declared);
    EXPECT_EQ(ShaderSource(kept), declared);
    layer.DeleteShader(kept);
}

TEST_F(GlslProgramTest, TooManyTexturesMarkTheProgramUnsupported)
{
    // The program samples one texture, so a limit of zero units is enough to exceed it. The source
    // itself compiles, which ties the warning to the limit alone.
    GetGraphicsCaps().maxTexUnits = 0;
    CapturedLog log;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = Make(kDrawProgram, output, "Crowded");
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(log.Console(), "Warning: Shader 'Crowded' exceeds the number of texture image units, marking as unsupported.\n");
}

TEST_F(GlslProgramTest, AFailedCompileLeavesAnUnsupportedProgramAndANote)
{
    CapturedLog log;
    CreateGpuProgramOutput output;
    // The count is global to the run and other tests may already have raised it, so only the
    // difference is checked.
    const uint32_t damagedBefore = GetLoadedDataErrorCount();
    GlslGpuProgramGLES* program = Make("#version 300 es\n#ifdef VERTEX\nvoid main() { nonsense }\n#endif\n", output, nullptr);
    EXPECT_FALSE(program->IsSupported());
    // A failed program keeps no GL name and produces no parameters, so callers have to ask
    // IsSupported() before they use either.
    EXPECT_EQ(program->GetProgramName(), 0u);
    EXPECT_NE(log.Console().find("Note: Creation of internal variant of shader '<unknown>' failed.\n"), std::string::npos);
    EXPECT_EQ(output.outParameters, nullptr);
    // The source came from a data file: the run reports damaged data.
    EXPECT_EQ(GetLoadedDataErrorCount(), damagedBefore + 1);
}

// The stream of loose values: per value a header and its elements, then the
// end words of the values, the textures, the buffers and the samplers.
class StreamBuilder
{
public:
    // `index` is the position in the reflected parameter list, not the property id. `elements`
    // counts array elements, not floats: a vec4 passes 1 with four floats, and _Gains passes 3
    // with three.
    void Value(uint32_t index, std::initializer_list<float> floats, uint32_t elements)
    {
        Word(ParameterValueStream::MakeValueHeader(elements, index));
        for (float f : floats)
        {
            uint32_t word;
            // Copies the bits of the float, since the stream carries raw words and a cast would
            // convert the number.
            std::memcpy(&word, &f, 4);
            Word(word);
        }
    }
    std::vector<uint8_t> Finish()
    {
        // The end words must come in this order, as each closes one section of the stream. They
        // are appended to the builder's own bytes, so Finish is called once per builder.
        Word(ParameterValueStream::kEndOfValues);
        Word(0);                                   // no textures
        Word(ParameterValueStream::kEndOfBuffers); // no buffers
        Word(0);                                   // no samplers
        return bytes;
    }

private:
    void Word(uint32_t word)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&word);
        bytes.insert(bytes.end(), p, p + 4);
    }
    std::vector<uint8_t> bytes;
};

// Gives the index that a stream header needs, or -1 for a name that is not in the list. The caller
// has to rule out -1 before casting to unsigned.
int32_t PositionOf(const GpuProgramParameters& parameters, int32_t name)
{
    const auto& params = parameters.GetValueParams().params;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

size_t CountName(const std::vector<std::string>& names, const char* name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), std::string(name)));
}

TEST_F(GlslProgramTest, UnchangedValuesAreNotUploadedAgainAndTheDrawShowsThem)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = Make(kDrawProgram, output);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters* parameters = output.outParameters;
    const int32_t tint = PositionOf(*parameters, Id("_Tint"));
    const int32_t gains = PositionOf(*parameters, Id("_Gains"));
    const int32_t offset = PositionOf(*parameters, Id("_Offset"));
    ASSERT_GE(tint, 0);
    ASSERT_GE(gains, 0);
    ASSERT_GE(offset, 0);

    // Just the red of the tint varies between calls, so any difference in upload counts comes from
    // the tint or from the cache. The gains add up to 0.25 + 0.25 + 0.5 = 1, which makes the drawn
    // colour equal to the tint.
    const auto stream = [&](float red) {
        StreamBuilder builder;
        builder.Value(static_cast<uint32_t>(gains), {0.25f, 0.25f, 0.5f}, 3);
        builder.Value(static_cast<uint32_t>(tint), {red, 0.5f, 0.25f, 1.0f}, 1);
        // The last four floats are zero. The vertex shader adds _Offset[3] to the position, so
        // this matrix leaves the triangle where it is.
        builder.Value(static_cast<uint32_t>(offset), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 1);
        return builder.Finish();
    };
    RecordingGfxDevice device;
    GlesCallTrace trace(layer);
    // The vector returned by stream() lives until the end of this statement, which is long enough
    // for the call to read its data.
    program->ApplyGpuProgram(*parameters, stream(1.0f).data(), *constants, device);
    std::vector<std::string> calls = TakeCallNames(trace);
    EXPECT_EQ(CountName(calls, "glUniform4fv"), 2u) << "the tint, and the matrix as four vectors";
    EXPECT_EQ(CountName(calls, "glUniform1fv"), 1u);

    // The same values again: tint and gains match the cache and are skipped. The matrix is still
    // sent, so one glUniform4fv remains.
    program->ApplyGpuProgram(*parameters, stream(1.0f).data(), *constants, device);
    calls = TakeCallNames(trace);
    EXPECT_EQ(CountName(calls, "glUniform4fv"), 1u) << "only the matrix, never compared";
    EXPECT_EQ(CountName(calls, "glUniform1fv"), 0u);

    // Red goes from 1 to 0, so the tint is sent along with the matrix. This is also the state the
    // draw below uses.
    program->ApplyGpuProgram(*parameters, stream(0.0f).data(), *constants, device);
    EXPECT_EQ(CountName(TakeCallNames(trace), "glUniform4fv"), 2u) << "a changed tint is uploaded";

    // A triangle over the whole target in the tint (0, 0.5, 0.25, 1).
    CreateColorTarget(4, 4);
    GfxBufferDesc desc{};
    desc.size = 3 * 16;
    desc.target = kGfxBufferTargetVertex;
    // Three corners of four floats, 16 bytes each. The triangle reaches to 3 on both axes, and its
    // long edge passes through (1, 1), so it covers the whole square from -1 to 1 and every pixel
    // of the target.
    const float corners[12] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    BufferGLES vertices(*pool, desc, corners);
    VertexDeclarationCacheGLES declarations;
    VertexChannelsInfo layout{};
    layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 4};
    const VertexStreamSource streams[1] = {{&vertices, 16, 0}};
    // With the depth test off, depth state left by earlier work cannot reject the triangle.
    layer.Disable(kGlesDepthTest);
    layer.SetCullMode(0);
    // The channel mask from reflection tells which attributes to feed, which ties the buffer
    // layout to the locations chosen when the program was built.
    BindVertexAttributes(layer, static_cast<uint32_t>(output.outChannelMask), *declarations.GetVertexDeclaration(layout), streams, 0, 1, 0,
                         nullptr);
    layer.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    const std::vector<uint8_t> pixels = ReadPixels(0, 0, 4, 4);
    KeepRenderedImage("glsl-program-tint.png", 4, 4, pixels);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75, so 128 and 64 are accepted within one step of
        // rounding. Red 0 and alpha 255 are exact.
        EXPECT_EQ(pixels[i + 0], 0);
        EXPECT_NEAR(pixels[i + 1], 128, 1);
        EXPECT_NEAR(pixels[i + 2], 64, 1);
        EXPECT_EQ(pixels[i + 3], 255);
    }
    EXPECT_TRUE(layer.CheckError("draw", "", 0));
    declarations.Clear();
}
} // namespace
