/*
 * Turns the engine's state descriptions into Metal state objects and keeps them, so that a
 * repeated request costs only a lookup. The Create functions give equal descriptions one shared
 * record, and render pass formats become small numbers; the pipeline and depth-stencil keys refer
 * to those records and numbers. The Get functions build an object on the first miss and store the
 * result, a null from a failed build included. Pipeline keys identify programs by pointer, so
 * RemovePipelinesOfProgram has to run before a program goes.
 */
#include "Runtime/GfxDevice/metal/MetalStateCaches.h"

#include <cstdio>

#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"

namespace
{
// Indexed by the engine's compare function, so the order must follow that enumeration.
constexpr uint32_t kStencilCompare[kFuncCount] = {MTLCompareFunctionAlways, MTLCompareFunctionNever,        MTLCompareFunctionLess,
                                                  MTLCompareFunctionEqual,  MTLCompareFunctionLessEqual,    MTLCompareFunctionGreater,
                                                  MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways};
// Less and greater are swapped against the stencil table: the entry that is Less there is Greater
// here, and LessEqual is GreaterEqual. A less test of the engine thus passes for larger depth
// values.
constexpr uint32_t kDepthCompare[kFuncCount] = {MTLCompareFunctionAlways,   MTLCompareFunctionNever,     MTLCompareFunctionGreater,
                                                MTLCompareFunctionEqual,    MTLCompareFunctionGreaterEqual, MTLCompareFunctionLess,
                                                MTLCompareFunctionNotEqual, MTLCompareFunctionLessEqual, MTLCompareFunctionAlways};
constexpr uint32_t kBlendFactors[kBlendModeCount] = {
    MTLBlendFactorZero,        MTLBlendFactorOne,
    MTLBlendFactorDestinationColor, MTLBlendFactorSourceColor,
    MTLBlendFactorOneMinusDestinationColor, MTLBlendFactorSourceAlpha,
    MTLBlendFactorOneMinusSourceColor, MTLBlendFactorDestinationAlpha,
    MTLBlendFactorOneMinusDestinationAlpha, MTLBlendFactorSourceAlphaSaturated,
    MTLBlendFactorOneMinusSourceAlpha};
// Rows by engine vertex format type, columns by component count 1 to 4.
constexpr uint32_t kVertexFormats[13][4] = {
    {MTLVertexFormatFloat, MTLVertexFormatFloat2, MTLVertexFormatFloat3, MTLVertexFormatFloat4},
    {0, MTLVertexFormatHalf2, MTLVertexFormatHalf3, MTLVertexFormatHalf4},
    {0, MTLVertexFormatUChar2Normalized, MTLVertexFormatUChar3Normalized, MTLVertexFormatUChar4Normalized},
    {0, MTLVertexFormatUChar2Normalized, MTLVertexFormatUChar3Normalized, MTLVertexFormatUChar4Normalized},
    {0, MTLVertexFormatChar2Normalized, MTLVertexFormatChar3Normalized, MTLVertexFormatChar4Normalized},
    {0, MTLVertexFormatUShort2Normalized, MTLVertexFormatUShort3Normalized, MTLVertexFormatUShort4Normalized},
    {0, MTLVertexFormatShort2Normalized, MTLVertexFormatShort3Normalized, MTLVertexFormatShort4Normalized},
    {0, MTLVertexFormatUChar2, MTLVertexFormatUChar3, MTLVertexFormatUChar4},
    {0, MTLVertexFormatChar2, MTLVertexFormatChar3, MTLVertexFormatChar4},
    {0, MTLVertexFormatUShort2, MTLVertexFormatUShort3, MTLVertexFormatUShort4},
    {0, MTLVertexFormatShort2, MTLVertexFormatShort3, MTLVertexFormatShort4},
    {MTLVertexFormatUInt, MTLVertexFormatUInt2, MTLVertexFormatUInt3, MTLVertexFormatUInt4},
    {MTLVertexFormatInt, MTLVertexFormatInt2, MTLVertexFormatInt3, MTLVertexFormatInt4},
};

// The word of a channel a mesh lacks: the default stream (4 floats of 1.0).
constexpr ChannelInfo kDefaultChannel = {4, 0, 0, 4};
// Streams 0 to 3 are the mesh's own, so the default stream takes the index right after them.
constexpr uint32_t kDefaultStream = 4;
constexpr uint32_t kDefaultStreamStride = 16;

// The write mask counts too: One and Zero factors with a mask of 7 are no plain copy, so the
// target goes through the branch of FillColorAttachments that sets its mask.
bool IsOpaqueCopy(const GfxBlendTarget& target)
{
    return target.srcBlend == kBlendOne && target.dstBlend == kBlendZero && target.srcBlendAlpha == kBlendOne && target.dstBlendAlpha == kBlendZero &&
           target.blendOp == kBlendOpAdd && target.blendOpAlpha == kBlendOpAdd && target.writeMask == 15;
}

// Finds or adds the record for a description; equal descriptions give the same pointer. That
// pointer leads into the map, so the map type must keep its values in place as it grows, and the
// caller does not own the record.
template <class Map, class Description>
auto* Unique(Map& map, const Description& description)
{
    auto [node, inserted] = map.try_emplace(description);
    if (inserted)
        node->second.sourceState = description;
    return &node->second;
}

// A disabled function gives a null descriptor, which leaves the face without a stencil test. Of
// the settings only the compare function is translated; the three operations go through as
// numbers, so the engine's values must equal Metal's. Both faces share the state's read and write
// masks.
MTLRef<MTLStencilDescriptor> MakeStencil(uint8_t compare, uint8_t fail, uint8_t depthFail, uint8_t pass, const GfxStencilState& state)
{
    if (compare == kFuncDisabled)
        return {};
    MTLRef<MTLStencilDescriptor> stencil = MetalNew<MTLStencilDescriptor>(GetMetalClasses().stencilDescriptor);
    stencil->stencilCompareFunction = MetalStencilCompare(compare);
    stencil->stencilFailureOperation = fail;
    stencil->depthFailureOperation = depthFail;
    stencil->depthStencilPassOperation = pass;
    stencil->readMask = state.readMask;
    stencil->writeMask = state.writeMask;
    return stencil;
}
} // namespace

uint32_t MetalStencilCompare(uint8_t function) { return function < kFuncCount ? kStencilCompare[function] : MTLCompareFunctionAlways; }
uint32_t MetalDepthCompare(uint8_t function) { return function < kFuncCount ? kDepthCompare[function] : MTLCompareFunctionAlways; }
uint32_t MetalBlendFactor(uint8_t factor) { return factor < kBlendModeCount ? kBlendFactors[factor] : MTLBlendFactorOne; }
// Passed through by number, so the engine's operations must be numbered like Metal's up to
// kBlendOpMax; larger values become Add.
uint32_t MetalBlendOperation(uint8_t operation) { return operation <= kBlendOpMax ? operation : MTLBlendOperationAdd; }
// Modes 0 to 2 are used as Metal's own numbers; anything else, negatives included, culls nothing.
uint32_t MetalCullMode(int32_t mode) { return mode >= 0 && mode <= 2 ? static_cast<uint32_t>(mode) : MTLCullModeNone; }
// Type 0 with 3 components gives Float3. Type 1 with 1 component is in range but reads a 0, which
// is Metal's invalid format: types 1 to 10 have no single-component entry.
uint32_t MetalVertexFormat(uint8_t type, uint8_t components)
{
    return type < 13 && components >= 1 && components <= 4 ? kVertexFormats[type][components - 1] : MTLVertexFormatInvalid;
}

MetalStateCaches::MetalStateCaches(MTLDevice& device) : m_Device(&device) { m_FormatList.reserve(16); }
MetalStateCaches::~MetalStateCaches() = default;

DeviceBlendState* MetalStateCaches::CreateBlendState(const GfxBlendState& state) { return Unique(m_BlendStates, state); }
DeviceDepthState* MetalStateCaches::CreateDepthState(const GfxDepthState& state) { return Unique(m_DepthStates, state); }
DeviceStencilState* MetalStateCaches::CreateStencilState(const GfxStencilState& state) { return Unique(m_StencilStates, state); }
DeviceRasterState* MetalStateCaches::CreateRasterState(const GfxRasterState& state) { return Unique(m_RasterStates, state); }

// The number is the format's index in m_FormatList: the first format gets 0, the second 1, and a
// known format its old number. The list points at the map's keys, so these must not move or be
// erased while numbers are in use.
int32_t MetalStateCaches::GetRenderPassFormatNumber(const MetalRenderPassFormat& format)
{
    auto [node, inserted] = m_Formats.try_emplace(format, static_cast<uint16_t>(m_FormatList.size()));
    if (inserted)
        m_FormatList.push_back(&node->first);
    return node->second;
}

MTLRenderPipelineState* MetalStateCaches::GetPipelineState(const MetalPipelineKey& key)
{
    if (const MTLRef<MTLRenderPipelineState>* found = m_Pipelines.Find(key))
        return found->get();
    if (key.vertexProgram == nullptr || key.fragmentProgram == nullptr)
        return nullptr;
    MTLRef<MTLRenderPipelineState> state = CreatePipelineState(key);
    MTLRenderPipelineState* result = state.get();
    // A null from a failed build is stored too, so the error is printed once and not at every draw
    // with this key.
    m_Pipelines.Insert(key, std::move(state));
    return result;
}

void MetalStateCaches::FillColorAttachments(MTLRenderPipelineDescriptor& descriptor, const MetalRenderPassFormat& format, const DeviceBlendState* blend)
{
    const MetalClassTable& classes = GetMetalClasses();
    for (int i = 0; i < format.colorCount && i < 8; ++i)
    {
        MTLRef<MTLRenderPipelineColorAttachmentDescriptor> attachment =
            MetalNew<MTLRenderPipelineColorAttachmentDescriptor>(classes.renderPipelineColorAttachmentDescriptor);
        attachment->pixelFormat = format.colorFormats[i];
        if (blend != nullptr && format.colorFormats[i] != 0)
        {
            const GfxBlendState& state = blend->sourceState;
            // Without the flag all attachments blend as target 0.
            const GfxBlendTarget& target = state.targets[(state.flags & kBlendSeparateTargets) != 0 ? i : 0];
            if (!IsOpaqueCopy(target))
            {
                attachment->blendingEnabled = true;
                attachment->rgbBlendOperation = MetalBlendOperation(target.blendOp);
                attachment->alphaBlendOperation = MetalBlendOperation(target.blendOpAlpha);
                attachment->sourceRGBBlendFactor = MetalBlendFactor(target.srcBlend);
                attachment->sourceAlphaBlendFactor = MetalBlendFactor(target.srcBlendAlpha);
                attachment->destinationRGBBlendFactor = MetalBlendFactor(target.dstBlend);
                attachment->destinationAlphaBlendFactor = MetalBlendFactor(target.dstBlendAlpha);
                attachment->writeMask = target.writeMask;
            }
        }
        descriptor.colorAttachments[i] = attachment;
    }
}

// Works in two passes: the first gives the channels in the mask their attributes and notes the
// streams they read, the second lays out the noted streams. Buffer indices count up from
// FirstBuffer: with a first buffer of 1, stream 2 is buffer 3 and the default stream buffer 5.
MTLRef<MTLVertexDescriptor> MetalStateCaches::MakeVertexDescriptor(const MetalPipelineKey& key)
{
    const MetalClassTable& classes = GetMetalClasses();
    MTLRef<MTLVertexDescriptor> vertex = MetalNew<MTLVertexDescriptor>(classes.vertexDescriptor);
    const uint32_t first = key.FirstBuffer();
    const uint32_t mask = key.ChannelMask();
    bool streamUsed[5] = {};
    // The shift ends the loop after the highest channel set: a mask of 5 looks at channels 0, 1
    // and 2.
    for (uint32_t channel = 0; channel < 8 && (mask >> channel) != 0; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        // Dimension 0 means that the mesh has no such channel; the shader input is then fed from
        // the default stream.
        ChannelInfo info = kDefaultChannel;
        if (key.declaration != nullptr && key.declaration->GetChannels()[channel].dimension != 0)
            info = key.declaration->GetChannels()[channel];
        // A channel without a usable location is dropped before its stream is marked, so it causes
        // no layout either.
        const int32_t location = key.vertexProgram->GetInputLocation(static_cast<int32_t>(channel));
        if (location < 0 || location >= static_cast<int32_t>(kMTLMaxVertexAttributes) || info.stream > kDefaultStream)
            continue;
        MTLRef<MTLVertexAttributeDescriptor> attribute = MetalNew<MTLVertexAttributeDescriptor>(classes.vertexAttributeDescriptor);
        attribute->format = MetalVertexFormat(info.format, info.dimension);
        attribute->offset = info.offset;
        attribute->bufferIndex = first + info.stream;
        vertex->attributes[location] = attribute;
        streamUsed[info.stream] = true;
    }
    for (uint32_t stream = 0; stream <= kDefaultStream; ++stream)
    {
        const bool isDefault = stream == kDefaultStream;
        // The default stream is ruled out before key.strides is read, because the strides belong
        // to the mesh's streams. A mesh stream with stride 0 gets no layout.
        if (!streamUsed[stream] || (!isDefault && key.strides[stream] == 0) || first + stream >= kMTLMaxVertexAttributes)
            continue;
        MTLRef<MTLVertexBufferLayoutDescriptor> layout = MetalNew<MTLVertexBufferLayoutDescriptor>(classes.vertexBufferLayoutDescriptor);
        layout->stride = isDefault ? kDefaultStreamStride : key.strides[stream];
        // A constant step, for which Metal wants a rate of 0, gives every vertex the same 16
        // bytes; mesh streams advance one stride per vertex.
        layout->stepFunction = isDefault ? MTLVertexStepFunctionConstant : MTLVertexStepFunctionPerVertex;
        layout->stepRate = isDefault ? 0 : 1;
        vertex->layouts[first + stream] = layout;
    }
    return vertex;
}

MTLRef<MTLRenderPipelineState> MetalStateCaches::CreatePipelineState(const MetalPipelineKey& key)
{
    const MetalRenderPassFormat& format = GetRenderPassFormat(key.formatNumber);
    MTLRef<MTLRenderPipelineDescriptor> descriptor = MetalNew<MTLRenderPipelineDescriptor>(GetMetalClasses().renderPipelineDescriptor);
    descriptor->depthAttachmentPixelFormat = format.depthFormat;
    descriptor->stencilAttachmentPixelFormat = format.stencilFormat;
    descriptor->sampleCount = format.sampleCount;
    // Coverage from alpha needs several samples, so the flag is ignored at a sample count of 1.
    descriptor->alphaToCoverageEnabled = format.sampleCount >= 2 && key.blend != nullptr && (key.blend->sourceState.flags & kBlendAlphaToCoverage) != 0;
    FillColorAttachments(*descriptor, format, key.blend);
    descriptor->vertexFunction = MTLRef<MTLObject>(key.vertexProgram->GetFunction());
    descriptor->fragmentFunction = MTLRef<MTLObject>(key.fragmentProgram->GetFunction());
    if (key.fragmentProgram->HasName())
        descriptor->setLabel(key.fragmentProgram->GetName());
    descriptor->vertexDescriptor = MakeVertexDescriptor(key);
    MTLRef<MTLCompileError> error;
    MTLRef<MTLRenderPipelineState> state = m_Device->newRenderPipelineStateWithDescriptor(descriptor.get(), error);
    if (error)
        PrintConsoleMessage("Metal: Error creating pipeline state (%s): %s\n%s", key.vertexProgram->GetName(), error->localizedDescription().c_str(), "");
    return state;
}

MTLDepthStencilState* MetalStateCaches::GetDepthStencilState(const MetalDepthStencilKey& key)
{
    auto found = m_DepthStencil.find(key);
    if (found != m_DepthStencil.end())
        return found->second.get();
    MTLRef<MTLDepthStencilState> state = CreateDepthStencilState(key);
    MTLDepthStencilState* result = state.get();
    m_DepthStencil.emplace(key, std::move(state));
    return result;
}

MTLRef<MTLDepthStencilState> MetalStateCaches::CreateDepthStencilState(const MetalDepthStencilKey& key)
{
    MTLRef<MTLStencilDescriptor> front, back;
    // When stencilPresent is false both faces stay null, whatever the stencil state asks for.
    if (key.stencil != nullptr && key.stencilPresent)
    {
        const GfxStencilState& s = key.stencil->sourceState;
        front = MakeStencil(s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront, s);
        back = MakeStencil(s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack, s);
    }
    MTLRef<MTLDepthStencilDescriptor> descriptor = MetalNew<MTLDepthStencilDescriptor>(GetMetalClasses().depthStencilDescriptor);
    // Without a depth state every fragment passes, and the next line then keeps depth from being
    // written.
    descriptor->depthCompareFunction = MetalDepthCompare(key.depth != nullptr ? key.depth->sourceState.depthFunc : kFuncAlways);
    descriptor->depthWriteEnabled = key.depthPresent && key.depth != nullptr && key.depth->sourceState.depthWrite != 0;
    // Old OS versions take the faces the other way round under a flipped projection.
    if (GetGraphicsCaps().metal.swapsStencilOnInvertedWinding && key.projectionInverted)
        std::swap(front, back);
    descriptor->frontFaceStencil = front;
    descriptor->backFaceStencil = back;
    char label[32];
    // The state is not in the map yet, so the first is labelled DepthState_#0 and the second
    // DepthState_#1.
    std::snprintf(label, sizeof(label), "DepthState_#%i", static_cast<int>(m_DepthStencil.size()));
    descriptor->setLabel(label);
    return m_Device->newDepthStencilStateWithDescriptor(descriptor.get());
}

// The map is keyed by the function's address. The entry holds a reference to the function as well,
// so that the address cannot pass to another function while the entry lives. A failed creation is
// cached as null.
MTLComputePipelineState* MetalStateCaches::GetComputePipelineState(MTLFunction* function)
{
    auto found = m_ComputePipelines.find(function);
    if (found != m_ComputePipelines.end())
        return found->second.second.get();
    MTLRef<MTLCompileError> error;
    MTLRef<MTLComputePipelineState> state = m_Device->newComputePipelineStateWithFunction(function, error);
    if (error)
        PrintConsoleMessage("Metal: Error creating compute pipeline state: %s\n%s\n", error->localizedDescription().c_str(), "");
    MTLComputePipelineState* result = state.get();
    m_ComputePipelines.emplace(function, std::make_pair(MTLRef<MTLFunction>(function), std::move(state)));
    return result;
}

// Must run before the program is destroyed: a later program at the same address could otherwise
// match the old keys and get a pipeline built from other code.
void MetalStateCaches::RemovePipelinesOfProgram(const GpuProgramMetal* program)
{
    m_Pipelines.RemoveIf([program](const MetalPipelineKey& key) { return key.vertexProgram == program || key.fragmentProgram == program; });
}

// The map is keyed by function, so finding a state means walking all entries; erase returns the
// next one, which keeps the iteration valid. A null state removes the entries whose creation
// failed.
void MetalStateCaches::RemoveComputePipeline(const MTLComputePipelineState* state)
{
    for (auto entry = m_ComputePipelines.begin(); entry != m_ComputePipelines.end();)
        entry = entry->second.second.get() == state ? m_ComputePipelines.erase(entry) : std::next(entry);
}
