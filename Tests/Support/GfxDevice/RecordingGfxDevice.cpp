/*
 * Stands in for a graphics device in tests by writing the calls it receives as lines of text that
 * a test can compare. Many calls then go on to the GfxDevice base; others stop at the log or keep
 * just the value their getter returns. Buffers live in CPU memory, and streamed chunks are copied
 * when they are released. Pointers appear as small numbers, and matrices are formatted late, so
 * pending ones must be written in before the log is read or taken. Public switches let a test
 * force failures and choose answers.
 */
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/ComputeKernelResources.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

namespace
{
// Set by Create alone, so a device constructed directly does not replace it. It does not own the
// device; the destructor clears it when it still names the one being destroyed.
RecordingGfxDevice* s_LastCreated = nullptr;

// A buffer in CPU memory: tests read back what was written.
class RecordingGfxBuffer : public GfxBuffer
{
public:
    // The vector starts zeroed, so a buffer made without data reads as zeros. With data, desc.size
    // bytes are read from it, and the caller must supply that many.
    RecordingGfxBuffer(const GfxBufferDesc& desc, const void* data) : GfxBuffer(desc), m_Bytes(static_cast<size_t>(desc.size))
    {
        if (data != nullptr)
            Write(0, data, m_Bytes.size());
    }

    void Write(size_t offset, const void* data, size_t size)
    {
        // The offset is tested first so that the unsigned subtraction cannot wrap. In a buffer of
        // 64 bytes, offset 48 with 16 bytes fits; with 17 bytes the whole write is dropped, not
        // cut short.
        if (offset <= m_Bytes.size() && size <= m_Bytes.size() - offset)
            std::memcpy(m_Bytes.data() + offset, data, size);
    }
    // Offset and size 0 map the whole buffer; a range past its end maps nothing.
    void* Map(size_t offset, size_t size)
    {
        // The same range test as in Write. The pointer leads straight into m_Bytes, so whatever
        // the caller stores is in the buffer at once, and it is good for as long as the buffer
        // lives. An offset equal to the size with size 0 passes and gives an end pointer, which
        // must not be read through.
        if (offset > m_Bytes.size() || size > m_Bytes.size() - offset)
            return nullptr;
        return m_Bytes.data() + offset;
    }

private:
    std::vector<uint8_t> m_Bytes;
};

std::string FormatFloat(double value)
{
    // %g keeps six significant digits: a third prints as 0.333333, a million as 1e+06, and the
    // float 0.1 as 0.1 without the noise of widening it to double. Values that differ only beyond
    // the sixth digit look equal in the log.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
}

// Writes only the fields named below; the rest of caps keeps what it held before. Two presets
// applied one after the other therefore leave the second one's values in these fields and the
// earlier contents elsewhere.
void ApplyGraphicsCapsPreset(GraphicsCapsPreset preset, GraphicsCaps& caps)
{
    const bool metal = preset == GraphicsCapsPreset::Metal;
    // The three coordinate conventions switch together. With Metal, clip depth does not start at
    // minus one, depth is reversed and the texture origin is at the top; with the other choice all
    // three are the opposite, so projection and flip code meets a consistent set.
    caps.usesClipDepthMinusOneToOne = !metal;
    caps.usesReverseZ = metal;
    caps.usesTopUVOrigin = metal;
    caps.maxRenderTextureSize = metal ? 8192 : 4096;
    caps.contextLevel = metal ? 0 : 2;
    caps.hasMemorylessSurfaces = metal;
    caps.hasRGBMLightmaps = !metal;
    // Shadow maps as the back ends report them: ES 3 is a limited context,
    // the Metal device filters soft shadows itself.
    caps.hasRenderToTexture = true;
    caps.hasShadows = true;
    caps.usesLimitedGLES = !metal;
    caps.hasSoftShadowSampling = metal;
    caps.defaultStreamChannels = kDefaultVertexStreamChannels;
    // Every vertex format at every component count.
    for (uint8_t& mask : caps.vertexFormatDimensionMask)
        mask = 15;
}

// Changes the process-wide capabilities, and nothing here puts them back. A test that must not
// influence later ones saves GetGraphicsCaps() first and restores it afterwards.
void ApplyGraphicsCapsPreset(GraphicsCapsPreset preset) { ApplyGraphicsCapsPreset(preset, GetGraphicsCaps()); }

// The streaming buffer of the recording device: the generic buffer in the
// mode and sizes the device's switches give, its frames in the log.
class RecordingGfxDevice::RecordingDynamicVBO : public GenericDynamicVBO
{
public:
    // The mode and the minimum sizes are read from the device's switches here, when the buffer is
    // built, so a test sets them before CreateDynamicVBO runs.
    explicit RecordingDynamicVBO(RecordingGfxDevice& device)
        : GenericDynamicVBO(device, device.dynamicVBOMode, device.dynamicVBOMinimumVertexBytes, device.dynamicVBOMinimumIndexBytes), m_Device(device)
    {
    }
    void BeginFrame(uint32_t frameNumber) override
    {
        // Only the log hears of the new frame. The entries in m_Chunks stay, so chunk indices can
        // repeat there, which is why FindChunk searches from the end.
        m_Device.Record("DynamicVBO.BeginFrame", frameNumber);
        GenericDynamicVBO::BeginFrame(frameNumber);
    }
    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology, DynamicVBOChunkHandle& handle) override
    {
        // The base goes first because it fills the handle, and the entry below is filed under
        // handle.chunkIndex. Later calls find the entry through that index.
        const bool obtained = GenericDynamicVBO::GetChunk(stride, vertexCount, indexCount, topology, handle);
        RecordedChunk chunk;
        chunk.chunkIndex = handle.chunkIndex;
        chunk.stride = stride;
        chunk.requestedVertices = vertexCount;
        chunk.requestedIndices = indexCount;
        chunk.topology = topology;
        // A refused request is recorded as well, with obtained false, so a test can see what was
        // asked for and not given.
        chunk.obtained = obtained;
        m_Device.m_Chunks.push_back(chunk);
        return obtained;
    }
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
    {
        // The contents as the caller wrote them, before quads become triangles.
        if (RecordedChunk* chunk = m_Device.FindChunk(handle.chunkIndex); chunk != nullptr && IsHandleValid(handle))
        {
            // These are the counts the caller passed, unclamped; the copies below are cut to what
            // was requested, so comparing the two shows a caller that released more than it had
            // asked for.
            chunk->released = true;
            chunk->releasedVertices = vertexCount;
            chunk->releasedIndices = indexCount;
            // Clamped to the request so that the copy stays inside the chunk. With 4 vertices
            // requested at a stride of 24 and 6 released, 4 * 24 = 96 bytes are kept.
            const uint32_t vertexBytes = std::min(vertexCount, chunk->requestedVertices) * chunk->stride;
            const uint8_t* vertices = static_cast<const uint8_t*>(handle.vertexPointer);
            // A null pointer turns this into an assignment of an empty range, so a chunk without
            // vertex memory gets an empty copy; the indices below are handled the same way.
            chunk->vertices.assign(vertices, vertices != nullptr ? vertices + vertexBytes : vertices);
            const uint16_t* indices = static_cast<const uint16_t*>(handle.indexPointer);
            const uint32_t indexCountKept = std::min(indexCount, chunk->requestedIndices);
            chunk->indices.assign(indices, indices != nullptr ? indices + indexCountKept : indices);
        }
        // Has to come after the copying: the handle was checked and its memory read while the
        // chunk was still open, and this call ends that.
        GenericDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
    }
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                   const DynamicVBODrawRange* ranges, int32_t rangeCount) override
    {
        GenericDynamicVBO::DrawChunk(handle, requiredChannels, availableChannels, declaration, ranges, rangeCount);
        if (RecordedChunk* chunk = m_Device.FindChunk(handle.chunkIndex); chunk != nullptr && IsHandleValid(handle))
        {
            // Adds one entry for each recorded draw, so draws.size() counts the calls. Null ranges
            // leave the entry empty, and a negative rangeCount is taken as zero.
            chunk->draws.emplace_back();
            if (ranges != nullptr)
                chunk->draws.back().assign(ranges, ranges + std::max(rangeCount, 0));
        }
    }

private:
    RecordingGfxDevice& m_Device;
};

// Gives null when no request had that index. The callers then skip the recording but still run the
// base operation, so streaming behaves the same with or without an entry.
RecordingGfxDevice::RecordedChunk* RecordingGfxDevice::FindChunk(int32_t chunkIndex)
{
    // The newest request of that index: indices start again every frame.
    for (auto chunk = m_Chunks.rbegin(); chunk != m_Chunks.rend(); ++chunk)
    {
        if (chunk->chunkIndex == chunkIndex)
            return &*chunk;
    }
    return nullptr;
}

// A declaration of the recording device: only its channels.
class RecordingGfxDevice::RecordingVertexDeclaration : public VertexDeclaration
{
public:
    using VertexDeclaration::VertexDeclaration;
};

// Starts with a colour and a depth surface that are both the back buffer and the active targets,
// so target queries have an answer before the first SetRenderTargets.
RecordingGfxDevice::RecordingGfxDevice(GfxDeviceRenderer renderer) : GfxThreadableDevice(kMemGfxDevice), m_ActiveTargets()
{
    SetRenderer(renderer);
    // A virtual call made in a constructor reaches this class's own override, so these allocations
    // already write log lines and may hand out pointer numbers. Both are wiped at the end.
    RenderSurfaceBase* color = AllocRenderSurface(true);
    RenderSurfaceBase* depth = AllocRenderSurface(false);
    SetBackBufferSurfaces(color, depth);
    m_ActiveTargets.color[0] = color;
    m_ActiveTargets.depth = depth;
    m_ActiveTargets.colorCount = 1;
    m_ActiveTargets.cubemapFace = -1;
    // Drops what the set-up wrote. A test starts with an empty log, and the first pointer it
    // causes to be described becomes #1.
    m_Log.clear();
    m_PointerIds.clear();
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // Run here and not left to the base destructor: virtual calls they make still reach this class
    // now, which they no longer would once this destructor has finished.
    ReleaseDeviceObjects();
    ReleaseDynamicVBO();
    // The map holds plain pointers made with new in GetVertexDeclaration. The device owns them, so
    // a declaration must not be used after its device is gone.
    for (auto& entry : m_VertexDeclarations)
        delete entry.second;
    // Frees the surfaces that are the back buffer now, found through the getters. These calls are
    // still recorded, but the log goes away with the device.
    DeallocRenderSurface(GetBackBufferColorSurface().object);
    DeallocRenderSurface(GetBackBufferDepthSurface().object);
    // The comparison protects a newer device: destroying an older one while a second exists leaves
    // the pointer on the second.
    if (s_LastCreated == this)
        s_LastCreated = nullptr;
}

std::vector<std::string> RecordingGfxDevice::TakeLog()
{
    // Must come before the swap, because a pending matrix is filed under its line's position in
    // m_Log, and that position means nothing once the lines have moved out.
    WritePendingMatrices();
    std::vector<std::string> log;
    // Swapping hands over the lines and leaves m_Log empty. The pointer numbers are kept, so an
    // object shown as #3 in one taken log is still #3 in the next.
    log.swap(m_Log);
    return log;
}

// Reads without emptying, unlike TakeLog, so the same lines can be asked for again. The result
// keeps the order in which the calls were made, not the order of the names.
std::vector<std::string> RecordingGfxDevice::LogOf(std::initializer_list<const char*> names) const
{
    WritePendingMatrices();
    std::vector<std::string> lines;
    for (const std::string& line : m_Log)
    {
        // The name is the text before the first bracket and has to match whole: asking for Clear
        // finds a line beginning "Clear(" but not one beginning "ClearRandomWriteTargets(".
        const std::string name = line.substr(0, line.find('('));
        for (const char* wanted : names)
        {
            if (name == wanted)
            {
                lines.push_back(line);
                // Stops at the first match, so a name given twice does not add its line twice.
                break;
            }
        }
    }
    return lines;
}

// Has the shape of a device factory: the second argument is ignored, and the new device is
// remembered so that a test can reach it through GetLastCreated after other code asked for it.
GfxDevice* RecordingGfxDevice::Create(GfxDeviceRenderer renderer, uint32_t)
{
    // Allocated with KESTU_NEW under kMemGfxDevice, so it has to be freed with the matching
    // KESTU_DELETE and not with a plain delete.
    s_LastCreated = KESTU_NEW(RecordingGfxDevice, kMemGfxDevice)(renderer);
    return s_LastCreated;
}

// Null before the first Create and again after the most recently created device has been
// destroyed, even if an older one is still alive.
RecordingGfxDevice* RecordingGfxDevice::GetLastCreated() { return s_LastCreated; }

std::string RecordingGfxDevice::Describe(float value) const { return FormatFloat(value); }
std::string RecordingGfxDevice::Describe(double value) const { return FormatFloat(value); }
// The quotes keep a null pointer and a string apart: a null name prints as null, while the text
// null prints inside quotation marks, and an empty string as two quotation marks.
std::string RecordingGfxDevice::Describe(const char* text) const { return text != nullptr ? "\"" + std::string(text) + "\"" : "null"; }

// Prints the sixteen values in the order of the matrix's own index, separated by blanks. Expected
// texts in tests depend on this order and spacing.
std::string RecordingGfxDevice::Describe(const Matrix4x4f& matrix) const
{
    std::string text = "[";
    for (int i = 0; i < 16; ++i)
        text += (i == 0 ? "" : " ") + FormatFloat(matrix[i]);
    return text + "]";
}

std::string RecordingGfxDevice::Describe(const ColorRGBAf& color) const
{
    return "(" + FormatFloat(color.r) + " " + FormatFloat(color.g) + " " + FormatFloat(color.b) + " " + FormatFloat(color.a) + ")";
}

// Origin first, then size: a viewport of 64 by 64 at the origin becomes (0 0 64 64).
std::string RecordingGfxDevice::Describe(const RectInt& rect) const
{
    return "(" + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.width) + " " + std::to_string(rect.height) + ")";
}

// The fields have no labels, so their order is the format: dimension, filter, three wraps, aniso
// level, mip bias, mips, colour space, shadow mode. Adding or moving one changes the expected
// texts that contain sampling parameters.
std::string RecordingGfxDevice::Describe(const GfxTextureSamplingParams& params) const
{
    return "{" + std::to_string(params.dimension) + " " + std::to_string(params.filter) + " " + std::to_string(params.wrapU) + " " +
           std::to_string(params.wrapV) + " " + std::to_string(params.wrapW) + " " + std::to_string(params.anisoLevel) + " " +
           Describe(params.mipBias) + " " + Describe(params.hasMips) + " " + std::to_string(params.colorSpace) + " " +
           std::to_string(params.shadowSamplingMode) + "}";
}

std::string RecordingGfxDevice::Describe(const RenderTargetSetup& setup) const
{
    std::string text = "{colors";
    // The second condition keeps the loop inside the array when colorCount is larger than the
    // device limit. One colour and a depth surface give, for example, {colors #1 depth #2 mip 0
    // face -1 slice 0}.
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        text += " " + DescribePointer(setup.color[i]);
    text += " depth " + DescribePointer(setup.depth) + " mip " + std::to_string(setup.mipLevel) + " face " + std::to_string(setup.cubemapFace) +
            " slice " + std::to_string(setup.depthSlice) + "}";
    return text;
}

namespace
{
// One hook for the whole process, shared by all recording devices, and it stays installed until it
// is replaced.
RecordingGfxDevice::SheetDescriber s_SheetDescriber = nullptr;
}

// Passing null takes the hook out again, after which sheets print as empty braces.
void RecordingGfxDevice::SetSheetDescriber(SheetDescriber describer) { s_SheetDescriber = describer; }

// Without a describer two different property sheets look the same in the log, so a test that
// compares shader properties has to install one first.
std::string RecordingGfxDevice::Describe(const ShaderPropertySheet& sheet) const { return s_SheetDescriber != nullptr ? s_SheetDescriber(sheet) : "{}"; }

// Only size, target and usage are printed; descriptions that differ in anything else give the same
// text.
std::string RecordingGfxDevice::Describe(const GfxBufferDesc& desc) const
{
    return "{size " + std::to_string(desc.size) + " target " + std::to_string(desc.target) + " usage " + std::to_string(desc.usage) + "}";
}

std::string RecordingGfxDevice::Describe(const VertexChannelsInfo& channels) const
{
    // Present channels only: "channel:stream/offset/format x dimension".
    std::string text = "{";
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = channels[channel];
        // A dimension of 0 marks a channel the layout does not have.
        if (info.dimension == 0)
            continue;
        // The text holds just the opening brace until the first channel is added, so a length
        // above 1 means a separator is needed.
        if (text.size() > 1)
            text += " ";
        // Channel 0 in stream 0 at offset 12 with format 0 and three components prints as
        // 0:0/12/0x3; the x belongs to the dimension and is no hexadecimal prefix.
        text += std::to_string(channel) + ":" + std::to_string(info.stream) + "/" + std::to_string(info.offset) + "/" + std::to_string(info.format) +
                "x" + std::to_string(info.dimension);
    }
    return text + "}";
}

// Each stream is its buffer's number and its stride, such as #3/24. Null streams or a count of
// zero give empty brackets.
std::string RecordingGfxDevice::DescribeStreams(const VertexStreamSource* streams, int32_t count) const
{
    std::string text = "[";
    for (int32_t i = 0; streams != nullptr && i < count; ++i)
        text += (i == 0 ? "" : " ") + DescribePointer(streams[i].buffer) + "/" + std::to_string(streams[i].stride);
    return text + "]";
}

std::string RecordingGfxDevice::DescribeRanges(const DrawBuffersRange* ranges, int32_t count) const
{
    // topology, first index byte, index count, base vertex, first vertex, vertex count.
    std::string text = "[";
    // The null test is part of the loop condition, so a null array prints as empty brackets
    // whatever the count says.
    for (int32_t i = 0; ranges != nullptr && i < count; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        text += std::string(i == 0 ? "" : " ") + "{" + std::to_string(r.topology) + " " + std::to_string(r.firstIndexByte) + " " +
                std::to_string(r.indexCount) + " " + std::to_string(r.baseVertex) + " " + std::to_string(r.firstVertex) + " " +
                std::to_string(r.vertexCount) + "}";
    }
    return text + "]";
}

// Front and back faces are written in the same order: function, pass, fail, depth fail. That makes
// a difference between the two sides easy to spot in a failed comparison.
std::string RecordingGfxDevice::Describe(const GfxStencilState& s) const
{
    const auto n = [](uint8_t v) { return std::to_string(static_cast<int>(v)); };
    return "{stencil " + n(s.stencilEnable) + " read " + n(s.readMask) + " write " + n(s.writeMask) + " front " + n(s.stencilFuncFront) + " " +
           n(s.stencilPassOpFront) + " " + n(s.stencilFailOpFront) + " " + n(s.stencilZFailOpFront) + " back " + n(s.stencilFuncBack) + " " +
           n(s.stencilPassOpBack) + " " + n(s.stencilFailOpBack) + " " + n(s.stencilZFailOpBack) + "}";
}

// The casts to int make the two fields print as numbers whatever small integer or enumeration type
// they have.
std::string RecordingGfxDevice::Describe(const GfxDepthState& state) const
{
    return "{depth write " + std::to_string(static_cast<int>(state.depthWrite)) + " func " + std::to_string(static_cast<int>(state.depthFunc)) + "}";
}

// The slope-scaled bias is a float and goes through FormatFloat, so it is printed with six
// significant digits; the other two are printed as integers.
std::string RecordingGfxDevice::Describe(const GfxRasterState& state) const
{
    return "{cull " + std::to_string(state.cullMode) + " bias " + std::to_string(state.depthBias) + " " + Describe(state.slopeScaledDepthBias) + "}";
}

// Real addresses change from run to run, so pointers are numbered in the order they first appear,
// which makes logs comparable. The key is the address alone: any two descriptions of one address
// give the same number, whatever type the pointer had.
std::string RecordingGfxDevice::DescribePointer(const volatile void* pointer) const
{
    if (pointer == nullptr)
        return "null";
    // try_emplace leaves an existing entry untouched, so a known pointer keeps its number. For
    // three descriptions of A, B and A again the results are #1, #2 and #1.
    const auto found = m_PointerIds.try_emplace(pointer, static_cast<int>(m_PointerIds.size()) + 1).first;
    return "#" + std::to_string(found->second);
}

// Without a sink the sixteen numbers are not formatted yet; the place where they belong is noted.
// The line is not in the log at this point, but m_Log.size() is the index Emit will give it,
// provided no other line is added in between. For a line that so far reads "SetWorldMatrix(" the
// position is 15.
void RecordingGfxDevice::AppendArgument(std::string& line, const Matrix4x4f& matrix) const
{
    // A sink sees each line as it is made.
    if (m_Sink)
        line += Describe(matrix);
    else
        m_PendingMatrices.push_back({m_Log.size(), line.size(), matrix});
}

// Completes the lines that still lack their matrices. Whatever reads m_Log has to call this first,
// as TakeLog and LogOf do, or the lines show nothing between the separators.
void RecordingGfxDevice::WritePendingMatrices() const
{
    // Backwards, so that a line's later matrices go in before its earlier
    // ones move them.
    for (auto pending = m_PendingMatrices.rbegin(); pending != m_PendingMatrices.rend(); ++pending)
        m_Log[pending->line].insert(pending->position, Describe(pending->matrix));
    // Without this the next read would insert the same matrices into the same lines a second time.
    m_PendingMatrices.clear();
}

void RecordingGfxDevice::Emit(std::string line) const
{
    // The sink gets the finished line before it is moved into the log, so a sink does not take the
    // place of the log; both receive the line.
    if (m_Sink)
        m_Sink(line);
    // Works in a const method because recording is not counted as a change of the device. The
    // const queries below depend on that to leave their own lines.
    m_Log.push_back(std::move(line));
}

// ---- lifetime, state invalidation and plug-in brackets ---------------------

void RecordingGfxDevice::InvalidateState()
{
    // Recording comes before the base call, here and in the other forwarding methods. Recorded
    // calls that the base makes in turn then follow their cause in the log, and arguments are
    // described before the base can change them.
    Record("InvalidateState");
    GfxDevice::InvalidateState();
}

void RecordingGfxDevice::BeginPluginEvent()
{
    Record("BeginPluginEvent");
    GfxDevice::BeginPluginEvent();
}

void RecordingGfxDevice::EndPluginEvent()
{
    // The bracket closes in the log before the base does its own work, so lines the base causes
    // here come after EndPluginEvent, not inside the bracket.
    Record("EndPluginEvent");
    GfxDevice::EndPluginEvent();
}

// ---- context and frame pacing ----------------------------------------------

int32_t RecordingGfxDevice::GetContextLevel() const
{
    // Queries leave lines too, so a full log comparison also pins down what the tested code asks.
    // Use LogOf when only certain calls matter.
    Record("GetContextLevel");
    return GfxDevice::GetContextLevel();
}

void RecordingGfxDevice::SetActiveTier(GraphicsTier tier)
{
    Record("SetActiveTier", tier);
    GfxDevice::SetActiveTier(tier);
}

void RecordingGfxDevice::SetMaxBufferedFrames(int32_t count)
{
    // The count is logged as the caller gave it; if the base limits it, the log does not show
    // that.
    Record("SetMaxBufferedFrames", count);
    GfxDevice::SetMaxBufferedFrames(count);
}

// ---- clear, projection flip and render jobs --------------------------------

void RecordingGfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Ends at the log: no surface contents exist that could be cleared, so the arguments are all a
    // test can check.
    Record("Clear", clearFlags, color, depth, stencil);
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool invert)
{
    Record("SetInvertProjectionMatrix", invert);
    GfxDevice::SetInvertProjectionMatrix(invert);
}

void RecordingGfxDevice::BlendBarrier()
{
    Record("BlendBarrier");
    GfxDevice::BlendBarrier();
}

int32_t RecordingGfxDevice::GetRenderJobCount() const
{
    // The answer comes from the base and is not in the log, which shows only that the question was
    // asked.
    Record("GetRenderJobCount");
    return GfxDevice::GetRenderJobCount();
}

int32_t RecordingGfxDevice::GetMinRenderJobBatchSize() const
{
    Record("GetMinRenderJobBatchSize");
    return GfxDevice::GetMinRenderJobBatchSize();
}

// ---- render states ---------------------------------------------------------

DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    Record("CreateBlendState", state);
    // The address of the stored element is returned, so the container must leave earlier elements
    // in place when it grows. A vector would move them and leave states already handed out
    // dangling.
    m_BlendStates.push_back(DeviceBlendState{state});
    return &m_BlendStates.back();
}

DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    Record("CreateDepthState", state);
    // The same rule on stable addresses holds for the depth, stencil and raster lists.
    m_DepthStates.push_back(DeviceDepthState{state});
    return &m_DepthStates.back();
}

DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    Record("CreateStencilState", state);
    m_StencilStates.push_back(DeviceStencilState{state});
    return &m_StencilStates.back();
}

DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    Record("CreateRasterState", state);
    // Equal descriptions are not merged: asking twice gives two states at two addresses, unlike
    // GetVertexDeclaration, which shares.
    m_RasterStates.push_back(DeviceRasterState{state});
    return &m_RasterStates.back();
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    // Nothing remembers the current state, so setting the same one twice gives two lines. That
    // lets a test see whether the calling code filters out repeated states.
    Record("SetBlendState", state);
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    Record("SetRasterState", state);
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Record("SetDepthState", state);
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    // The reference value is recorded with the state, so a change of the reference alone still
    // shows up as a different line.
    Record("SetStencilState", state, stencilRef);
}

// Stops at the log, while SetStencilRefBits below also runs the base version.
void RecordingGfxDevice::SetStencilRefOnly(int32_t stencilRef) { Record("SetStencilRefOnly", stencilRef); }

void RecordingGfxDevice::SetStencilRefBits(int32_t bits)
{
    Record("SetStencilRefBits", bits);
    GfxDevice::SetStencilRefBits(bits);
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Record("SetSRGBWrite", enable);
    // Held in this class and not passed to the base, so GetSRGBWrite reads back exactly what was
    // set last.
    m_SRGBWrite = enable;
}

bool RecordingGfxDevice::GetSRGBWrite()
{
    Record("GetSRGBWrite");
    // Reading the flag adds a line of its own, so a check made by the test itself through this
    // getter also appears in the log.
    return m_SRGBWrite;
}

void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    Record("SetUserBackfaceMode", enable);
    m_UserBackfaceMode = enable;
}

void RecordingGfxDevice::SetForceCullMode(CullMode mode)
{
    Record("SetForceCullMode", mode);
    // Only kept. A raster state handed to SetRasterState is recorded as it came, whatever mode is
    // forced here.
    m_ForceCullMode = mode;
}

void RecordingGfxDevice::SetWireframe(bool wireframe)
{
    Record("SetWireframe", wireframe);
    m_Wireframe = wireframe;
}

bool RecordingGfxDevice::GetWireframe() const
{
    Record("GetWireframe");
    // Gives back the value from SetWireframe without asking the base, in the same way as the sRGB
    // flag.
    return m_Wireframe;
}

// ---- transforms ------------------------------------------------------------

void RecordingGfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    // The matrix argument normally leaves a gap in the line, filled in when the log is read; the
    // transform type after it is written at once.
    Record("SetWorldMatrixAndType", matrix, transformType);
    GfxDevice::SetWorldMatrixAndType(matrix, transformType);
}

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    Record("SetWorldMatrix", matrix);
    // The base keeps the transforms, and the matrix getters below return what it holds. Dropping a
    // forward like this one would leave the log right but the getters out of date.
    GfxDevice::SetWorldMatrix(matrix);
}

void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    Record("SetViewMatrix", matrix);
    GfxDevice::SetViewMatrix(matrix);
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Record("SetProjectionMatrix", matrix);
    // The matrix goes to the base unchanged. Any adaptation to the device's clip space is left to
    // the base, and the log shows the matrix as the caller gave it.
    GfxDevice::SetProjectionMatrix(matrix);
}

void RecordingGfxDevice::UpdateViewProjectionMatrix()
{
    Record("UpdateViewProjectionMatrix");
    GfxDevice::UpdateViewProjectionMatrix();
}

const Matrix4x4f& RecordingGfxDevice::GetWorldViewMatrix()
{
    Record("GetWorldViewMatrix");
    // The reference is passed through from the base, not to a copy made here, so a caller that
    // needs the value across later transform calls should copy it.
    return GfxDevice::GetWorldViewMatrix();
}

const Matrix4x4f& RecordingGfxDevice::GetWorldMatrix() const
{
    Record("GetWorldMatrix");
    return GfxDevice::GetWorldMatrix();
}

const Matrix4x4f& RecordingGfxDevice::GetViewMatrix() const
{
    Record("GetViewMatrix");
    return GfxDevice::GetViewMatrix();
}

const Matrix4x4f& RecordingGfxDevice::GetProjectionMatrix() const
{
    Record("GetProjectionMatrix");
    return GfxDevice::GetProjectionMatrix();
}

const Matrix4x4f& RecordingGfxDevice::GetDeviceProjectionMatrix() const
{
    Record("GetDeviceProjectionMatrix");
    return GfxDevice::GetDeviceProjectionMatrix();
}

void RecordingGfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesClipDepthMinusOneToOne, bool invertY) const
{
    // The matrix is both input and output, so the recording has to come first: after the base call
    // the values passed in could be gone. The line shows the input, and the result is seen only by
    // the caller.
    Record("CalculateDeviceProjectionMatrix", matrix, usesClipDepthMinusOneToOne, invertY);
    GfxDevice::CalculateDeviceProjectionMatrix(matrix, usesClipDepthMinusOneToOne, invertY);
}

void RecordingGfxDevice::SetInvertWindingFromTransform(bool invert)
{
    Record("SetInvertWindingFromTransform", invert);
    // Kept in this class without a base call; the draws below are recorded without mentioning it.
    m_InvertWinding = invert;
}

// ---- viewport and scissor --------------------------------------------------

void RecordingGfxDevice::SetViewport(const RectInt& rect)
{
    Record("SetViewport", rect);
    // The rectangle is kept as given, with no limit to the size of the target, so a test sees even
    // an odd viewport unchanged.
    m_Viewport = rect;
}

RectInt RecordingGfxDevice::GetViewport() const
{
    Record("GetViewport");
    return m_Viewport;
}

void RecordingGfxDevice::SetScissorRect(const RectInt& rect)
{
    Record("SetScissorRect", rect);
    m_Scissor = rect;
    // Setting a rectangle also switches the scissor on; there is no separate enabling call to wait
    // for.
    m_ScissorEnabled = true;
}

void RecordingGfxDevice::DisableScissor()
{
    Record("DisableScissor");
    // The rectangle stays, so GetScissorRect still returns the last one while the scissor is off.
    // Code that needs to know whether it applies must ask IsScissorEnabled.
    m_ScissorEnabled = false;
}

bool RecordingGfxDevice::IsScissorEnabled() const
{
    Record("IsScissorEnabled");
    return m_ScissorEnabled;
}

RectInt RecordingGfxDevice::GetScissorRect() const
{
    Record("GetScissorRect");
    return m_Scissor;
}

// ---- textures of programs, shader constants and programs -------------------

void RecordingGfxDevice::SetTextures(ShaderType stage, int32_t count, const GfxTextureParam* textures)
{
    // Nothing is bound or kept, so the line is the only trace of the textures.
    Record("SetTextures", stage, count, textures);
}

void RecordingGfxDevice::SetStageResourceArray(ShaderType stage, int32_t count, const void* const* resources)
{
    Record("SetStageResourceArray", stage, count, resources);
    // Unlike SetTextures, this one continues in the base after it has been recorded.
    GfxDevice::SetStageResourceArray(stage, count, resources);
}

void RecordingGfxDevice::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    Record("SetTextureParams", texture, params);
}

void RecordingGfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    // The text of the sheet comes from the installed sheet describer. Without one the line shows
    // that properties were set, but not which.
    Record("SetShaderPropertiesCopied", properties);
}

void RecordingGfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    Record("SetShaderPropertiesShared", properties);
    GfxDevice::SetShaderPropertiesShared(properties);
}

GpuProgram* RecordingGfxDevice::CreateGpuProgram(int32_t programType, const void* source, size_t sourceSize, CreateGpuProgramOutput& output)
{
    // The output argument is described before the base fills it, so the line shows it as the
    // caller passed it and says nothing about the result.
    Record("CreateGpuProgram", programType, source, sourceSize, output);
    return GfxDevice::CreateGpuProgram(programType, source, sourceSize, output);
}

void RecordingGfxDevice::SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties, const ShaderPropertySheet* contextProperties)
{
    // No program is made current. Which stages count as active is decided by activeShaderStages,
    // not by this call.
    Record("SetShadersMainThread", subPrograms, properties, contextProperties);
}

bool RecordingGfxDevice::IsShaderActive(ShaderType stage) const
{
    Record("IsShaderActive", stage);
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. The switch has one bit for each stage: with the value 5, stages 0 and 2 are
    // active and stage 1 is not.
    return stage >= 0 && stage < 32 && (activeShaderStages & (1u << stage)) != 0;
}

void RecordingGfxDevice::DestroySubProgram(SubProgram* subProgram)
{
    // The sub-program is only named in the log; it is not freed or changed here.
    Record("DestroySubProgram", subProgram);
}

void RecordingGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    Record("DestroyGpuProgram", program);
    // The program is recorded while it still exists, and the base does the actual destruction.
    GfxDevice::DestroyGpuProgram(program);
}

void RecordingGfxDevice::UpdateConstantBuffer(int32_t bufferID, size_t size, const void* data)
{
    Record("UpdateConstantBuffer", bufferID, size, data);
    GfxDevice::UpdateConstantBuffer(bufferID, size, data);
}

// ---- buffers and draws -----------------------------------------------------

GfxBuffer* RecordingGfxDevice::CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t mode)
{
    Record("CreateBuffer", desc, data, mode);
    // Reads desc.size bytes from data when data is given. The mode is recorded but makes no
    // difference to how the memory is held.
    RecordingGfxBuffer* made = new RecordingGfxBuffer(desc, data);
    // Registers the buffer with the device; DeleteBuffer has to undo this before it frees the
    // memory.
    LinkBuffer(made);
    return made;
}

void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t mode)
{
    Record("UpdateBuffer", buffer, data, mode);
    // Replaces the whole contents, so data must hold as many bytes as the buffer has. The cast is
    // right only for buffers made by this class's CreateBuffer. Null for either argument is
    // recorded and otherwise ignored.
    if (buffer != nullptr && data != nullptr)
        static_cast<RecordingGfxBuffer*>(buffer)->Write(0, data, static_cast<size_t>(buffer->GetBufferSize()));
}

void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    Record("BeginBufferWrite", buffer, offset, size);
    // The switch makes mapping fail for any buffer, so a test can drive the caller's path for a
    // null pointer. The attempt is still in the log.
    if (failBufferWrites)
        return nullptr;
    // Null also comes back for a null buffer and for a range that does not fit, so callers have to
    // test the pointer even with the switch off.
    return buffer != nullptr ? static_cast<RecordingGfxBuffer*>(buffer)->Map(offset, size) : nullptr;
}

void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    // The caller wrote straight into the buffer's memory through BeginBufferWrite, so there is
    // nothing left to copy. The byte count is recorded and not checked.
    Record("EndBufferWrite", buffer, bytesWritten);
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Record("DeleteBuffer", buffer);
    if (buffer == nullptr)
        return;
    // Taken out of the device's list before the delete, so the list does not keep a freed buffer.
    // The delete goes through the base type and relies on a virtual destructor to free the derived
    // buffer's bytes.
    UnlinkBuffer(buffer);
    delete buffer;
}

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    Record("GetVertexDeclaration", channels);
    // The key is the raw bytes of the layout. The length is given explicitly because a layout
    // contains zero bytes, at which a plain C string would end. Any byte that differs makes
    // another key.
    const std::string key(reinterpret_cast<const char*>(&channels), sizeof(channels));
    // A reference to the map's own slot, which starts as null for a new key. Filling it below
    // stores the declaration, so equal layouts get the same pointer and therefore the same number
    // in the log.
    RecordingVertexDeclaration*& declaration = m_VertexDeclarations[key];
    if (declaration == nullptr)
        declaration = new RecordingVertexDeclaration(channels);
    return declaration;
}

void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels)
{
    // Put together by hand because streams and ranges are arrays whose counts are separate
    // arguments. The helpers join each array with its count, so the line shows the elements and
    // has no count of its own.
    Emit("DrawBuffers(" + Describe(indexBuffer) + ", " + DescribeStreams(streams, streamCount) + ", " + DescribeRanges(ranges, rangeCount) + ", " +
         Describe(declaration) + ", " + std::to_string(availableChannels) + ")");
    GfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, availableChannels);
}

void RecordingGfxDevice::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration, GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels)
{
    // The vertex and index counts are read from the argument buffer, so they are not in the line;
    // the buffer and the offset stand for them.
    Record("DrawBuffersIndirect", indexBuffer, streams, streamCount, declaration, topology, argsBuffer, argsOffset, availableChannels);
    GfxDevice::DrawBuffersIndirect(indexBuffer, streams, streamCount, declaration, topology, argsBuffer, argsOffset, availableChannels);
}

// ---- geometry jobs and dynamic batching ------------------------------------

void RecordingGfxDevice::AddGeometryJobs(GeometryJobFunc jobFunction, const GeometryJobBufferItem* items, uint32_t count)
{
    Record("AddGeometryJobs", jobFunction, items, count);
    // The base runs or schedules the jobs. The line shows that they were handed over, not that
    // they have finished.
    GfxDevice::AddGeometryJobs(jobFunction, items, count);
}

void RecordingGfxDevice::ScheduleGeometryJobs(GeometryJobFinishFunc finishFunction, GeometryJobForEachFunc jobFunction, GeometryJobFunc releaseFunction, GeometryJobChunkItem* const* items, uint32_t count, GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk)
{
    // The chunk handle is a reference that the call can fill in. It is recorded before that, so
    // the line holds the handle as the caller passed it.
    Record("ScheduleGeometryJobs", finishFunction, jobFunction, releaseFunction, items, count, topology, chunk);
    GfxDevice::ScheduleGeometryJobs(finishFunction, jobFunction, releaseFunction, items, count, topology, chunk);
}

void RecordingGfxDevice::EndGeometryJob(uint32_t handle)
{
    Record("EndGeometryJob", handle);
    GfxDevice::EndGeometryJob(handle);
}

void RecordingGfxDevice::EndAllGeometryJobs()
{
    Record("EndAllGeometryJobs");
    // Recorded as a single line however many jobs are open.
    GfxDevice::EndAllGeometryJobs();
}

void RecordingGfxDevice::WaitGeometryJobFences()
{
    Record("WaitGeometryJobFences");
    GfxDevice::WaitGeometryJobFences();
}

void RecordingGfxDevice::BeginDynamicBatching(uint32_t channelMask, uint32_t availableChannels, uint32_t stride, VertexDeclaration* declaration, uint64_t maxVertices, uint64_t maxIndices, GfxPrimitiveType topology)
{
    Record("BeginDynamicBatching", channelMask, availableChannels, stride, declaration, maxVertices, maxIndices, topology);
    // The batch itself is built by the base. The limits in the line are what the caller reserved,
    // which a test can set against the counts of the DynamicBatchMesh lines that follow.
    GfxDevice::BeginDynamicBatching(channelMask, availableChannels, stride, declaration, maxVertices, maxIndices, topology);
}

void RecordingGfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t vertexFlags)
{
    // The matrix is the first argument, so its gap lies directly after the opening bracket, at
    // position 17, and the remaining arguments are written behind it at once.
    Record("DynamicBatchMesh", matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags, vertexFlags);
    GfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags, vertexFlags);
}

void RecordingGfxDevice::EndDynamicBatching(uint32_t transformType)
{
    Record("EndDynamicBatching", transformType);
    // The closing call of the batch; whatever drawing the base does in it is recorded after this
    // line.
    GfxDevice::EndDynamicBatching(transformType);
}

// ---- passes, shared data and GPU skinning ----------------------------------

void RecordingGfxDevice::NotifySetPass()
{
    Record("NotifySetPass");
    GfxDevice::NotifySetPass();
}

void RecordingGfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    // Recorded before the base call because the data may be freed by it; the same order matters
    // for the two release methods below.
    Record("ReleaseSharedMeshData", data);
    GfxDevice::ReleaseSharedMeshData(data);
}

void RecordingGfxDevice::ReleaseSharedArrayData(SharedArrayData* data)
{
    Record("ReleaseSharedArrayData", data);
    GfxDevice::ReleaseSharedArrayData(data);
}

void RecordingGfxDevice::ReleaseThreadSharedObject(ThreadSharedObjectBase* object)
{
    Record("ReleaseThreadSharedObject", object);
    GfxDevice::ReleaseThreadSharedObject(object);
}

GPUSkinPoseBuffer* RecordingGfxDevice::CreateGPUSkinPoseBuffer()
{
    Record("CreateGPUSkinPoseBuffer");
    // The new object is not part of the line. It gets a number in the log once a later call
    // mentions it.
    return GfxDevice::CreateGPUSkinPoseBuffer();
}

void RecordingGfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    Record("DeleteGPUSkinPoseBuffer", poseBuffer);
    GfxDevice::DeleteGPUSkinPoseBuffer(poseBuffer);
}

void RecordingGfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses)
{
    Record("UpdateSkinPoseBuffer", poseBuffer, poses);
    GfxDevice::UpdateSkinPoseBuffer(poseBuffer, poses);
}

void RecordingGfxDevice::SkinOnGPU(const SkinMeshInfo& skin, GfxBuffer* sourceBuffer, GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destBuffer, uint32_t vertexCount, uint32_t bonesPerVertex, uint32_t channelMask, bool lastThisFrame)
{
    // Source, poses and destination are listed in the order of the parameters, so a test can tell
    // a swapped source and destination apart by their numbers.
    Record("SkinOnGPU", skin, sourceBuffer, poseBuffer, destBuffer, vertexCount, bonesPerVertex, channelMask, lastThisFrame);
    GfxDevice::SkinOnGPU(skin, sourceBuffer, poseBuffer, destBuffer, vertexCount, bonesPerVertex, channelMask, lastThisFrame);
}

// ---- render surfaces and targets -------------------------------------------

RenderSurfaceHandle RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, TextureDimension dimension, uint32_t format, uint32_t createFlags)
{
    Record("CreateRenderColorSurface", texture, width, height, samples, depth, dimension, format, createFlags);
    // The base builds the surface. What it asks of this class in doing so, such as the platform
    // step below, is recorded after this line.
    return GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format, createFlags);
}

RenderSurfaceHandle RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, TextureDimension dimension, uint32_t format, uint32_t createFlags)
{
    Record("CreateRenderDepthSurface", texture, width, height, samples, depth, dimension, format, createFlags);
    return GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, depth, dimension, format, createFlags);
}

void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    // The handle is passed by reference and the base may reset it, so it is described while it
    // still names the surface.
    Record("DestroyRenderSurface", surface);
    GfxDevice::DestroyRenderSurface(surface);
}

void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // No contents exist to be copied, so resolving a colour surface is just a line, while the
    // depth resolve below also runs the base version.
    Record("ResolveColorSurface", source, destination);
}

void RecordingGfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    Record("ResolveDepthIntoTexture", color, depth);
    GfxDevice::ResolveDepthIntoTexture(color, depth);
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    // The surface is left as it is; the line is the record that its contents were given up.
    Record("DiscardContents", surface);
}

void RecordingGfxDevice::AfterActiveTargetSet()
{
    Record("AfterActiveTargetSet");
    GfxDevice::AfterActiveTargetSet();
}

void RecordingGfxDevice::AfterSurfaceContentsReset(RenderSurfaceHandle surface)
{
    Record("AfterSurfaceContentsReset", surface);
    GfxDevice::AfterSurfaceContentsReset(surface);
}

RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderColorSurface(int32_t index) const
{
    Record("GetActiveRenderColorSurface", index);
    // An index outside the current colours gives an empty handle and does not read the array. With
    // the one colour target set by the constructor, index 0 gives the back buffer's colour and
    // index 1 gives an empty handle.
    return index >= 0 && index < m_ActiveTargets.colorCount ? RenderSurfaceHandle(m_ActiveTargets.color[index]) : RenderSurfaceHandle();
}

RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderDepthSurface() const
{
    Record("GetActiveRenderDepthSurface");
    // Wraps the stored pointer even when it is null, so a setup without depth gives a handle to
    // nothing.
    return RenderSurfaceHandle(m_ActiveTargets.depth);
}

int32_t RecordingGfxDevice::GetActiveRenderTargetCount() const
{
    Record("GetActiveRenderTargetCount");
    // This count, the colours and the depth all come from the setup stored last by
    // SetRenderTargetsImpl, so they agree with each other.
    return m_ActiveTargets.colorCount;
}

int32_t RecordingGfxDevice::GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const
{
    Record("GetActiveRenderSurfaces", colors, depth);
    // The base fills the caller's arrays. Where it uses the recorded getters to do so, their lines
    // follow this one.
    return GfxDevice::GetActiveRenderSurfaces(colors, depth);
}

int32_t RecordingGfxDevice::GetActiveRenderTargetWidth() const
{
    Record("GetActiveRenderTargetWidth");
    return GfxDevice::GetActiveRenderTargetWidth();
}

int32_t RecordingGfxDevice::GetActiveRenderTargetHeight() const
{
    Record("GetActiveRenderTargetHeight");
    return GfxDevice::GetActiveRenderTargetHeight();
}

bool RecordingGfxDevice::IsActiveTargetBackBuffer() const
{
    Record("IsActiveTargetBackBuffer");
    return GfxDevice::IsActiveTargetBackBuffer();
}

RenderSurfaceHandle RecordingGfxDevice::GetBackBufferColorSurface()
{
    Record("GetBackBufferColorSurface");
    // The destructor depends on this answer to find the surface it has to free.
    return GfxDevice::GetBackBufferColorSurface();
}

RenderSurfaceHandle RecordingGfxDevice::GetBackBufferDepthSurface()
{
    Record("GetBackBufferDepthSurface");
    return GfxDevice::GetBackBufferDepthSurface();
}

void RecordingGfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    Record("SetBackBufferColorDepthSurface", color, depth);
    // From here on the new pair is what the back-buffer getters return. The targets in
    // m_ActiveTargets are not changed by this method itself.
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

size_t RecordingGfxDevice::RenderSurfaceStructSize(bool colorSurface) const
{
    Record("RenderSurfaceStructSize", colorSurface);
    // Colour and depth surfaces are both plain RenderSurfaceBase here, as this device adds no
    // fields of its own, so the argument does not affect the size.
    return sizeof(RenderSurfaceBase);
}

RenderSurfaceBase* RecordingGfxDevice::AllocRenderSurface(bool colorSurface)
{
    Record("AllocRenderSurface", colorSurface);
    // The constructor calls this as well, before the log is cleared, so those two allocations do
    // not show up in a test's log.
    return GfxDevice::AllocRenderSurface(colorSurface);
}

void RecordingGfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    Record("DeallocRenderSurface", surface);
    GfxDevice::DeallocRenderSurface(surface);
}

bool RecordingGfxDevice::CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format)
{
    Record("CreateColorSurfacePlatform", surface, format);
    // There is no native surface to make, so the result depends on the switch alone. Setting
    // failSurfaceCreation lets a test follow what happens when the platform step fails, for colour
    // and depth alike.
    return !failSurfaceCreation;
}

bool RecordingGfxDevice::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format)
{
    Record("CreateDepthSurfacePlatform", surface, format);
    return !failSurfaceCreation;
}

void RecordingGfxDevice::ColorSurfaceHook(RenderSurfaceBase* surface, bool before)
{
    Record("ColorSurfaceHook", surface, before);
    // The flag is passed on unchanged, so a before line and an after line of the same hook differ
    // only in their last argument.
    GfxDevice::ColorSurfaceHook(surface, before);
}

void RecordingGfxDevice::DepthSurfaceHook(RenderSurfaceBase* surface, bool before)
{
    Record("DepthSurfaceHook", surface, before);
    GfxDevice::DepthSurfaceHook(surface, before);
}

void RecordingGfxDevice::ColorSurfaceRegionHook(RenderSurfaceBase* surface, uint32_t mipLevel, uint32_t slice, bool before, float scale)
{
    Record("ColorSurfaceRegionHook", surface, mipLevel, slice, before, scale);
    GfxDevice::ColorSurfaceRegionHook(surface, mipLevel, slice, before, scale);
}

void RecordingGfxDevice::DepthSurfaceRegionHook(RenderSurfaceBase* surface, bool clearStencil, uint32_t mipLevel, uint32_t slice, bool before, float scale)
{
    // The stencil flag comes ahead of the mip level and slice, unlike in the colour version, which
    // has no such argument.
    Record("DepthSurfaceRegionHook", surface, clearStencil, mipLevel, slice, before, scale);
    GfxDevice::DepthSurfaceRegionHook(surface, clearStencil, mipLevel, slice, before, scale);
}

void RecordingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    // The counterpart of the two platform creation steps. As they make nothing, there is nothing
    // to release.
    Record("DestroyRenderSurfacePlatform", surface);
}

void RecordingGfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    Record("CopyRenderSurfaceDesc", destination, source);
    GfxDevice::CopyRenderSurfaceDesc(destination, source);
}

void RecordingGfxDevice::AliasRenderSurfacePlatform(RenderSurfaceBase* alias, TextureID sourceTexture)
{
    Record("AliasRenderSurfacePlatform", alias, sourceTexture);
    GfxDevice::AliasRenderSurfacePlatform(alias, sourceTexture);
}

bool RecordingGfxDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    Record("IsRenderTargetSizeSupported", width, height);
    // The limit is the base's own; the answer is not recorded, only the size that was asked about.
    return GfxDevice::IsRenderTargetSizeSupported(width, height);
}

void RecordingGfxDevice::SetRenderSurfaceStoreMode(RenderSurfaceBase* surface, uint32_t storeMode)
{
    Record("SetRenderSurfaceStoreMode", surface, storeMode);
    GfxDevice::SetRenderSurfaceStoreMode(surface, storeMode);
}

// ---- textures --------------------------------------------------------------

TextureID RecordingGfxDevice::CreateTextureID()
{
    Record("CreateTextureID");
    // The base hands out the ID. It is not in this line and first shows when a later call uses it.
    return GfxDevice::CreateTextureID();
}

void RecordingGfxDevice::FreeTextureID(TextureID texture)
{
    Record("FreeTextureID", texture);
    GfxDevice::FreeTextureID(texture);
}

void RecordingGfxDevice::RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension)
{
    Record("RegisterNativeTexture", texture, nativeTexture, dimension);
    GfxDevice::RegisterNativeTexture(texture, nativeTexture, dimension);
}

bool RecordingGfxDevice::UnregisterNativeTexture(TextureID texture)
{
    Record("UnregisterNativeTexture", texture);
    // The result says whether the base let the texture go; the line itself looks the same either
    // way.
    return GfxDevice::UnregisterNativeTexture(texture);
}

void RecordingGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t usageMode)
{
    // The pixels are not stored, so a test judges an upload by its arguments. Data whose contents
    // matter has to be checked on the caller's side.
    Record("UploadTexture2D", texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usageMode);
}

void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format)
{
    // The rectangle is not compared with the texture's size, as the device keeps no record of that
    // size.
    Record("UploadTextureSubData2D", texture, data, dataSize, mipLevel, x, y, width, height, format);
}

void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t dataSize, uint32_t faceDataSize, int32_t size, uint32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    Record("UploadTextureCube", texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags);
}

void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth, uint32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    Record("UploadTexture3D", texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    // Ends at the log; the texture ID is given back separately through FreeTextureID.
    Record("DeleteTexture", texture);
}

void RecordingGfxDevice::UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceDataSize, int32_t width, int32_t height, int32_t sliceCount, uint32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    Record("UploadTexture2DArray", texture, data, sliceDataSize, width, height, sliceCount, format, mipCount, uploadFlags);
    // The array uploads go on to the base, while the 2D, cube and 3D uploads above stop at the
    // log.
    GfxDevice::UploadTexture2DArray(texture, data, sliceDataSize, width, height, sliceCount, format, mipCount, uploadFlags);
}

void RecordingGfxDevice::UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceDataSize, int32_t size, int32_t cubeCount, uint32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    Record("UploadTextureCubeArray", texture, data, faceDataSize, size, cubeCount, format, mipCount, uploadFlags);
    GfxDevice::UploadTextureCubeArray(texture, data, faceDataSize, size, cubeCount, format, mipCount, uploadFlags);
}

void RecordingGfxDevice::GenerateMips(RenderSurfaceBase* surface)
{
    Record("GenerateMips", surface);
    GfxDevice::GenerateMips(surface);
}

void RecordingGfxDevice::CopyTexture(TextureID source, TextureID destination)
{
    Record("CopyTexture", source, destination);
    GfxDevice::CopyTexture(source, destination);
}

void RecordingGfxDevice::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t width, int32_t height)
{
    Record("CopyTextureRegion", source, sourceElement, sourceMip, destination, destinationElement, destinationMip, width, height);
    // The element and mip numbers of the source come before those of the destination; both sides
    // share one width and height.
    GfxDevice::CopyTextureRegion(source, sourceElement, sourceMip, destination, destinationElement, destinationMip, width, height);
}

void RecordingGfxDevice::CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX, int32_t destinationY, int32_t sourceFormat, int32_t destinationFormat)
{
    // Source and destination arguments have the same types, so the compiler would not notice a
    // swap. Their order here and in the forward must stay that of the signature.
    Record("CopyTextureRect", source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement, destinationMip, destinationX, destinationY, sourceFormat, destinationFormat);
    GfxDevice::CopyTextureRect(source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement, destinationMip, destinationX, destinationY, sourceFormat, destinationFormat);
}

int32_t RecordingGfxDevice::GetSupportedMSAASampleCount(int32_t width, int32_t height, uint32_t format, int32_t samples, uint32_t flags)
{
    Record("GetSupportedMSAASampleCount", width, height, format, samples, flags);
    // The line has the number of samples asked for; the number granted is in the return value
    // only.
    return GfxDevice::GetSupportedMSAASampleCount(width, height, format, samples, flags);
}

void RecordingGfxDevice::UploadTextureSubData3D(TextureID texture, int32_t mipLevel, int32_t x, int32_t y, const uint8_t* data, uint32_t dataSize, uint32_t format)
{
    Record("UploadTextureSubData3D", texture, mipLevel, x, y, data, dataSize, format);
    GfxDevice::UploadTextureSubData3D(texture, mipLevel, x, y, data, dataSize, format);
}

// ---- frames, synchronisation and thread ownership --------------------------

bool RecordingGfxDevice::IsImmediatePresent() const
{
    Record("IsImmediatePresent");
    // Answered from a public switch, so a test picks the presenting mode without a platform.
    return immediatePresent;
}

void RecordingGfxDevice::SyncGraphicsJobs()
{
    Record("SyncGraphicsJobs");
    GfxDevice::SyncGraphicsJobs();
}

void RecordingGfxDevice::BeginFrame()
{
    Record("BeginFrame");
    // Keeps the inside-frame flag of the base up to date, though the base's own BeginFrame is not
    // run. Code that asks whether a frame is open depends on this.
    SetInsideFrame(true);
}

void RecordingGfxDevice::EndFrame()
{
    Record("EndFrame");
    // The closing half of BeginFrame. Calls are not counted, so a single EndFrame closes the frame
    // however often it was begun.
    SetInsideFrame(false);
}

void RecordingGfxDevice::PresentFrame()
{
    // Shows nothing and does not touch the inside-frame flag, so a present in the wrong place is
    // visible only from the order of the lines.
    Record("PresentFrame");
}

void RecordingGfxDevice::PresentFrameWithIndex(int32_t displayIndex)
{
    Record("PresentFrameWithIndex", displayIndex);
    GfxDevice::PresentFrameWithIndex(displayIndex);
}

void RecordingGfxDevice::DynamicVBOEndFrame(uint32_t frameNumber)
{
    Record("DynamicVBOEndFrame", frameNumber);
    GfxDevice::DynamicVBOEndFrame(frameNumber);
}

bool RecordingGfxDevice::IsValidState()
{
    Record("IsValidState");
    // Reports the switch as it stands; a test clears valid to act out a lost device.
    return valid;
}

bool RecordingGfxDevice::HandleInvalidState()
{
    Record("HandleInvalidState");
    if (!valid)
    {
        // With valid false and recoversFromInvalidState true, the first call returns true and
        // IsValidState is true from then on. With both false, each call returns false and the
        // device stays lost. A device that is already valid gets the base's answer.
        valid = recoversFromInvalidState;
        return recoversFromInvalidState;
    }
    return GfxDevice::HandleInvalidState();
}

void RecordingGfxDevice::ReservedHookA()
{
    Record("ReservedHookA");
    GfxDevice::ReservedHookA();
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
    GfxDevice::FinishRendering();
}

void RecordingGfxDevice::FlushCommands()
{
    // There is no command queue to flush, so a caller's request for one is only noted.
    Record("FlushCommands");
}

uint32_t RecordingGfxDevice::InsertCPUFence()
{
    Record("InsertCPUFence");
    // The fence value comes from the base and is not logged here; it appears in the log when it is
    // passed to WaitOnCPUFence.
    return GfxDevice::InsertCPUFence();
}

uint32_t RecordingGfxDevice::GetNextCPUFence()
{
    Record("GetNextCPUFence");
    return GfxDevice::GetNextCPUFence();
}

void RecordingGfxDevice::WaitOnCPUFence(uint32_t fence)
{
    Record("WaitOnCPUFence", fence);
    GfxDevice::WaitOnCPUFence(fence);
}

void RecordingGfxDevice::AcquireThreadOwnership()
{
    Record("AcquireThreadOwnership");
    // Ownership is managed by the base. An acquire without its release can be found by pairing
    // this line with ReleaseThreadOwnership.
    GfxDevice::AcquireThreadOwnership();
}

void RecordingGfxDevice::ReleaseThreadOwnership()
{
    Record("ReleaseThreadOwnership");
    GfxDevice::ReleaseThreadOwnership();
}

// ---- immediate-mode geometry -----------------------------------------------

void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    Record("ImmediateVertex", x, y, z);
    // The base receives the vertex too, so the immediate-mode path runs as well as being logged. A
    // quad sent as four vertices gives four such lines.
    GfxDevice::ImmediateVertex(x, y, z);
}

void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    Record("ImmediateNormal", x, y, z);
    GfxDevice::ImmediateNormal(x, y, z);
}

void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Record("ImmediateColor", r, g, b, a);
    GfxDevice::ImmediateColor(r, g, b, a);
}

void RecordingGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Record("ImmediateTexCoordAll", x, y, z);
    GfxDevice::ImmediateTexCoordAll(x, y, z);
}

void RecordingGfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    Record("ImmediateTexCoord", unit, x, y, z);
    // The unit is the first argument, which tells this line apart from ImmediateTexCoordAll, where
    // none is given.
    GfxDevice::ImmediateTexCoord(unit, x, y, z);
}

void RecordingGfxDevice::ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask)
{
    Record("ImmediateBegin", type, channelMask);
    GfxDevice::ImmediateBegin(type, channelMask);
}

void RecordingGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd");
    // Recorded first, so any draw the base makes out of the collected vertices comes after this
    // line.
    GfxDevice::ImmediateEnd();
}

// ---- read-back, grabs and draw hooks ---------------------------------------

bool RecordingGfxDevice::ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t stride)
{
    Record("ReadbackRGBA32", left, bottom, width, height, rgba32, stride);
    // Reports failure and leaves the caller's memory untouched, so code under test must not go on
    // to use the pixels.
    return false;
}

bool RecordingGfxDevice::ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY)
{
    Record("ReadbackImage", image, left, bottom, width, height, destX, destY);
    // A test can supply readbackImage to fill the image and decide the result. It receives the
    // image, width and height; the source and destination offsets are in the log only. Without a
    // callback the read fails.
    return readbackImage ? readbackImage(image, width, height) : false;
}

void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height)
{
    Record("GrabIntoRenderTexture", color, depth, x, y, width, height);
}

void RecordingGfxDevice::BeforeDrawCall()
{
    // Only recorded, whereas AfterDrawCall also runs the base version.
    Record("BeforeDrawCall");
}

void RecordingGfxDevice::AfterDrawCall()
{
    Record("AfterDrawCall");
    GfxDevice::AfterDrawCall();
}

void RecordingGfxDevice::ResetFullState(const void* state)
{
    Record("ResetFullState", state);
    GfxDevice::ResetFullState(state);
}

// ---- frame statistics ------------------------------------------------------

void RecordingGfxDevice::ResetFrameStats()
{
    Record("ResetFrameStats");
    // The counters are the base's own, and forwarding keeps them working, so a test can check
    // statistics and log together.
    GfxDevice::ResetFrameStats();
}

void RecordingGfxDevice::BeginFrameStats()
{
    Record("BeginFrameStats");
    GfxDevice::BeginFrameStats();
}

void RecordingGfxDevice::EndFrameStats()
{
    Record("EndFrameStats");
    GfxDevice::EndFrameStats();
}

void RecordingGfxDevice::SaveFrameStats()
{
    Record("SaveFrameStats");
    // Saving and restoring are a pair in the base; the lines do not contain the saved figures.
    GfxDevice::SaveFrameStats();
}

void RecordingGfxDevice::RestoreFrameStats()
{
    Record("RestoreFrameStats");
    GfxDevice::RestoreFrameStats();
}

void RecordingGfxDevice::SyncFrameStats()
{
    Record("SyncFrameStats");
    GfxDevice::SyncFrameStats();
}

// ---- depth bias, object names and hooks ------------------------------------

void RecordingGfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    // Both values are logged with six significant digits, while the base receives them in full.
    Record("SetGlobalDepthBias", bias, slopeBias);
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
}

void RecordingGfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    // The two floats are read for the log before the base fills them. The line therefore shows
    // what the caller's variables held earlier, and the caller must have given them a value.
    Record("GetGlobalDepthBias", bias, slopeBias);
    GfxDevice::GetGlobalDepthBias(bias, slopeBias);
}

void RecordingGfxDevice::SetTextureName(TextureID texture, const char* name)
{
    // The name is printed in quotation marks, or as null without them when no name is given.
    Record("SetTextureName", texture, name);
    GfxDevice::SetTextureName(texture, name);
}

void RecordingGfxDevice::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    Record("SetRenderSurfaceName", surface, name);
    GfxDevice::SetRenderSurfaceName(surface, name);
}

void RecordingGfxDevice::SetBufferName(GfxBuffer* buffer, const char* name)
{
    Record("SetBufferName", buffer, name);
    GfxDevice::SetBufferName(buffer, name);
}

void RecordingGfxDevice::SetGpuProgramName(GpuProgram* program, const char* name)
{
    Record("SetGpuProgramName", program, name);
    GfxDevice::SetGpuProgramName(program, name);
}

void RecordingGfxDevice::SetDrawBatchKind(int32_t kind)
{
    Record("SetDrawBatchKind", kind);
    GfxDevice::SetDrawBatchKind(kind);
}

void RecordingGfxDevice::BeforeComputeDispatch()
{
    Record("BeforeComputeDispatch");
    GfxDevice::BeforeComputeDispatch();
}

void RecordingGfxDevice::RecreateObjectsAfterContextLoss()
{
    // Stops at the log: buffers and states here are ordinary memory and do not depend on a context
    // that can be lost.
    Record("RecreateObjectsAfterContextLoss");
}

void RecordingGfxDevice::KickRenderThread()
{
    Record("KickRenderThread");
    GfxDevice::KickRenderThread();
}

// ---- defaults, native objects and plug-ins ---------------------------------

RenderTextureFormat RecordingGfxDevice::GetDefaultRenderTextureFormat() const
{
    Record("GetDefaultRenderTextureFormat");
    // The format is chosen by the base and does not appear in the line.
    return GfxDevice::GetDefaultRenderTextureFormat();
}

RenderTextureFormat RecordingGfxDevice::GetDefaultHDRRenderTextureFormat() const
{
    Record("GetDefaultHDRRenderTextureFormat");
    return GfxDevice::GetDefaultHDRRenderTextureFormat();
}

void* RecordingGfxDevice::GetNativeGfxDevice()
{
    Record("GetNativeGfxDevice");
    // Whatever native object the base reports is returned as it is; this class makes none of its
    // own.
    return GfxDevice::GetNativeGfxDevice();
}

void* RecordingGfxDevice::GetNativeTexturePointer(TextureID texture)
{
    Record("GetNativeTexturePointer", texture);
    return GfxDevice::GetNativeTexturePointer(texture);
}

void* RecordingGfxDevice::GetNativeGfxBufferPointer(GfxBuffer* buffer)
{
    Record("GetNativeGfxBufferPointer", buffer);
    return GfxDevice::GetNativeGfxBufferPointer(buffer);
}

void* RecordingGfxDevice::GetNativeGfxBufferObject(GfxBuffer* buffer)
{
    Record("GetNativeGfxBufferObject", buffer);
    return GfxDevice::GetNativeGfxBufferObject(buffer);
}

void* RecordingGfxDevice::GetNativeBufferPointer(ComputeBufferID buffer)
{
    Record("GetNativeBufferPointer", buffer);
    return GfxDevice::GetNativeBufferPointer(buffer);
}

RenderSurfaceBase* RecordingGfxDevice::ResolveRenderSurfaceProxy(RenderSurfaceBase* surface)
{
    Record("ResolveRenderSurfaceProxy", surface);
    // Passes back the surface the base settles on, which need not be the one in the line.
    return GfxDevice::ResolveRenderSurfaceProxy(surface);
}

void RecordingGfxDevice::IssuePluginEventAndData(GfxPluginRenderEventAndDataFunc callback, int32_t eventID, void* data)
{
    Record("IssuePluginEventAndData", callback, eventID, data);
    // The callback is handed to the base and not called here, so the line comes before anything
    // the callback does.
    GfxDevice::IssuePluginEventAndData(callback, eventID, data);
}

void RecordingGfxDevice::IssuePluginCustomBlit(GfxPluginRenderEventAndDataFunc callback, GfxPluginCustomBlitParams* params)
{
    Record("IssuePluginCustomBlit", callback, params);
    GfxDevice::IssuePluginCustomBlit(callback, params);
}

void RecordingGfxDevice::IssueRenderEventToPlugins(int32_t eventID)
{
    Record("IssueRenderEventToPlugins", eventID);
    GfxDevice::IssueRenderEventToPlugins(eventID);
}

void RecordingGfxDevice::IssuePluginEvent(GfxPluginRenderEventFunc callback, int32_t eventID)
{
    Record("IssuePluginEvent", callback, eventID);
    // Takes no data pointer, unlike IssuePluginEventAndData, so the two are told apart by name and
    // argument count.
    GfxDevice::IssuePluginEvent(callback, eventID);
}

// ---- compute ---------------------------------------------------------------

ComputeBufferID RecordingGfxDevice::CreateComputeBufferID()
{
    Record("CreateComputeBufferID");
    return GfxDevice::CreateComputeBufferID();
}

void RecordingGfxDevice::FreeComputeBufferID(ComputeBufferID buffer)
{
    Record("FreeComputeBufferID", buffer);
    GfxDevice::FreeComputeBufferID(buffer);
}

void RecordingGfxDevice::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    Record("SetComputeBufferData", buffer, data, size, offset);
    // The parameters run size, then offset. Both are size_t, so a swap would compile without
    // complaint, here or in a caller.
    GfxDevice::SetComputeBufferData(buffer, data, size, offset);
}

void RecordingGfxDevice::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    Record("GetComputeBufferData", buffer, destination, size, offset);
    // The line is written before the base touches the destination; the data read back is not
    // recorded.
    GfxDevice::GetComputeBufferData(buffer, destination, size, offset);
}

void RecordingGfxDevice::SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value)
{
    Record("SetComputeBufferCounter", buffer, value);
    GfxDevice::SetComputeBufferCounter(buffer, value);
}

void RecordingGfxDevice::CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    Record("CopyComputeBuffer", source, destination, offset);
    GfxDevice::CopyComputeBuffer(source, destination, offset);
}

void RecordingGfxDevice::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    Record("SetRandomWriteTargetTexture", index, texture);
    GfxDevice::SetRandomWriteTargetTexture(index, texture);
}

void RecordingGfxDevice::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    Record("SetRandomWriteTargetBuffer", index, buffer);
    // Textures and buffers are bound under the same kind of index but recorded under different
    // names, so a test can tell which of the two was set.
    GfxDevice::SetRandomWriteTargetBuffer(index, buffer);
}

void RecordingGfxDevice::ClearRandomWriteTargets()
{
    Record("ClearRandomWriteTargets");
    GfxDevice::ClearRandomWriteTargets();
}

bool RecordingGfxDevice::HasActiveRandomWriteTarget() const
{
    Record("HasActiveRandomWriteTarget");
    return GfxDevice::HasActiveRandomWriteTarget();
}

ComputeProgramHandle* RecordingGfxDevice::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    Record("CreateComputeProgram", code, codeSize);
    // Code and size are passed on unread; whether a program comes back is the base's decision.
    return GfxDevice::CreateComputeProgram(code, codeSize);
}

void RecordingGfxDevice::DestroyComputeProgram(ComputeProgramHandle*& program)
{
    // The pointer is passed by reference and may be reset by the base, so it is recorded while it
    // still names the program.
    Record("DestroyComputeProgram", program);
    GfxDevice::DestroyComputeProgram(program);
}

void RecordingGfxDevice::ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers, void* resources, bool preResolved)
{
    Record("ResolveComputeProgramResources", program, kernel, constantBuffers, resources, preResolved);
    GfxDevice::ResolveComputeProgramResources(program, kernel, constantBuffers, resources, preResolved);
}

void RecordingGfxDevice::CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers)
{
    // The array of buffers is where results go, and it is recorded before they are written, so the
    // line says nothing about the new handles.
    Record("CreateComputeConstantBuffers", count, sizes, buffers);
    GfxDevice::CreateComputeConstantBuffers(count, sizes, buffers);
}

void RecordingGfxDevice::DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers)
{
    Record("DestroyComputeConstantBuffers", count, buffers);
    GfxDevice::DestroyComputeConstantBuffers(count, buffers);
}

void RecordingGfxDevice::SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data)
{
    // The uniform is written out as its name and offset, two separate arguments, so the line has
    // five arguments where the method has four.
    Record("SetComputeUniform", program, uniform.name, uniform.offset, size, data);
    GfxDevice::SetComputeUniform(program, uniform, size, data);
}

void RecordingGfxDevice::UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints)
{
    // The dirty mask is logged as a number and handed on unchanged; the base decides what it
    // uploads.
    Record("UpdateComputeConstantBuffers", count, buffers, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
    GfxDevice::UpdateComputeConstantBuffers(count, buffers, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
}

void RecordingGfxDevice::UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints, const uint32_t* textureSamplers, uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount, const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters, uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t* uavMips, const uint32_t* uavFlags, const uint64_t* uavCounters)
{
    // Textures, samplers, buffers and writable targets each come as a count followed by their
    // arrays. The order must stay that of the signature in both calls, since several neighbouring
    // arrays share a type and a swap would not be caught.
    Record("UpdateComputeResources", textureCount, textures, textureBindPoints, textureSamplers, samplerCount, samplers, bufferCount, buffers, bufferBindPoints, bufferCounters, uavCount, uavTextures, uavBindPoints, uavMips, uavFlags, uavCounters);
    GfxDevice::UpdateComputeResources(textureCount, textures, textureBindPoints, textureSamplers, samplerCount, samplers, bufferCount, buffers, bufferBindPoints, bufferCounters, uavCount, uavTextures, uavBindPoints, uavMips, uavFlags, uavCounters);
}

void RecordingGfxDevice::BeginComputeEncoding(ComputeProgramHandle* program)
{
    Record("BeginComputeEncoding", program);
    GfxDevice::BeginComputeEncoding(program);
}

void RecordingGfxDevice::DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ)
{
    Record("DispatchComputeProgram", program, threadGroupsX, threadGroupsY, threadGroupsZ);
    // The three group counts are logged as given, including zeros.
    GfxDevice::DispatchComputeProgram(program, threadGroupsX, threadGroupsY, threadGroupsZ);
}

void RecordingGfxDevice::DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DispatchComputeProgramIndirect", program, argsBuffer, argsOffset);
    // The group counts lie in the argument buffer, so the line identifies them by buffer and
    // offset.
    GfxDevice::DispatchComputeProgramIndirect(program, argsBuffer, argsOffset);
}

void RecordingGfxDevice::DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount)
{
    Record("DrawNullGeometry", topology, vertexCount, instanceCount);
    GfxDevice::DrawNullGeometry(topology, vertexCount, instanceCount);
}

void RecordingGfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawNullGeometryIndirect", topology, argsBuffer, argsOffset);
    GfxDevice::DrawNullGeometryIndirect(topology, argsBuffer, argsOffset);
}

void RecordingGfxDevice::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount, uint32_t firstIndex)
{
    Record("DrawIndexedNullGeometry", topology, indexBuffer, indexCount, instanceCount, firstIndex);
    // The start is given as firstIndex here, while DrawBuffers records its start as a byte
    // position.
    GfxDevice::DrawIndexedNullGeometry(topology, indexBuffer, indexCount, instanceCount, firstIndex);
}

void RecordingGfxDevice::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawIndexedNullGeometryIndirect", topology, indexBuffer, argsBuffer, argsOffset);
    GfxDevice::DrawIndexedNullGeometryIndirect(topology, indexBuffer, argsBuffer, argsOffset);
}

// ---- stereo, VR and reserved queries ---------------------------------------

void RecordingGfxDevice::SetStereoTarget(int32_t eye)
{
    Record("SetStereoTarget", eye);
    // The base keeps the choice of eye; the targets stored in this class are not changed by this
    // method.
    GfxDevice::SetStereoTarget(eye);
}

void RecordingGfxDevice::SetSinglePassStereo(int32_t mode)
{
    Record("SetSinglePassStereo", mode);
    GfxDevice::SetSinglePassStereo(mode);
}

void RecordingGfxDevice::SetStereoScaleOffset(float scaleX, float scaleY, float offsetX, float offsetY)
{
    Record("SetStereoScaleOffset", scaleX, scaleY, offsetX, offsetY);
    // Scale comes before offset, in the line and in the call; all four are floats, so only the
    // order tells them apart.
    GfxDevice::SetStereoScaleOffset(scaleX, scaleY, offsetX, offsetY);
}

void RecordingGfxDevice::ForwardToVRModule(uint32_t eventID, uint32_t data)
{
    Record("ForwardToVRModule", eventID, data);
    GfxDevice::ForwardToVRModule(eventID, data);
}

bool RecordingGfxDevice::ReservedQueryA()
{
    Record("ReservedQueryA");
    return GfxDevice::ReservedQueryA();
}

void* RecordingGfxDevice::GetDeviceCacheKey()
{
    Record("GetDeviceCacheKey");
    return GfxDevice::GetDeviceCacheKey();
}

bool RecordingGfxDevice::ReservedQueryB()
{
    Record("ReservedQueryB");
    return GfxDevice::ReservedQueryB();
}

// ---- displays, uploads, snapshots and device objects -----------------------

bool RecordingGfxDevice::SetActiveDisplay(int32_t displayIndex)
{
    Record("SetActiveDisplay", displayIndex);
    // The result comes from the base, so a display it refuses still leaves a line.
    return GfxDevice::SetActiveDisplay(displayIndex);
}

void RecordingGfxDevice::ExecuteAsyncUploads(int32_t timeSliceMilliseconds, int32_t bufferSizeMegabytes, TextureID stopAfter)
{
    // The time slice and buffer size are logged as the caller gave them, and any uploads the base
    // carries out follow this line.
    Record("ExecuteAsyncUploads", timeSliceMilliseconds, bufferSizeMegabytes, stopAfter);
    GfxDevice::ExecuteAsyncUploads(timeSliceMilliseconds, bufferSizeMegabytes, stopAfter);
}

void RecordingGfxDevice::SyncAsyncUpload(TextureID texture, const AsyncUploadCommand* command, uint64_t fence, int32_t bufferSizeMegabytes)
{
    Record("SyncAsyncUpload", texture, command, fence, bufferSizeMegabytes);
    GfxDevice::SyncAsyncUpload(texture, command, fence, bufferSizeMegabytes);
}

bool RecordingGfxDevice::HasGeometryJobFences() const
{
    Record("HasGeometryJobFences");
    // The answer is the base's own and depends on the fences it tracks, not on the lines recorded
    // above.
    return GfxDevice::HasGeometryJobFences();
}

bool RecordingGfxDevice::EndsDynamicVBOFrameInRender() const
{
    Record("EndsDynamicVBOFrameInRender");
    return GfxDevice::EndsDynamicVBOFrameInRender();
}

void RecordingGfxDevice::SaveState(StateSnapshot& snapshot) const
{
    // The snapshot is filled by the base after this line, so a description of it here shows its
    // earlier contents.
    Record("SaveState", snapshot);
    GfxDevice::SaveState(snapshot);
}

void RecordingGfxDevice::RestoreState(const StateSnapshot& snapshot)
{
    Record("RestoreState", snapshot);
    // The base restores the state it had saved. Members kept in this class, such as the viewport
    // and the scissor, are not set by this method itself.
    GfxDevice::RestoreState(snapshot);
}

void RecordingGfxDevice::CopyStateFrom(const GfxDevice& other)
{
    Record("CopyStateFrom", other);
    // The state comes from the other device through the base; the log and the pointer numbers of
    // the two devices stay separate.
    GfxDevice::CopyStateFrom(other);
}

void RecordingGfxDevice::ExecuteAsyncCommands(const JobFence& fence, GfxAsyncCommand* const* commands, uint32_t count, GfxAsyncCommandFunc function, void* userData)
{
    // The fence and commands are recorded before the base is given them, so lines caused by the
    // commands come later.
    Record("ExecuteAsyncCommands", fence, commands, count, function, userData);
    GfxDevice::ExecuteAsyncCommands(fence, commands, count, function, userData);
}

GfxDeviceSideCopy* RecordingGfxDevice::CreateDeviceSideCopy(const void* record)
{
    Record("CreateDeviceSideCopy", record);
    return GfxDevice::CreateDeviceSideCopy(record);
}

void RecordingGfxDevice::UpdateDeviceSideCopy(GfxDeviceSideCopy*& handle, GfxDeviceSideCopy* record)
{
    // The handle is a reference that the base may replace. The line has the old handle and the new
    // record together.
    Record("UpdateDeviceSideCopy", handle, record);
    GfxDevice::UpdateDeviceSideCopy(handle, record);
}

void RecordingGfxDevice::DestroyDeviceSideCopy(GfxDeviceSideCopy*& handle)
{
    Record("DestroyDeviceSideCopy", handle);
    GfxDevice::DestroyDeviceSideCopy(handle);
}

DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    Record("CreateDynamicVBO");
    // Gives the device a streaming buffer that records its chunks, so geometry streamed through it
    // can be read back by a test. It keeps a reference to this device, which is why the destructor
    // releases it first.
    return KESTU_NEW(RecordingDynamicVBO, kMemGfxDevice)(*this);
}

void RecordingGfxDevice::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    Record("SetRenderTargetsImpl", setup);
    // The whole setup replaces the earlier one, and the active-target getters answer from it. The
    // surfaces are stored as pointers and not owned, so a setup must not outlive its surfaces.
    m_ActiveTargets = setup;
}

// ---- threadable device --------------------------------------------------------

void RecordingGfxDevice::OnRenderThreadStart(bool onRenderThread)
{
    Record("OnRenderThreadStart", onRenderThread);
    // Forwards to GfxThreadableDevice, the direct base that adds this call, and not to GfxDevice
    // as the methods above do.
    GfxThreadableDevice::OnRenderThreadStart(onRenderThread);
}

void RecordingGfxDevice::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                                              const uint8_t* const parameterBlocks[kShaderTypeCount])
{
    // Programs and parameter blocks are recorded but not applied, in the same way as in
    // SetShadersMainThread; stage queries still follow activeShaderStages.
    Record("SetShadersThreadable", programs, parameters, parameterBlocks);
}
