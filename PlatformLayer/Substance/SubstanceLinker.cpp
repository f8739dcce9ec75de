#include <algorithm>
#include <set>

#include "PlatformLayer/Substance/SubstanceGraph.h"
#include "PlatformLayer/Substance/SubstanceKit.h"
#include "PlatformLayer/Substance/SubstanceKitRecording.h"

using substance_kit::EnterCall;
using substance_kit::Args;
using substance_kit::Num;
using substance_kit::Ref;

struct SubstanceLinkerContext
{
    uint32_t serial = 0;
    SubstanceLinkerUIDCallback uidCallback = nullptr;
};

struct SubstanceLinkerHandle
{
    uint32_t serial = 0;
    SubstanceLinkerContext* context = nullptr;
    SubstanceGraph graph;
    std::set<uint32_t> selected;
    std::vector<uint8_t> linked;
};

namespace
{
// A pushed identifier already in use gets the next free one; the change goes
// to the context's callback and to every reference inside the assembly.
void RenumberCollisions(SubstanceLinkerHandle& handle, SubstanceGraph& pushed)
{
    uint32_t next = std::max(handle.graph.LargestUID(), pushed.LargestUID()) + 1;
    auto notify = [&](uint32_t kind, uint32_t previous, uint32_t replacement) {
        if (handle.context->uidCallback != nullptr)
            handle.context->uidCallback(kind, previous, replacement);
    };
    for (SubstanceGraphInput& input : pushed.inputs)
    {
        if (handle.graph.FindInput(input.uid) == nullptr && handle.graph.FindOutput(input.uid) == nullptr)
            continue;
        const uint32_t previous = input.uid;
        input.uid = next++;
        for (SubstanceGraphOutput& output : pushed.outputs)
        {
            output.colorInputA = output.colorInputA == previous ? input.uid : output.colorInputA;
            output.colorInputB = output.colorInputB == previous ? input.uid : output.colorInputB;
        }
        notify(1, previous, input.uid);
    }
    for (SubstanceGraphOutput& output : pushed.outputs)
    {
        if (handle.graph.FindInput(output.uid) == nullptr && handle.graph.FindOutput(output.uid) == nullptr)
            continue;
        const uint32_t previous = output.uid;
        output.uid = next++;
        for (SubstanceGraphOutput& other : pushed.outputs)
        {
            other.derivedFrom = other.derivedFrom == previous ? output.uid : other.derivedFrom;
            for (SubstanceShuffleChannel& channel : other.shuffle.channels)
                channel.sourceUID = channel.sourceUID == previous ? output.uid : channel.sourceUID;
        }
        notify(0, previous, output.uid);
    }
}

bool IsKitFormat(int32_t format)
{
    return format == kSubstanceFormatRGBA8 || format == kSubstanceFormatDXT1 || format == kSubstanceFormatPVRTC4 || format == kSubstanceFormatETC1 ||
           format == kSubstanceFormatDXT5;
}
} // namespace

int32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t platform)
{
    if (const int32_t code = EnterCall(__func__, Args({Num(apiVersion), Num(platform)})))
        return code;
    if (context == nullptr || apiVersion != kSubstanceLinkerApiVersion || platform != kSubstanceLinkerPlatform)
        return kSubstanceErrorInvalidArgument;
    *context = new SubstanceLinkerContext;
    (*context)->serial = substance_kit::NextSerial();
    return kSubstanceOk;
}

int32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t callbackType, SubstanceLinkerUIDCallback callback)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(context ? context->serial : 0), Num(callbackType)})))
        return code;
    if (context == nullptr || callbackType != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceErrorInvalidArgument;
    context->uidCallback = callback;
    return kSubstanceOk;
}

int32_t substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(context ? context->serial : 0)})))
        return code;
    delete context;
    return kSubstanceOk;
}

int32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(context ? context->serial : 0)})))
        return code;
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorInvalidArgument;
    *handle = new SubstanceLinkerHandle;
    (*handle)->serial = substance_kit::NextSerial();
    (*handle)->context = context;
    return kSubstanceOk;
}

int32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(static_cast<int64_t>(size))})))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    SubstanceGraph pushed;
    if (!ReadSubstanceGraph(data, size, false, pushed))
        return kSubstanceErrorBadData;
    RenumberCollisions(*handle, pushed);
    for (SubstanceGraphOutput& output : pushed.outputs)
        output.selected = true;
    handle->graph.inputs.insert(handle->graph.inputs.end(), pushed.inputs.begin(), pushed.inputs.end());
    handle->graph.outputs.insert(handle->graph.outputs.end(), pushed.outputs.begin(), pushed.outputs.end());
    return kSubstanceOk;
}

int32_t substanceLinkerHandleShuffleOutput(SubstanceLinkerHandle* handle, uint32_t* newUID, int32_t format, int32_t mipCount, int32_t mode,
                                           const SubstanceShuffle* shuffle)
{
    const uint32_t source = shuffle != nullptr ? shuffle->channels[0].sourceUID : 0;
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(format), Num(mipCount), Num(mode), Num(source),
                                                        Num(shuffle != nullptr ? shuffle->applyValues : 0)})))
        return code;
    if (handle == nullptr || newUID == nullptr || shuffle == nullptr || mode != kSubstanceLinkerShuffleMode || !IsKitFormat(format) ||
        mipCount < 0 || mipCount > kSubstanceMaxLog2Size + 1)
        return kSubstanceErrorInvalidArgument;
    // The copy is described by the output of its red slot's source; every
    // slot's source must be a pushed output.
    for (const SubstanceShuffleChannel& channel : shuffle->channels)
    {
        const SubstanceGraphOutput* found = handle->graph.FindOutput(channel.sourceUID);
        if (found == nullptr || found->shuffled || channel.sourceChannel > 3)
            return kSubstanceErrorUnknownIdentifier;
    }
    SubstanceGraphOutput copy = *handle->graph.FindOutput(source);
    copy.uid = handle->graph.LargestUID() + 1;
    copy.derivedFrom = source;
    copy.shuffled = true;
    copy.shuffle = *shuffle;
    copy.format = format;
    copy.mipCount = mipCount;
    copy.selected = true;
    handle->graph.outputs.push_back(copy);
    *newUID = copy.uid;
    return kSubstanceOk;
}

int32_t substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t values[4])
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(inputUID), Num(values[0]), Num(values[1]), Num(values[2]),
                                                        Num(values[3])})))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    SubstanceGraphInput* input = handle->graph.FindInput(inputUID);
    if (input == nullptr)
        return kSubstanceErrorUnknownIdentifier;
    input->constant = true;
    for (int i = 0; i < 4; ++i)
        input->value[i] = static_cast<float>(values[i]);
    return kSubstanceOk;
}

int32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int32_t mode, uint32_t outputUID)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0), Num(mode), Num(outputUID)})))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (mode == kSubstanceSelectNone)
    {
        for (SubstanceGraphOutput& output : handle->graph.outputs)
            output.selected = false;
        return kSubstanceOk;
    }
    if (mode != kSubstanceSelectKeep)
        return kSubstanceErrorInvalidArgument;
    bool found = false;
    for (SubstanceGraphOutput& output : handle->graph.outputs)
    {
        if (output.uid == outputUID || output.derivedFrom == outputUID)
        {
            output.selected = true;
            found = true;
        }
    }
    return found ? kSubstanceOk : kSubstanceErrorUnknownIdentifier;
}

int32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0)})))
        return code;
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceErrorInvalidArgument;
    const bool anySelected =
        std::any_of(handle->graph.outputs.begin(), handle->graph.outputs.end(), [](const SubstanceGraphOutput& o) { return o.selected; });
    if (!anySelected)
        return kSubstanceErrorNothingSelected;
    handle->linked = WriteSubstanceGraph(handle->graph, true);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceOk;
}

int32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (const int32_t code = EnterCall(__func__, Args({Ref(handle ? handle->serial : 0)})))
        return code;
    delete handle;
    return kSubstanceOk;
}
