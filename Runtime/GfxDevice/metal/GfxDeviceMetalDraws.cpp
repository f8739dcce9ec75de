/*
 * Turns the device's draw requests into calls on a Metal render encoder. SetShadersThreadable
 * comes first: it stores the program and parameters of the render stages, lays out their constant
 * buffers and works out where the builtin matrices go. A draw then runs through PrepareDraw, which
 * builds a pipeline key, gets the pipeline for it and, through BeforeDrawCall, opens a pass if
 * needed, writes matrices and binds constants. After that the draw method binds vertex streams
 * where it has them and encodes the draw itself. m_Programs, m_Constants, m_BuiltinMatrices and
 * m_FormatNumber carry the state between these steps.
 */
#include <cstring>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
// The position in the table is the topology number, so the order must not change: topology 1 gives
// 4 and topology 5 gives 0.
constexpr uint32_t kPrimitiveTypes[] = {3 /* triangle */, 4 /* triangle strip */, 3 /* quads arrive as triangles */, 1 /* line */,
                                        2 /* line strip */, 0 /* point */};
// The indexed draws below all pass this type, which is why a start index is turned into a byte
// offset by multiplying it by 2.
constexpr uint32_t kIndexTypeUInt16 = 0;
// Counted from the first vertex stream slot. BindStreams fills at most slots 0 to 3 of that range,
// so 4 is the first free one; a higher stream limit would have to move this too.
constexpr uint32_t kDefaultStreamSlot = 4;

// A topology outside 0 to 5 falls back to a triangle list instead of reading past the table.
uint32_t MetalPrimitive(int32_t topology) { return topology >= 0 && topology <= 5 ? kPrimitiveTypes[topology] : 3; }

} // namespace

// Stage 0 is compute and takes its encoder from the command state, ignoring the encoder argument;
// the other stages need the render encoder passed in. Without a matching encoder the call does
// nothing, so a binding made before the encoder exists is dropped here.
void GfxDeviceMetal::BindBuffer(int32_t stage, MTLRenderCommandEncoder* encoder, MTLBuffer* buffer, uint64_t offset, uint32_t slot)
{
    if (stage == 0)
    {
        if (MTLComputeCommandEncoder* compute = m_State->commands.GetComputeEncoder())
            compute->setBuffer(buffer, offset, slot);
    }
    else if (encoder != nullptr)
    {
        if (stage == kShaderVertex)
            encoder->setVertexBuffer(buffer, offset, slot);
        else
            encoder->setFragmentBuffer(buffer, offset, slot);
    }
}

void GfxDeviceMetal::SetStageTextures(int32_t stage, int32_t count, const GfxTextureParam* textures)
{
    SetTextures(static_cast<ShaderType>(stage), count, textures);
}

// Goes over the stages twice, because the constant layout has to know the buffers of all stages
// before values can be written into it. The first loop stores the programs and adds their buffer
// sizes, the second applies the parameter blocks. The loops start at 1 because stage 0 is compute.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                                          const uint8_t* const parameterBlocks[kShaderTypeCount])
{
    EnsureRenderPass();
    m_Constants.BeginDraw();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        // The cast gives null for a null program and also for one that is not a Metal program;
        // both then count as an empty stage. The parameters are stored either way, so code that
        // needs the program tests both pointers.
        m_Programs[stage].program = dynamic_cast<GpuProgramMetal*>(programs[stage]);
        m_Programs[stage].parameters = parameters[stage];
        if (m_Programs[stage].program != nullptr && parameters[stage] != nullptr)
            for (const GpuProgramParameters::ConstantBuffer& buffer : parameters[stage]->GetConstantBuffers())
                m_Constants.AddBuffer(stage, buffer.bindIndex, static_cast<uint32_t>(buffer.size));
    }
    m_Constants.EndLayout();
    // A stage without a parameter block keeps its place in the layout but gets no values here.
    // SetShaderPropertiesCopied can supply them afterwards from a property sheet.
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
        if (m_Programs[stage].program != nullptr && m_Programs[stage].parameters != nullptr && parameterBlocks != nullptr && parameterBlocks[stage] != nullptr)
            m_Programs[stage].program->ApplyParameters(*this, *m_Programs[stage].parameters, parameterBlocks[stage]);
    RebuildBuiltinMatrixBindings();
}

// Works out in advance which stages read each builtin matrix, in which constant buffer and at
// which byte offset, so that WriteBuiltinMatrices needs no name lookup per draw. It reads the
// parameters in m_Programs, so it runs after SetShadersThreadable has filled them in.
void GfxDeviceMetal::RebuildBuiltinMatrixBindings()
{
    for (int matrix = 0; matrix < kBuiltinMatrixSlotCount; ++matrix)
    {
        BuiltinMatrixBinding& binding = m_BuiltinMatrices[matrix];
        binding = BuiltinMatrixBinding();
        for (int stage = 1; stage < kShaderTypeCount; ++stage)
        {
            binding.offset[stage] = -1;
            binding.slot[stage] = -1;
            const GpuProgramParameters* parameters = m_Programs[stage].parameters;
            if (parameters == nullptr)
                continue;
            const GpuProgramParameters::BuiltinMatrixBinding& entry = parameters->GetBuiltinMatrix(static_cast<BuiltinMatrixSlot>(matrix));
            if (entry.index < 0)
                continue;
            // Bit 0 stands for stage 1, bit 1 for stage 2 and so on, so a matrix read by stages 1
            // and 2 gets the mask 1 | 2 = 3. A mask of 0 lets WriteBuiltinMatrices skip the matrix
            // altogether.
            binding.stageMask |= static_cast<uint8_t>(1u << (stage - 1));
            binding.offset[stage] = entry.index;
            // Name and size must both match, and if several buffers do, the last one wins. With no
            // match the slot stays at -1 although the mask bit is set, which is why
            // WriteBuiltinMatrices checks the slot as well.
            for (const GpuProgramParameters::ConstantBuffer& buffer : parameters->GetConstantBuffers())
                if (buffer.name == entry.constantBuffer.nameID && static_cast<uint32_t>(buffer.size) == entry.constantBuffer.size)
                    binding.slot[stage] = buffer.bindIndex;
        }
    }
}

// Collects values from the sheet stage by stage and applies them to the programs that
// SetShadersThreadable stored. Without the writeValuesFromSheet service it returns before a pass
// is opened.
void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (services.writeValuesFromSheet == nullptr)
        return;
    EnsureRenderPass();
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        const StageProgram& entry = m_Programs[stage];
        if (entry.program == nullptr || entry.parameters == nullptr)
            continue;
        // One temporary array serves all stages. It is cleared so that the emptiness test below
        // speaks for this stage alone.
        values.clear();
        services.writeValuesFromSheet(*entry.parameters, properties, values);
        if (!values.empty())
            entry.program->ApplyParameters(*this, *entry.parameters, values.data());
    }
}

void GfxDeviceMetal::SetShadersMainThread(SubProgram* const*, const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    ErrorString("SetShadersMainThread is not supported on this device: passes reach it through SetShadersThreadable");
}

// Stage 0 is reported as inactive, and the range check keeps the index inside m_Programs.
bool GfxDeviceMetal::IsShaderActive(ShaderType stage) const
{
    return stage > 0 && stage < kShaderTypeCount && m_Programs[stage].program != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(SubProgram*) {}

// Drops the cached pipelines and the stage entries that refer to the program before deleting it.
// They hold it by pointer, so deleting first would leave them pointing at freed memory. A program
// that is not a Metal one skips the pipeline step but is still deleted.
void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    if (auto* metal = dynamic_cast<GpuProgramMetal*>(program))
        m_Caches.RemovePipelinesOfProgram(metal);
    // The whole entry is reset, parameters included, and the loop goes on after a hit because the
    // same program could sit in more than one stage.
    for (StageProgram& entry : m_Programs)
        if (entry.program == program)
            entry = StageProgram();
    DeleteGpuProgram(program);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (auto* metal = dynamic_cast<GpuProgramMetal*>(program))
        metal->SetName(name);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsInfo& channels) { return m_VertexDeclarations.GetVertexDeclaration(channels); }

// Copies the builtin matrices straight into the constant memory of the stages that read them. The
// constant layout must exist by then, since m_Constants.Address supplies the destination; a null
// address skips the copy.
void GfxDeviceMetal::WriteBuiltinMatrices()
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    Matrix4x4f worldToObject;
    Matrix4x4f::InvertAffine(GetWorldMatrix(), worldToObject);
    // The order must follow BuiltinMatrixSlot: one slot number indexes sources, write and
    // m_BuiltinMatrices alike.
    const Matrix4x4f* sources[kBuiltinMatrixSlotCount] = {&GetWorldMatrix(),
                                                           &worldToObject,
                                                           &GetViewMatrix(),
                                                           &builtins.Matrix(kShaderMatMatrixInvV),
                                                           &builtins.Matrix(kShaderMatGLStateMatrixProjection),
                                                           &builtins.Matrix(kShaderMatMatrixVP)};
    const int32_t changed = GetChangedMatrices();
    // The world matrix and its inverse are written for each draw, the others by change bit: 1
    // covers the view matrix and its inverse, 2 the projection, and either one the combined
    // matrix. With changed = 2, slots 0, 1, 4 and 5 are written while 2 and 3 are left alone.
    const bool write[kBuiltinMatrixSlotCount] = {true, true, (changed & 1) != 0, (changed & 1) != 0, (changed & 2) != 0, changed != 0};
    for (int matrix = 0; matrix < kBuiltinMatrixSlotCount; ++matrix)
    {
        const BuiltinMatrixBinding& binding = m_BuiltinMatrices[matrix];
        if (!write[matrix] || binding.stageMask == 0)
            continue;
        for (int stage = 1; stage < kShaderTypeCount; ++stage)
        {
            if ((binding.stageMask & (1u << (stage - 1))) == 0 || binding.slot[stage] < 0)
                continue;
            if (uint8_t* destination = m_Constants.Address(stage, binding.slot[stage]))
                std::memcpy(destination + binding.offset[stage], sources[matrix], sizeof(Matrix4x4f));
        }
    }
    if (changed != 0)
        ClearChangedMatrices(changed);
}

// Readies the encoder and the constants for one draw, and the order matters. The pass must be open
// before buffers are bound, since BindBuffer drops bindings without a render encoder. The matrices
// go in before the bind offsets are taken, and RepeatBlock follows the binding, so the offsets
// belong to the block just written.
void GfxDeviceMetal::BeforeDrawCall()
{
    GetWorldViewMatrix();
    EnsureRenderPass();
    WriteBuiltinMatrices();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        const StageProgram& entry = m_Programs[stage];
        if (entry.program == nullptr || entry.parameters == nullptr)
            continue;
        // One chunk buffer backs the constant buffers of all stages and the offset tells them
        // apart. The shader slot is the bindIndex itself; a negative index is left unbound.
        for (const GpuProgramParameters::ConstantBuffer& buffer : entry.parameters->GetConstantBuffers())
            if (buffer.bindIndex >= 0)
                BindBuffer(stage, Encoder(), m_Constants.GetChunkBuffer(), m_Constants.GetBindOffset(stage, buffer.bindIndex),
                           static_cast<uint32_t>(buffer.bindIndex));
    }
    m_Constants.RepeatBlock();
    // The highest index is included, so a value of -1 binds nothing. A texture at an index takes
    // precedence over a buffer at the same index, and both go to the fragment stage.
    for (int32_t index = 0; index <= m_RandomWriteHighest; ++index)
    {
        if (m_RandomWriteTextures[index] != 0)
        {
            const GfxTextureParam texture = {index, -1, m_RandomWriteTextures[index]};
            SetTextures(kShaderFragment, 1, &texture);
        }
        else if (m_RandomWriteBuffers[index] != 0)
            BindComputeBufferToStage(m_RandomWriteBuffers[index], index, kShaderFragment, true);
    }
}

// Describes the current targets as a format and keeps the number the cache gives it. Pipelines are
// keyed by that number, so the description has to agree with the attachments that BeginRenderPass
// sets up.
void GfxDeviceMetal::ComputeRenderPassFormat()
{
    MetalRenderPassFormat format = {};
    format.colorCount = static_cast<uint8_t>(m_Setup.colorCount);
    for (int i = 0; i < m_Setup.colorCount && i < 8; ++i)
        format.colorFormats[i] = GetMetalSurfaceColorPixelFormat(static_cast<RenderSurfaceMetal*>(m_Setup.color[i]));
    const auto* color0 = static_cast<const RenderSurfaceMetal*>(m_Setup.color[0]);
    format.sampleCount = static_cast<uint8_t>(color0 != nullptr ? color0->samples : 1);
    // Mirrors BeginRenderPass, which renders such a surface single-sampled into its resolve
    // texture. A 4-sample surface then needs a pipeline with a sample count of 1, because Metal
    // requires the pipeline and its attachments to agree.
    if (color0 != nullptr && (color0->resolveFlags & kMetalResolveSeparate) != 0 && !GetGraphicsCaps().metal.hasStoreAndResolve)
        format.sampleCount = 1;
    const auto* depth = static_cast<const RenderSurfaceMetal*>(m_Setup.depth);
    format.depthFormat = GetMetalSurfaceColorPixelFormat(depth);
    format.stencilFormat = GetMetalSurfaceStencilPixelFormat(depth);
    m_FormatNumber = m_Caches.GetRenderPassFormatNumber(format);
}

// Returns false when there is no pipeline for the key, and the caller must then drop the draw. The
// lookup comes before BeforeDrawCall, so a failed draw opens no pass. On success the filled key
// goes back to the caller, which reads the stream slots from it.
bool GfxDeviceMetal::PrepareDraw(const VertexDeclaration* declaration, const VertexStreamSource* streams, int32_t streamCount, uint32_t channelMask,
                                 MetalPipelineKey& key)
{
    const auto* depth = static_cast<const RenderSurfaceMetal*>(m_Setup.depth);
    const bool depthPresent = depth != nullptr && !IsMetalProxySurface(depth) && GetMetalSurfaceColorPixelFormat(depth) != 0;
    const bool stencilPresent = GetMetalSurfaceStencilPixelFormat(depth) != 0;
    key = MakeEmptyPipelineKey();
    key.vertexProgram = m_Programs[kShaderVertex].program;
    key.fragmentProgram = m_Programs[kShaderFragment].program;
    key.declaration = declaration;
    key.blend = m_Blend;
    for (int32_t s = 0; s < streamCount && s < 4; ++s)
        key.strides[s] = static_cast<uint16_t>(streams[s].stride);
    // The value -1 means the targets have changed since the last draw. Working the format out here
    // means that several target switches without a draw between them cost a single lookup.
    if (m_FormatNumber == -1)
        ComputeRenderPassFormat();
    bool defaultStream = false;
    // A channel in the mask that the declaration does not supply has to be read from the default
    // stream. With a mask of 0x0B, channels 0, 1 and 3 are checked, and one that is missing is
    // enough to set the flag for the draw.
    for (int channel = 0; channel < 8; ++channel)
        if ((channelMask & (1u << channel)) != 0 && (declaration == nullptr || declaration->GetChannels()[channel].dimension == 0))
            defaultStream = true;
    const GpuProgramParameters* vertexParameters = m_Programs[kShaderVertex].parameters;
    // Vertex streams come after the vertex stage's own buffers: with 1 buffer parameter and 2
    // constant buffers the first stream lands in slot 3. The key keeps 5 bits of this number, so
    // it has to stay below 32.
    const uint32_t firstBuffer =
        vertexParameters != nullptr ? static_cast<uint32_t>(vertexParameters->GetBufferParams().size() + vertexParameters->GetConstantBuffers().size()) : 0;
    key.packed = (defaultStream ? MetalPipelineKey::kDefaultStreamBit : 0) | ((firstBuffer & 0x1F) << MetalPipelineKey::kFirstBufferShift) |
                 ((channelMask & 0xFF) << MetalPipelineKey::kChannelMaskShift);
    key.formatNumber = static_cast<uint16_t>(m_FormatNumber);
    MTLRenderPipelineState* pipeline = m_Caches.GetPipelineState(key);
    if (pipeline == nullptr)
        return false;
    BeforeDrawCall();
    // Fetched after BeforeDrawCall, which may have opened a pass and with it a new encoder.
    MTLRenderCommandEncoder* encoder = Encoder();
    if (pipeline != m_CurrentPipeline)
    {
        encoder->setRenderPipelineState(pipeline);
        m_CurrentPipeline = pipeline;
    }
    EncodeDepthStencilState(encoder, depthPresent, stencilPresent);
    EncodeRasterState(encoder);
    return true;
}

void GfxDeviceMetal::CountDraw(int32_t topology, uint32_t count, uint32_t vertexCount, uint32_t instances, bool first)
{
    GetFrameStats().AddDrawCall(static_cast<GfxPrimitiveType>(topology), count, vertexCount, instances, first);
}

// Binds up to four streams to consecutive slots, starting at the first buffer of the key. The base
// vertex becomes part of the byte offset: base 100 with a stride of 32 moves the stream by 3200
// bytes. A null buffer is skipped without shifting the slots of the later streams.
void GfxDeviceMetal::BindStreams(const MetalPipelineKey& key, const VertexStreamSource* streams, int32_t streamCount, int32_t baseVertex)
{
    const uint32_t first = key.FirstBuffer();
    for (int32_t s = 0; s < streamCount && s < 4; ++s)
    {
        BufferMetal* buffer = AsMetal(streams[s].buffer);
        if (buffer == nullptr)
            continue;
        buffer->StampFrame();
        const MetalBufferAllocation& storage = buffer->GetAllocation();
        BindBuffer(kShaderVertex, Encoder(), storage.buffer.get(), storage.offset + static_cast<uint64_t>(baseVertex) * streams[s].stride, first + s);
    }
}

// Prepares the state once and then issues one draw per range, so the ranges share pipeline, depth
// and raster state. A null declaration returns at once, while an empty range list returns after
// PrepareDraw has already encoded its state.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                                 int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels)
{
    if (declaration == nullptr)
        return;
    MetalPipelineKey key;
    if (!PrepareDraw(declaration, streams, streamCount, availableChannels, key) || rangeCount <= 0)
        return;
    int32_t previousBaseVertex = -1;
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // The base vertex is part of the stream offsets, so a new one means binding again. Base
        // vertices 0, 0, 50 bind the streams twice.
        if (i == 0 || range.baseVertex != previousBaseVertex)
            BindStreams(key, streams, streamCount, range.baseVertex);
        previousBaseVertex = range.baseVertex;
        if (key.UsesDefaultStream())
            BindBuffer(kShaderVertex, Encoder(), m_NullVertexBuffer.get(), 0, key.FirstBuffer() + kDefaultStreamSlot);
        // An instance count of 0 stands for a plain draw of one instance, not for an empty one.
        const uint32_t instances = range.instanceCount == 0 ? 1 : range.instanceCount;
        const uint32_t type = MetalPrimitive(range.topology);
        uint32_t count = range.vertexCount;
        if (BufferMetal* indices = AsMetal(indexBuffer))
        {
            indices->StampFrame();
            const MetalBufferAllocation& storage = indices->GetAllocation();
            // firstIndexByte is already in bytes and is not scaled. The base vertex passed at the
            // end is 0 because BindStreams has already put it into the stream offsets; adding it
            // here would apply it twice.
            Encoder()->drawIndexedPrimitives(type, range.indexCount, kIndexTypeUInt16, storage.buffer.get(), storage.offset + range.firstIndexByte,
                                             instances, 0, 0);
            count = range.indexCount;
        }
        else
            Encoder()->drawPrimitives(type, range.firstVertex, range.vertexCount, instances);
        CountDraw(range.topology, count, range.vertexCount, instances, i == 0);
    }
}

// CPU route for devices without indirect draws. The three words are used by the caller as count,
// instance count and first vertex or index. Returns false, leaving words untouched, when the
// buffer is not found, has no contents the CPU can reach or ends too early.
bool GfxDeviceMetal::ReadIndirectArguments(ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t (&words)[3])
{
    BufferMetal* buffer = MetalFindComputeBuffer(*m_State, argsBuffer);
    if (buffer == nullptr)
        return false;
    // The GPU work that writes the arguments must have run before the CPU reads them.
    buffer->WaitForWriter();
    const MetalBufferAllocation& storage = buffer->GetAllocation();
    // Compute data starts after the counter.
    const uint64_t at = storage.offset + buffer->GetCounterOffset() + argsOffset;
    // All 12 bytes must lie inside the allocation. With 64 bytes and a counter offset of 16, an
    // argsOffset of 36 ends exactly at 64 and passes, while 40 fails.
    if (storage.contents == nullptr || at + sizeof(words) > uint64_t{storage.offset} + storage.size)
        return false;
    std::memcpy(words, storage.contents + at, sizeof(words));
    return true;
}

// Takes the draw counts from a buffer, either on the GPU or, without indirect support, by reading
// them here and issuing an ordinary draw. That read comes before PrepareDraw, so if it fails the
// encoder is left as it was.
void GfxDeviceMetal::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration,
                                         GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels)
{
    BufferMetal* arguments = MetalFindComputeBuffer(*m_State, argsBuffer);
    if (declaration == nullptr || arguments == nullptr)
        return;
    const bool indirect = GetGraphicsCaps().metal.hasIndirectDraws;
    uint32_t words[3] = {};
    if (!indirect && !ReadIndirectArguments(argsBuffer, argsOffset, words))
        return;
    MetalPipelineKey key;
    if (!PrepareDraw(declaration, streams, streamCount, availableChannels, key))
        return;
    BindStreams(key, streams, streamCount, 0);
    if (key.UsesDefaultStream())
        BindBuffer(kShaderVertex, Encoder(), m_NullVertexBuffer.get(), 0, key.FirstBuffer() + kDefaultStreamSlot);
    const uint32_t type = MetalPrimitive(topology);
    BufferMetal* indices = AsMetal(indexBuffer);
    if (indirect)
    {
        arguments->MarkUsedByCommandBuffer(false);
        // The offset is built as in ReadIndirectArguments, from allocation start, counter and
        // argsOffset, so that both routes read the same words.
        const MetalBufferAllocation& args = arguments->GetAllocation();
        if (indices != nullptr)
            Encoder()->Record("drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:",
                              {double(type), double(kIndexTypeUInt16), 0.0, double(args.offset + arguments->GetCounterOffset() + argsOffset)},
                              {indices->GetAllocation().buffer.get(), args.buffer.get()});
        else
            Encoder()->Record("drawPrimitives:indirectBuffer:indirectBufferOffset:", {double(type), double(args.offset + arguments->GetCounterOffset() + argsOffset)}, {args.buffer.get()});
        return;
    }
    if (indices != nullptr)
    {
        indices->StampFrame();
        const MetalBufferAllocation& storage = indices->GetAllocation();
        // words[2] counts indices, so a start of 6 becomes 12 bytes. It is widened to 64 bits
        // before the multiplication, so a large start cannot wrap.
        Encoder()->drawIndexedPrimitives(type, words[0], kIndexTypeUInt16, storage.buffer.get(), storage.offset + uint64_t{words[2]} * 2, words[1], 0, 0);
    }
    else
        Encoder()->drawPrimitives(type, words[2], words[0], words[1]);
}

// Draws without vertex streams. With no declaration and a channel mask of 0 the default stream is
// not asked for either, so the vertex program has to manage without vertex attributes. An instance
// count below 1 is raised to 1.
void GfxDeviceMetal::DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount)
{
    MetalPipelineKey key;
    if (!PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    const uint32_t instances = instanceCount < 1 ? 1 : static_cast<uint32_t>(instanceCount);
    Encoder()->drawPrimitives(MetalPrimitive(topology), 0, static_cast<uint32_t>(vertexCount), instances);
    CountDraw(topology, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(vertexCount), instances, true);
}

// Works like DrawNullGeometry but walks an index buffer, and draws nothing without one. firstIndex
// counts indices, not bytes: 300 becomes an offset of 600.
void GfxDeviceMetal::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                             uint32_t firstIndex)
{
    BufferMetal* indices = AsMetal(indexBuffer);
    MetalPipelineKey key;
    if (indices == nullptr || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    const uint32_t instances = instanceCount < 1 ? 1 : static_cast<uint32_t>(instanceCount);
    indices->StampFrame();
    const MetalBufferAllocation& storage = indices->GetAllocation();
    Encoder()->drawIndexedPrimitives(MetalPrimitive(topology), static_cast<uint32_t>(indexCount), kIndexTypeUInt16, storage.buffer.get(),
                                     storage.offset + uint64_t{firstIndex} * 2, instances, 0, 0);
    CountDraw(topology, static_cast<uint32_t>(indexCount), static_cast<uint32_t>(indexCount), instances, true);
}

// The arguments buffer is looked up before PrepareDraw, so a missing one neither opens a pass nor
// changes encoder state.
void GfxDeviceMetal::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    BufferMetal* arguments = MetalFindComputeBuffer(*m_State, argsBuffer);
    MetalPipelineKey key;
    if (arguments == nullptr || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    arguments->MarkUsedByCommandBuffer(false);
    const MetalBufferAllocation& args = arguments->GetAllocation();
    Encoder()->Record("drawPrimitives:indirectBuffer:indirectBufferOffset:", {double(MetalPrimitive(topology)), double(args.offset + arguments->GetCounterOffset() + argsOffset)},
                      {args.buffer.get()});
}

// Both buffers are tested ahead of PrepareDraw in the same condition; that order keeps a missing
// buffer from opening a pass for a draw that is then dropped.
void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    BufferMetal* arguments = MetalFindComputeBuffer(*m_State, argsBuffer);
    BufferMetal* indices = AsMetal(indexBuffer);
    MetalPipelineKey key;
    if (arguments == nullptr || indices == nullptr || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    arguments->MarkUsedByCommandBuffer(false);
    const MetalBufferAllocation& args = arguments->GetAllocation();
    Encoder()->Record("drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:",
                      {double(MetalPrimitive(topology)), double(kIndexTypeUInt16), 0.0, double(args.offset + arguments->GetCounterOffset() + argsOffset)},
                      {indices->GetAllocation().buffer.get(), args.buffer.get()});
}
