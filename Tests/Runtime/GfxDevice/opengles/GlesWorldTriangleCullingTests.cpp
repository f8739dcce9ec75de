/*
 * Checks that GetWorldTriangleCulling reports the winding and matrix the GL device really culls
 * by, so that triangles judged on the CPU agree with those GL drops. The fixture builds real GLES
 * programs, binds them through SetShadersThreadable and changes raster state on a live device. The
 * test then compares each answer with an expected area sign, with GL's own front-face setting and
 * with the device's view-projection matrix. An answer needs a bound program whose clip position is
 * plain, so a program that shifts its vertices, an empty binding and a different device are all
 * expected to give none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/WorldTriangleCulling.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// A program placing its vertices by the two matrices, then running the
// statement after them.
std::string ProgramText(const char* after)
{
    // The text in `after` lands straight after the gl_Position write, still inside the vertex
    // main(). An empty string leaves the plain product, while "gl_Position.z += 0.5;" adds a
    // second write and makes the program not plain.
    return std::string("#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\nuniform highp mat4 kestu_ObjectToWorld;\n"
                       "uniform highp mat4 kestu_MatrixVP;\nvoid main()\n{\n"
                       "    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);\n    gl_Position = kestu_MatrixVP * world;\n    ") +
           after +
           "\n}\n#endif\n#ifdef FRAGMENT\nlayout(location = 0) out lowp vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n#endif\n";
}

class GlesWorldTriangleCulling : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested for here before going on.
        GlesDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        propertyNames.Start();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there may be no device. Otherwise the
        // programs are unbound first, so that the device is not left with a pointer to one that
        // programs.clear() deletes.
        if (device != nullptr)
            Use(nullptr, nullptr);
        programs.clear();
        outputs.clear();
        propertyNames.Stop();
        GlesDeviceTest::TearDown();
    }
    GlslGpuProgramGLES* Make(const std::string& source)
    {
        // Outputs and programs grow together, so outputs[i] belongs to the program of the i-th
        // Make call. Holding them by unique_ptr keeps their addresses fixed when the vectors
        // reallocate.
        outputs.emplace_back(new CreateGpuProgramOutput());
        CreateGpuProgramOutput& output = *outputs.back();
        output.shaderName = "Culling";
        output.names = &names;
        programs.emplace_back(new GlslGpuProgramGLES(kGpuProgramGLES3, source.c_str(), source.size(), output));
        return programs.back().get();
    }
    void Use(GlslGpuProgramGLES* program, const CreateGpuProgramOutput* output)
    {
        // Stages other than the vertex one stay null, and a null program therefore unbinds
        // everything. The parameters must come from the output that was filled when this same
        // program was made.
        GpuProgram* stages[kShaderTypeCount] = {};
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        const uint8_t* blocks[kShaderTypeCount] = {};
        stages[kShaderVertex] = program;
        parameters[kShaderVertex] = output != nullptr ? output->outParameters : nullptr;
        device->SetShadersThreadable(stages, parameters, blocks);
    }
    void Cull(CullMode mode) { device->SetRasterState(device->CreateRasterState(GfxRasterState{mode, 0, 0.0f})); }

    std::vector<std::unique_ptr<CreateGpuProgramOutput>> outputs;
    std::vector<std::unique_ptr<GlslGpuProgramGLES>> programs;
    PropertyNameSet names;
    TestPropertyNames propertyNames;
};

TEST_F(GlesWorldTriangleCulling, TheDeviceTellsTheWindingItsGLStateCullsForAPlainProgramOnly)
{
    GlslGpuProgramGLES* plain = Make(ProgramText(""));
    // Pushed along z after the matrices.
    GlslGpuProgramGLES* moving = Make(ProgramText("gl_Position.z += 0.5;"));
    ASSERT_TRUE(plain->IsSupported());
    ASSERT_TRUE(moving->IsSupported());
    EXPECT_TRUE(plain->HasPlainClipPosition());
    EXPECT_FALSE(moving->HasPlainClipPosition());

    Matrix4x4f view;
    view.SetTranslate({1.0f, 2.0f, 3.0f});
    device->SetViewMatrix(view);
    Use(plain, outputs[0].get());
    // Each of the two winding switches flips the sign and both together cancel out: culling the
    // back gives 1, with inverted winding -1, and with the user back-face mode as well 1 again.
    // With culling off there is no winding to report, so no answer is expected.
    const struct
    {
        CullMode cull;
        bool invertWinding;
        bool userBackface;
        bool answers;
        float culledAreaSign;
    } cases[] = {
        // Front faces run clockwise by default: culling the back drops counter-clockwise ones.
        {kCullBack, false, false, true, 1.0f},
        {kCullFront, false, false, true, -1.0f},
        {kCullBack, true, false, true, -1.0f},
        {kCullBack, true, true, true, 1.0f},
        {kCullFront, false, true, true, 1.0f},
        {kCullOff, false, false, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        Cull(c.cull);
        device->SetInvertWindingFromTransform(c.invertWinding);
        device->SetUserBackfaceMode(c.userBackface);
        GLint frontFace = 0;
        device->GetLayer().GetEntryPoints().glGetIntegerv(GL_FRONT_FACE, &frontFace);
        WorldTriangleCulling culling{Matrix4x4f::identity, 0.0f};
        ASSERT_EQ(GetWorldTriangleCulling(*device, culling), c.answers) << c.cull << c.invertWinding << c.userBackface;
        if (!c.answers)
            continue;
        EXPECT_EQ(culling.culledAreaSign, c.culledAreaSign) << c.cull << c.invertWinding << c.userBackface;
        // The GL state agrees: clockwise front faces with GL_CW.
        const bool culledClockwise = c.culledAreaSign < 0.0f;
        // Front culling drops clockwise triangles exactly when clockwise is the front. For
        // kCullBack with no switch set the sign is 1, so culledClockwise is false, and the check
        // holds only if GL reports GL_CW.
        EXPECT_EQ(culledClockwise, (c.cull == kCullFront) == (frontFace == GL_CW));
        // Compared bit for bit, so the matrix has to be the device's own, not one recomputed with
        // other rounding.
        EXPECT_EQ(std::memcmp(culling.worldToClip.GetPtr(), device->GetBuiltinParamValues().Matrix(kShaderMatMatrixVP).GetPtr(), sizeof(Matrix4x4f)), 0);
    }
    // Both switches go back to their defaults, leaving the bound program as the one thing that
    // varies below.
    device->SetInvertWindingFromTransform(false);
    device->SetUserBackfaceMode(false);

    // A program that moves its vertices, or none, gets no answer.
    Cull(kCullBack);
    WorldTriangleCulling culling{Matrix4x4f::identity, 0.0f};
    Use(moving, outputs[1].get());
    EXPECT_FALSE(GetWorldTriangleCulling(*device, culling));
    Use(nullptr, nullptr);
    EXPECT_FALSE(GetWorldTriangleCulling(*device, culling));
    // Binding the plain program again brings the answer back, so a refusal does not stick to the
    // device.
    Use(plain, outputs[0].get());
    EXPECT_TRUE(GetWorldTriangleCulling(*device, culling));

    // Nor does any other device, such as a recording one.
    const RecordingGfxDevice recording;
    EXPECT_FALSE(GetWorldTriangleCulling(recording, culling));
}
} // namespace
