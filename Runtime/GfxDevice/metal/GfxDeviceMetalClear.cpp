/*
 * Clears render targets by drawing a quad with a small shader pair compiled from the source text
 * below. InitClearShader builds the programs and describes their constants by hand,
 * DestroyClearShader frees them, and ClearWithQuad draws with them. The quad takes the device's
 * ordinary route of programs, render states, matrices and immediate vertices, so ClearWithQuad
 * first saves what it is about to replace and puts it back when the quad is drawn.
 */
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
// An array and not a pointer, so that sizeof gives the length of the text. The layout of
// Globals_Type and the two attribute numbers are repeated by hand in InitClearShader, so a change
// here needs the same change there.
constexpr const char kClearSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Globals_Type\n"
    "{\n"
    "    float4 hlslcc_mtx4x4kestu_ObjectToWorld[4];\n"
    "    float4 hlslcc_mtx4x4kestu_MatrixVP[4];\n"
    "};\n"
    "struct Mtl_VertexIn\n"
    "{\n"
    "    float4 POSITION0 [[ attribute(0) ]] ;\n"
    "    half4 COLOR0 [[ attribute(1) ]] ;\n"
    "};\n"
    "struct Mtl_VertexOut\n"
    "{\n"
    "    float4 mtl_Position [[ position ]];\n"
    "    half4 COLOR0 [[ user(COLOR0) ]];\n"
    "};\n"
    "vertex Mtl_VertexOut mtlClearVertexShader(\n"
    "    constant Globals_Type& Globals [[ buffer(0) ]],\n"
    "    Mtl_VertexIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_VertexOut output;\n"
    "    float4 u_xlat0;\n"
    "    float4 u_xlat1;\n"
    "    u_xlat0 = input.POSITION0.yyyy * Globals.hlslcc_mtx4x4kestu_ObjectToWorld[1];\n"
    "    u_xlat0 = Globals.hlslcc_mtx4x4kestu_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;\n"
    "    u_xlat0 = Globals.hlslcc_mtx4x4kestu_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;\n"
    "    u_xlat0 = u_xlat0 + Globals.hlslcc_mtx4x4kestu_ObjectToWorld[3];\n"
    "    u_xlat1 = u_xlat0.yyyy * Globals.hlslcc_mtx4x4kestu_MatrixVP[1];\n"
    "    u_xlat1 = Globals.hlslcc_mtx4x4kestu_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;\n"
    "    u_xlat1 = Globals.hlslcc_mtx4x4kestu_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;\n"
    "    output.mtl_Position = Globals.hlslcc_mtx4x4kestu_MatrixVP[3] * u_xlat0.wwww + u_xlat1;\n"
    "    output.COLOR0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n"
    "struct Mtl_FragmentIn\n"
    "{\n"
    "    half4 COLOR0 [[ user(COLOR0) ]] ;\n"
    "};\n"
    "struct Mtl_FragmentOut\n"
    "{\n"
    "    half4 SV_Target0 [[ color(0) ]];\n"
    "};\n"
    "fragment Mtl_FragmentOut mtlClearFragmentShader(\n"
    "    Mtl_FragmentIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_FragmentOut output;\n"
    "    output.SV_Target0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n";
constexpr const char* kClearProgramName = "Hidden/InternalClearMetal";
// Two matrices of 4 x 4 floats: 2 x 16 x 4 bytes = 128, the size of Globals_Type in the shader.
constexpr int32_t kGlobalsSize = 128;

// Returns a program that the caller owns, or null when the stage could not be created; the
// half-made object is freed here.
GpuProgramMetal* MakeClearProgram(int32_t stage, const char* entry)
{
    GpuProgramMetal* program = KESTU_NEW(GpuProgramMetal, kMemGfxDevice)();
    // The length leaves out the string's closing zero.
    if (!program->CreateForStage(stage, kClearSource, sizeof(kClearSource) - 1, entry))
    {
        KESTU_DELETE(program, kMemGfxDevice);
        return nullptr;
    }
    program->SetName(kClearProgramName);
    return program;
}
} // namespace

void GfxDeviceMetal::InitClearShader()
{
    if (m_ClearShader.vertex != nullptr)
        return;
    // A null vertex program can come with leftovers of an earlier failed attempt, such as a
    // fragment program and both parameter objects. They are freed here because the assignments
    // below would lose them.
    DestroyClearShader();
    m_ClearShader.vertex = MakeClearProgram(GpuProgramMetal::kStageVertex, "mtlClearVertexShader");
    m_ClearShader.fragment = MakeClearProgram(GpuProgramMetal::kStageFragment, "mtlClearFragmentShader");
    GpuProgramParameters* vertex = KESTU_NEW(GpuProgramParameters, kMemGfxDevice)();
    vertex->ResizeConstantBuffers(1);
    GpuProgramParameters::ConstantBuffer& globals = vertex->GetConstantBuffer(0);
    globals.name = FastPropertyName::FromName("Globals").index;
    globals.size = kGlobalsSize;
    globals.bindIndex = 0;
    // Marks the buffer as one the device fills itself, which is why ClearWithQuad can bind the
    // programs without parameter blocks.
    globals.kind = kConstantBufferDeviceFilled;
    // The second number is the byte offset in Globals: the world matrix fills bytes 0 to 63, so
    // the view-projection matrix starts at 64.
    vertex->AddMatrixParam(FastPropertyName::FromName("kestu_ObjectToWorld").index, 0, 0, 0, 4, 4, 0, 0, nullptr);
    vertex->AddMatrixParam(FastPropertyName::FromName("kestu_MatrixVP").index, 64, 0, 0, 4, 4, 0, 0, nullptr);
    vertex->MakeReady();
    GpuProgramParameters* fragment = KESTU_NEW(GpuProgramParameters, kMemGfxDevice)();
    // The fragment program has no constants but still gets a parameter object, so that both stages
    // are bound alike.
    fragment->MakeReady();
    m_ClearShader.vertexParameters = vertex;
    m_ClearShader.fragmentParameters = fragment;
    if (m_ClearShader.vertex != nullptr)
    {
        m_ClearShader.vertex->ClearInputLocations();
        // Channel 0 feeds the position at attribute 0, and channel 2 feeds the colour at attribute
        // 1.
        m_ClearShader.vertex->SetInputLocation(0, 0);
        m_ClearShader.vertex->SetInputLocation(2, 1);
    }
}

// InitClearShader calls this on its first run too, when the pointers are all null, so the deletes
// have to accept null.
void GfxDeviceMetal::DestroyClearShader()
{
    KESTU_DELETE(m_ClearShader.vertex, kMemGfxDevice);
    KESTU_DELETE(m_ClearShader.fragment, kMemGfxDevice);
    KESTU_DELETE(m_ClearShader.vertexParameters, kMemGfxDevice);
    KESTU_DELETE(m_ClearShader.fragmentParameters, kMemGfxDevice);
    // Nulls the pointers, so a second call frees nothing twice and InitClearShader can build the
    // set again.
    m_ClearShader = MetalClearShaderState();
}

void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    const DeviceBlendState* blend = m_Blend;
    const DeviceRasterState* raster = m_Raster;
    const DeviceDepthState* depth = m_Depth;
    const DeviceStencilState* stencil = m_Stencil;
    const int32_t stencilRef = m_StencilRef;
    // Paired with Restore below; an early return between the two would leave the clear's constants
    // in place.
    m_Constants.Save();
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        programs[stage] = m_Programs[stage].program;
        parameters[stage] = m_Programs[stage].parameters;
        m_Programs[stage] = StageProgram();
    }

    // The clear programs' values come from the device (their buffer is filled with the built-in matrices).
    GpuProgram* clearPrograms[kShaderTypeCount] = {nullptr, m_ClearShader.vertex, m_ClearShader.fragment};
    const GpuProgramParameters* clearParameters[kShaderTypeCount] = {nullptr, m_ClearShader.vertexParameters, m_ClearShader.fragmentParameters};
    SetShadersThreadable(clearPrograms, clearParameters, nullptr);

    GfxBlendState blendState = {};
    // Write mask 15 is the four colour channels and 0 none, so a depth-only clear leaves colour
    // alone. One and Zero as factors make the result the quad's colour without the old one. Just
    // target 0 is filled in, since the fragment program writes color(0) alone.
    blendState.targets[0] = {static_cast<uint8_t>((clearFlags & kGfxClearColor) != 0 ? 15 : 0), kBlendOne, kBlendZero, kBlendOne, kBlendZero,
                             kBlendOpAdd, kBlendOpAdd, 0};
    SetBlendState(CreateBlendState(blendState));
    // The test always passes, so the old depth cannot reject the quad; the write flag decides
    // whether depth changes.
    SetDepthState(CreateDepthState({static_cast<uint8_t>((clearFlags & kGfxClearDepth) != 0 ? 1 : 0), kFuncAlways}));
    const bool clearStencil = (clearFlags & kGfxClearStencil) != 0;
    // With a compare that always passes, the pass operation applies to the covered pixels: zero
    // for a stencil clear, keep otherwise. Front and back faces get the same.
    const uint8_t pass = clearStencil ? kStencilOpZero : kStencilOpKeep;
    SetStencilState(CreateStencilState({static_cast<uint8_t>(clearStencil ? 1 : 0), 0xFF, 0xFF, 0, kFuncAlways, pass, kStencilOpKeep, kStencilOpKeep,
                                        kFuncAlways, pass, kStencilOpKeep, kStencilOpKeep}),
                    0);
    SetRasterState(CreateRasterState({kCullOff, 0, 0.0f}));

    const bool wireframe = GetWireframe();
    // In wireframe the quad would fill just its edges.
    SetWireframe(false);
    const Matrix4x4f world = GetWorldMatrix();
    const Matrix4x4f view = GetViewMatrix();
    const Matrix4x4f projection = GetProjectionMatrix();
    Matrix4x4f ortho;
    // Maps 0 to 1 onto the full width and height: corner (0, 0) goes to clip (-1, -1) and (1, 1)
    // to (1, 1). The far distance of 100 matches the quad's z of -100.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    SetViewMatrix(identity);
    SetProjectionMatrix(ortho);
    UpdateViewProjectionMatrix();

    // The quad covers the target at the far plane.
    ImmediateBegin(kPrimitiveQuads, m_ClearShader.channels);
    ImmediateColor(color.r, color.g, color.b, color.a);
    ImmediateVertex(0.0f, 0.0f, -100.0f);
    ImmediateVertex(0.0f, 1.0f, -100.0f);
    ImmediateVertex(1.0f, 1.0f, -100.0f);
    ImmediateVertex(1.0f, 0.0f, -100.0f);
    // Has to come before the restores, which take the clear's programs and states away.
    ImmediateEnd();

    SetWireframe(wireframe);
    SetShadersThreadable(programs, parameters, nullptr);
    SetBlendState(blend);
    SetDepthState(depth);
    SetStencilState(stencil, stencilRef);
    SetRasterState(raster);
    m_Constants.Restore();
    SetViewMatrix(view);
    SetWorldMatrix(world);
    SetProjectionMatrix(projection);
    // The combined matrix is derived, so it is computed again from the restored pair; otherwise
    // the next draw would still use the clear's view.
    UpdateViewProjectionMatrix();
}
