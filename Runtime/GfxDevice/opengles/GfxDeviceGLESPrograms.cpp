/*
 * Makes a GLSL program current and keeps its inputs up to date until the draw. Setting shaders
 * applies the program's parameter block and works out where each built-in matrix goes; copied
 * properties are applied on top; BeforeDrawCall then uploads changed matrices, commits constant
 * buffers and binds random-write targets. The current program, its parameters and the matrix table
 * are shared state that is set and cleared together. The table points into the parameters, so
 * these must stay alive as long as the program is current.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
bool IsGlslProgram(const GpuProgram* program)
{
    return program != nullptr && program->GetImplementationKind() == kGpuProgramKindCombinedGLSL;
}
} // namespace

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                                         const uint8_t* const parameterBlocks[kShaderTypeCount])
{
    // A combined GLSL program covers its stages in one object, so only the vertex slot is read and
    // the other slots are ignored.
    GpuProgram* vertex = programs[kShaderVertex];
    if (IsGlslProgram(vertex) && parameters[kShaderVertex] != nullptr)
    {
        GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(vertex);
        // Uniforms belong to a program: another program needs the world matrix again.
        if (program != m_CurrentProgram)
            m_State->transformDirty = true;
        m_CurrentProgram = program;
        m_CurrentParameters = parameters[kShaderVertex];
        m_CurrentProgram->ApplyGpuProgram(*m_CurrentParameters, parameterBlocks[kShaderVertex], *m_ConstantBuffers, *this);
    }
    else
    {
        // Any other kind of program, or missing parameters, leaves the device without a current
        // program. The loop below then marks all matrices absent, and their uploads do nothing.
        m_CurrentProgram = nullptr;
        m_CurrentParameters = nullptr;
    }

    for (int32_t slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
    {
        BuiltinMatrixEntry& entry = m_BuiltinMatrices[slot];
        // The entry is reset first so that no binding of the previous program survives. The -1
        // means no constant buffer: the matrix then goes to a plain uniform.
        entry = BuiltinMatrixEntry{false, nullptr, -1};
        if (m_CurrentParameters == nullptr)
            continue;
        const GpuProgramParameters::BuiltinMatrixBinding& binding = m_CurrentParameters->GetBuiltinMatrix(static_cast<BuiltinMatrixSlot>(slot));
        // A negative index means that the program doesn't read this matrix.
        if (binding.index < 0)
            continue;
        entry.present = true;
        entry.binding = &binding;
        // The buffer is looked up by name and size once here, so that uploads at draw time need no
        // search.
        if (binding.constantBuffer.nameID != -1)
            entry.constantBuffer = m_ConstantBuffers->Find(binding.constantBuffer.nameID, binding.constantBuffer.size);
    }
}

void GfxDeviceGLES::SetShadersMainThread(SubProgram* const[kShaderTypeCount], const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    ErrorString("SetShadersMainThread is not supported on this device: passes reach it through SetShadersThreadable");
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (m_CurrentProgram == nullptr || m_CurrentParameters == nullptr || services.writeValuesFromSheet == nullptr)
        return;
    // The scratch is a member shared by successive calls, so old values are cleared before the
    // service writes new ones. If it stays empty, the program is left as it is.
    m_ValueScratch.clear();
    services.writeValuesFromSheet(*m_CurrentParameters, properties, m_ValueScratch);
    if (!m_ValueScratch.empty())
        m_CurrentProgram->ApplyGpuProgram(*m_CurrentParameters, m_ValueScratch.data(), *m_ConstantBuffers, *this);
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    if (m_CurrentProgram == nullptr)
        return false;
    // A stage is active when the program has a nonzero shader name for it; the geometry stage has
    // a query of its own.
    switch (stage)
    {
        case kShaderVertex: return m_CurrentProgram->GetShaderName(1) != 0;
        case kShaderFragment: return m_CurrentProgram->GetShaderName(2) != 0;
        case kShaderGeometry: return m_CurrentProgram->HasGeometryStage();
        case kShaderHull: return m_CurrentProgram->GetShaderName(4) != 0;
        case kShaderDomain: return m_CurrentProgram->GetShaderName(5) != 0;
        default: return false;
    }
}

void GfxDeviceGLES::DestroySubProgram(SubProgram* subProgram)
{
    // Sub-programs are owned by the shader code, which destroys them; the
    // device only holds the GPU programs it made.
    (void)subProgram;
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // The program may still be current when it is destroyed. The pointers and the matrix table are
    // cleared before the base class gets it, or the next draw would use the channel mask and
    // bindings of a deleted program.
    if (program != nullptr && program == m_CurrentProgram)
    {
        m_CurrentProgram = nullptr;
        m_CurrentParameters = nullptr;
        for (BuiltinMatrixEntry& entry : m_BuiltinMatrices)
            entry = BuiltinMatrixEntry{false, nullptr, -1};
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::UpdateConstantBuffer(int32_t bufferID, size_t size, const void* data)
{
    m_ConstantBuffers->AddOrUpdate(bufferID, static_cast<uint32_t>(size), data);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!IsGlslProgram(program) || name == nullptr || !program->IsSupported())
        return;
    const GLuint glName = static_cast<GlslGpuProgramGLES*>(program)->GetProgramName();
    if (glName != 0)
        m_Layer.ObjectLabel(kGlesLabelProgram, glName, -1, name);
}

// ---- the transform uniforms -----------------------------------------------------------------

void GfxDeviceGLES::UploadBuiltinMatrix(int32_t slot, const Matrix4x4f& matrix)
{
    // Slots the program doesn't read are ignored, so callers can upload without checking first.
    const BuiltinMatrixEntry& entry = m_BuiltinMatrices[slot];
    if (!entry.present)
        return;
    const float* values = matrix.GetPtr();
    if (entry.constantBuffer != -1)
    {
        // This value reaches the draw through the Commit in BeforeDrawCall, which is why the
        // transforms are uploaded before that call.
        m_ConstantBuffers->SetData(entry.constantBuffer, static_cast<uint32_t>(entry.binding->index), values, sizeof(float) * 16);
        return;
    }
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    // Such a matrix is set as an array of four vec4, one per column. GL rejects glUniformMatrix4fv
    // on a uniform that isn't a matrix.
    if ((entry.binding->flags & GpuProgramParameters::kValueBackEndMatrix) != 0)
        api.glUniform4fv(entry.binding->index, 4, values);
    else
        api.glUniformMatrix4fv(entry.binding->index, 1, GL_FALSE, values);
}

void GfxDeviceGLES::UploadTransforms()
{
    if (m_State->transformDirty)
    {
        const Matrix4x4f& world = GetWorldMatrix();
        UploadBuiltinMatrix(kBuiltinSlotObjectToWorld, world);
        // The inverse is computed only for programs that read it.
        if (m_BuiltinMatrices[kBuiltinSlotWorldToObject].present)
        {
            Matrix4x4f inverse;
            Matrix4x4f::InvertFull(world, inverse);
            UploadBuiltinMatrix(kBuiltinSlotWorldToObject, inverse);
        }
    }
    // Bit 1 stands for the view and bit 2 for the projection. The view-projection matrix depends
    // on both, so any change uploads it: a value of 2 sends the projection and the
    // view-projection, 3 also sends the view and its inverse.
    const int32_t changed = GetChangedMatrices();
    if (changed != 0)
    {
        const BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
        if ((changed & 1) != 0)
        {
            UploadBuiltinMatrix(kBuiltinSlotMatrixV, builtins.Matrix(kShaderMatMatrixV));
            UploadBuiltinMatrix(kBuiltinSlotMatrixInvV, builtins.Matrix(kShaderMatMatrixInvV));
        }
        if ((changed & 2) != 0)
            UploadBuiltinMatrix(kBuiltinSlotProjection, builtins.Matrix(kShaderMatGLStateMatrixProjection));
        UploadBuiltinMatrix(kBuiltinSlotMatrixVP, builtins.Matrix(kShaderMatMatrixVP));
        ClearChangedMatrices(changed);
    }
    // Cleared even if the program has no world matrix; SetShadersThreadable sets it again when the
    // program changes.
    m_State->transformDirty = false;
}

void GfxDeviceGLES::BeforeDrawCall()
{
    // Deferred target changes are applied first, so that the draw lands in the framebuffer last
    // asked for.
    GetFramebufferState().ApplyPendingRenderTargets();
    // The world-view matrix is brought up to date on the way.
    GetWorldViewMatrix();
    UploadTransforms();
    m_ConstantBuffers->Commit();
    if (GetGraphicsCaps().hasRandomWrite)
    {
        m_Compute->BindRandomWriteTargets(m_CurrentParameters);
        // Issued last, so that the barriers stand between the writes of earlier work and the draw
        // that follows.
        m_Barriers.IssuePending(m_Layer.GetEntryPoints());
    }
}
