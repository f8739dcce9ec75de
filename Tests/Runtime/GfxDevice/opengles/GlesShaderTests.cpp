/*
 * Takes shaders and programs through the layer: CompileShader returns a name, CheckShader judges
 * it, CreateProgram attaches the stages, LinkProgram links and CheckProgram judges the result. A
 * failed check reports the reason and sets the caller's name to kGlesInvalidName. Reports go two
 * ways, as plain console text or as log entries with a type, and the tests check which one is
 * used. Most tests run on a real context, while the last uses the fake GL to get a failure without
 * an info log.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesFakeTest.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
using Calls = std::vector<std::string>;

// The undeclared name makes the compile fail, and it can be looked for in both the printed source
// and the compiler's log.
const char* const kBrokenFragment = "#version 300 es\nprecision mediump float;\nout vec4 color;\nvoid main()\n{\n    color = undefinedThing;\n}\n";
const char* const kVertex = "#version 300 es\nin vec4 position;\nvoid main() { gl_Position = position; }\n";
const char* const kFragment = "#version 300 es\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";

class GlesShaderTest : public GlesContextTest
{
};

TEST_F(GlesShaderTest, AFailedFragmentShaderPrintsItsSourceStageAndLog)
{
    GLuint shader = layer.CompileShader(kGlesStageFragment, kBrokenFragment);
    CapturedLog log;
    EXPECT_FALSE(layer.CheckShader(shader));
    EXPECT_EQ(shader, kGlesInvalidName);
    const std::string console = log.Console();
    const size_t banner = console.find("-------- Shader compilation failed\n");
    const size_t source = console.find("    color = undefinedThing;\n");
    const size_t failed = console.find("-------- failed compiling:\n");
    const size_t stage = console.find("fragment evaluation shader\n");
    // The search starts at the stage line because the printed source holds the same word earlier.
    // If the stage line is missing, the start is npos and this search finds nothing either.
    const size_t message = console.find("undefinedThing", stage);
    ASSERT_NE(banner, std::string::npos) << console;
    EXPECT_LT(banner, source);
    EXPECT_LT(source, failed);
    EXPECT_LT(failed, stage);
    EXPECT_NE(message, std::string::npos) << "the info log comes last: " << console;
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GlesShaderTest, ProgramsAttachTheirStagesInOrderAndLink)
{
    GLuint vertex = layer.CompileShader(kGlesStageVertex, kVertex);
    GLuint fragment = layer.CompileShader(kGlesStageFragment, kFragment);
    ASSERT_TRUE(layer.CheckShader(vertex));
    ASSERT_TRUE(layer.CheckShader(fragment));
    GlesCallTrace trace(layer);
    // The three zeros are stages the program does not have, and they lead to no attach call.
    GLuint program = layer.CreateProgram(vertex, 0, 0, 0, fragment);
    EXPECT_EQ(TakeCalls(trace), (Calls{"glCreateProgram()", "glAttachShader(" + std::to_string(program) + ", " + std::to_string(vertex) + ")",
                                       "glAttachShader(" + std::to_string(program) + ", " + std::to_string(fragment) + ")"}));
    layer.LinkProgram(program);
    EXPECT_TRUE(layer.CheckProgram(program));
    layer.DeleteShader(vertex);
    layer.DeleteShader(fragment);

    // The program is made current so that deleting it has to release it first: GL keeps a program
    // that is in use alive until it is no longer current.
    layer.UseProgram(program, false);
    trace.Clear();
    // DeleteProgram overwrites the name it is given, and the expected calls below still need the
    // old one.
    GLuint deleted = program;
    layer.DeleteProgram(deleted);
    EXPECT_EQ(TakeCalls(trace), (Calls{"glUseProgram(0)", "glDeleteProgram(" + std::to_string(program) + ")"}));
    EXPECT_EQ(deleted, kGlesInvalidName);
    // If the cache kept the old name, a new program that GL gave the same name would look current
    // already and its glUseProgram would be skipped.
    EXPECT_EQ(layer.GetCurrentProgram(), 0u) << "the next use of a recycled name reaches GL";
}

TEST_F(GlesShaderTest, ALinkFailureIsReportedAndTheProgramDeleted)
{
    // Each shader is valid by itself. The failure comes at link time, because "missing" is a vec4
    // going out and a vec3 coming in.
    GLuint vertex = layer.CompileShader(kGlesStageVertex, "#version 300 es\nout vec4 missing;\nvoid main() { gl_Position = vec4(0.0); missing = vec4(1.0); }\n");
    GLuint fragment = layer.CompileShader(kGlesStageFragment,
                                          "#version 300 es\nprecision mediump float;\nin vec3 missing;\nout vec4 color;\nvoid main() { color = vec4(missing, 1.0); }\n");
    GLuint program = layer.CreateProgram(vertex, 0, 0, 0, fragment);
    layer.LinkProgram(program);
    CapturedLog log;
    EXPECT_FALSE(layer.CheckProgram(program));
    EXPECT_EQ(program, kGlesInvalidName);
    ASSERT_EQ(log.Entries().size(), 1u);
    // rfind with position 0 tests for a prefix, as the driver's own text follows it.
    EXPECT_EQ(log.Entries()[0].message.rfind("-------- GLSL link error: ", 0), 0u) << log.Entries()[0].message;
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    layer.DeleteShader(vertex);
    layer.DeleteShader(fragment);
}

using GlesShaderFakeTest = GlesFakeTest;

TEST_F(GlesShaderFakeTest, AFailureWithoutALogOnlySaysSo)
{
    Init(2);
    GLuint shader = layer.CompileShader(kGlesStageFragment, kBrokenFragment);
    CapturedLog log;
    // With no info log to show, the check makes one error entry and leaves out the banner, source
    // and stage lines used on the real context.
    EXPECT_FALSE(layer.CheckShader(shader));
    EXPECT_EQ(log.Console().find("--------"), std::string::npos) << "no console lines of a failed compile";
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "GLSL compilation failed, no infolog provided");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}
} // namespace
