#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformLayer/Substance/SubstanceGraph.h"
#include "PlatformLayer/Substance/SubstanceImages.h"
#include "PlatformLayer/Substance/SubstanceKit.h"
#include "PlatformLayer/Substance/SubstanceKitRecording.h"

using substance_kit::EnterCall;
using substance_kit::Args;
using substance_kit::Num;
using substance_kit::Ref;

struct SubstanceContext
{
    uint32_t serial = 0;
    SubstanceCallbacks callbacks{};
};

struct SubstanceHandle
{
    uint32_t serial = 0;
    SubstanceContext* context = nullptr;
    void* userData = nullptr;
    SubstanceGraph graph;
    // Graph indices of the inputs the handle offers (the non-constant ones).
    std::vector<size_t> offered;
    std::vector<uint32_t> pushed;
    SubstanceHardwareResources resources{};
};

namespace
{
int32_t ComponentsOf(int32_t type)
{
    switch (type)
    {
    case kSubstanceInputFloat:
    case kSubstanceInputInt:
        return 1;
    case kSubstanceInputFloat2:
    case kSubstanceInputInt2:
        return 2;
    case kSubstanceInputFloat3:
    case kSubstanceInputInt3:
        return 3;
    case kSubstanceInputFloat4:
    case kSubstanceInputInt4:
        return 4;
    default:
        return 0;
    }
}

bool IsIntType(int32_t type) { return type == kSubstanceInputInt || (type >= kSubstanceInputInt2 && type <= kSubstanceInputInt4); }

// An image input stands for its average colour.
void AverageImage(const SubstanceImageDesc& image, float out[4])
{
    double sum[4] = {0, 0, 0, 0};
    const uint8_t* rows = static_cast<const uint8_t*>(image.pixels);
    for (uint32_t y = 0; y < image.height; ++y)
    {
        for (uint32_t x = 0; x < image.width; ++x)
        {
            for (int i = 0; i < 4; ++i)
                sum[i] += rows[y * image.rowBytes + x * 4 + static_cast<uint32_t>(i)];
        }
    }
    const double count = static_cast<double>(image.width) * static_cast<double>(image.height);
    for (int i = 0; i < 4; ++i)
        out[i] = count > 0 ? static_cast<float>(sum[i] / count / 255.0) : 0.0f;
}

SubstanceRenderSettings SettingsOf(const SubstanceGraph& graph)
{
    SubstanceRenderSettings settings;
    int32_t log2Width = kSubstanceDefaultLog2Size;
    int32_t log2Height = kSubstanceDefaultLog2Size;
    if (const SubstanceGraphInput* size = graph.FindInputByName("$outputsize"))
    {
        log2Width = std::clamp(static_cast<int32_t>(size->value[0]), 0, kSubstanceMaxLog2Size);
        log2Height = std::clamp(static_cast<int32_t>(size->value[1]), 0, kSubstanceMaxLog2Size);
    }
    settings.width = 1 << log2Width;
    settings.height = 1 << log2Height;
    if (const SubstanceGraphInput* seed = graph.FindInputByName("$randomseed"))
        settings.seed = static_cast<int32_t>(seed->value[0]);
    return settings;
}
} // namespace

int32_t substanceContextInit(SubstanceContext** context, const SubstanceCallbacks* callbacks)
{
    if (const int32_t code = EnterCall(__func__, ""))
        return code;
    if (context == nullptr || callbacks == nullptr || callbacks->allocate == nullptr || callbacks->outputDelivered == nullptr)
        return kSubstanceErrorInvalidArgument;
    *context = new SubstanceContext;
    (*context)->serial = substance_kit::NextSerial();
    (*context)->callbacks = *callbacks;
    return kSubstanceOk;
}

int32_t substanceContextRelease(SubstanceContext* context)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(context ? context->serial : 0)})))
        return code;
    delete context;
    return kSubstanceOk;
}

int32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size, void* userData)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(context ? context->serial : 0), Num(static_cast<int64_t>(size))})))
        return code;
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorInvalidArgument;
    SubstanceGraph graph;
    if (!ReadSubstanceGraph(data, size, true, graph))
        return kSubstanceErrorBadData;
    SubstanceHandle* made = new SubstanceHandle;
    made->serial = substance_kit::NextSerial();
    made->context = context;
    made->userData = userData;
    made->graph = std::move(graph);
    for (size_t i = 0; i < made->graph.inputs.size(); ++i)
    {
        if (!made->graph.inputs[i].constant)
            made->offered.push_back(i);
    }
    *handle = made;
    return kSubstanceOk;
}

int32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(index)})))
        return code;
    if (handle == nullptr || desc == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->offered.size())
        return kSubstanceErrorIndexOutOfRange;
    const SubstanceGraphInput& input = handle->graph.inputs[handle->offered[index]];
    *desc = SubstanceInputDesc{input.uid, input.type, input.name.c_str()};
    return kSubstanceOk;
}

int32_t substanceHandleSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int32_t type, const void* value, const void* hint)
{
    (void)hint;
    if (const int32_t code =
            EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(flags), Num(index), Num(type), value != nullptr ? "value" : "null"})))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->offered.size())
        return kSubstanceErrorIndexOutOfRange;
    SubstanceGraphInput& input = handle->graph.inputs[handle->offered[index]];
    if (type != input.type)
        return kSubstanceErrorTypeMismatch;
    if ((flags & kSubstanceInputHint) != 0)
        return kSubstanceOk;
    if (value == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (type == kSubstanceInputImage)
    {
        const SubstanceImageDesc& image = *static_cast<const SubstanceImageDesc*>(value);
        if (image.pixels == nullptr || image.rowBytes < image.width * 4)
            return kSubstanceErrorInvalidArgument;
        AverageImage(image, input.value);
        return kSubstanceOk;
    }
    const int32_t count = ComponentsOf(type);
    for (int32_t i = 0; i < count; ++i)
    {
        if (IsIntType(type))
            input.value[i] = static_cast<float>(static_cast<const int32_t*>(value)[i]);
        else
            input.value[i] = static_cast<const float*>(value)[i];
    }
    return kSubstanceOk;
}

int32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputUIDs, uint32_t count, void* reserved)
{
    (void)reserved;
    std::string list;
    for (uint32_t i = 0; outputUIDs != nullptr && i < count; ++i)
        list += (i == 0 ? "" : " ") + Num(outputUIDs[i]);
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(flags), "[" + list + "]", Num(count)})))
        return code;
    if (handle == nullptr || (outputUIDs == nullptr && count != 0))
        return kSubstanceErrorInvalidArgument;
    for (uint32_t i = 0; i < count; ++i)
    {
        const SubstanceGraphOutput* output = handle->graph.FindOutput(outputUIDs[i]);
        if (output == nullptr || !output->selected)
            return kSubstanceErrorUnknownIdentifier;
    }
    // A hint push only announces what will be asked for next.
    if (flags == kSubstancePushHint)
        return kSubstanceOk;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (std::find(handle->pushed.begin(), handle->pushed.end(), outputUIDs[i]) == handle->pushed.end())
            handle->pushed.push_back(outputUIDs[i]);
    }
    return kSubstanceOk;
}

int32_t substanceHandleStart(SubstanceHandle* handle, uint32_t mode)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(mode)})))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    const SubstanceRenderSettings settings = SettingsOf(handle->graph);
    int32_t answer = kSubstanceOk;
    std::vector<uint32_t> pushed;
    pushed.swap(handle->pushed);
    for (uint32_t uid : pushed)
    {
        const SubstanceGraphOutput& output = *handle->graph.FindOutput(uid);
        const int32_t mipCount = output.mipCount == 0 ? SubstanceFullMipCount(settings.width, settings.height) : output.mipCount;
        const size_t size = SubstanceChainSize(output.format, settings.width, settings.height, mipCount);
        void* pixels = handle->context->callbacks.allocate(size, 16);
        if (pixels == nullptr)
        {
            answer = kSubstanceErrorOutOfMemory;
            continue;
        }
        SubstanceRenderOutput(handle->graph, output, settings, mipCount, static_cast<uint8_t*>(pixels));
        SubstanceTexture texture{pixels,
                                 static_cast<uint16_t>(settings.width),
                                 static_cast<uint16_t>(settings.height),
                                 static_cast<uint8_t>(output.format),
                                 0,
                                 static_cast<uint8_t>(output.mipCount)};
        handle->context->callbacks.outputDelivered(handle, uid, texture, handle->userData);
    }
    return answer;
}

int32_t substanceHandleFlush(SubstanceHandle* handle)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0)})))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    handle->pushed.clear();
    return kSubstanceOk;
}

int32_t substanceHandleSetHardwareResources(SubstanceHandle* handle, int32_t mode, const SubstanceHardwareResources* resources,
                                            const SubstanceHardwareResources* reserved)
{
    const std::string budget = resources != nullptr ? Num(static_cast<int64_t>(resources->memoryBudget)) : "null";
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(mode), budget, reserved != nullptr ? "record" : "null"})))
        return code;
    if (handle == nullptr || resources == nullptr || mode != 0)
        return kSubstanceErrorInvalidArgument;
    handle->resources = *resources;
    return kSubstanceOk;
}

int32_t substanceHandleRelease(SubstanceHandle* handle)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0)})))
        return code;
    delete handle;
    return kSubstanceOk;
}

const SubstanceHardwareResources* substanceHandleGetHardwareResources(const SubstanceHandle* handle)
{
    return handle != nullptr ? &handle->resources : nullptr;
}
