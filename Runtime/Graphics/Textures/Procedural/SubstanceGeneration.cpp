/*
 * Turns one generation request into kit calls, trying the cache first and computing only what it
 * could not supply. Generate runs ApplyInputs and PushOutputs twice: the first pair hands over
 * real values and queues outputs, the second repeats the round as hints and clears the input flags
 * the first pair still relied on. The set of changed outputs links the steps: inputs add archive
 * identifiers to it, and PushOutputs translates them to the package identifiers the kit knows. The
 * outputs being computed are left in the system's in-flight map.
 */
#include "Runtime/Graphics/Textures/Procedural/SubstanceGeneration.h"

#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

namespace
{
// The size image inputs are fetched at from their textures.
constexpr int32_t kSubstanceImageInputSize = 64;

// Values of such inputs were fixed by the linker in AddRecordToBatch, so the kit handle need not
// offer them and their handleIndex may stay -1.
bool IsConstant(const ProceduralMaterialData& record, const SubstanceInput& input)
{
    return record.Has(kProceduralConstantsLinked) && input.IsLinkableConstant();
}

// Asks the main thread for the texture's pixels once per request.
const SubstanceImageDesc* FetchImageInput(SubstanceSystem& system, ProceduralMaterialData& record, SubstanceImageInput& imageInput)
{
    // The image stays on the record, so later calls skip the request and only refresh the
    // description from it.
    if (imageInput.image == nullptr)
    {
        imageInput.image = KESTU_NEW(Image, kMemSubstance)(kSubstanceImageInputSize, kSubstanceImageInputSize, kTexFormatRGBA32);
        system.RequestImageInput(record.material, imageInput.texture, imageInput.image);
    }
    SubstanceImageDesc& desc = imageInput.description;
    desc.pixels = imageInput.image->GetImageData();
    desc.width = static_cast<uint32_t>(imageInput.image->GetWidth());
    desc.height = static_cast<uint32_t>(imageInput.image->GetHeight());
    desc.rowBytes = static_cast<uint32_t>(imageInput.image->GetRowBytes());
    // The returned pointer is into the record's own imageInputs, so it holds only while that
    // vector is not resized.
    return desc.pixels != nullptr ? &desc : nullptr;
}

// Hands an input's value to the kit; the error text or null.
const char* HandToKit(SubstanceSystem& system, ProceduralMaterialData& record, SubstanceInput& input, int32_t imageIndex)
{
    SubstanceHandle* handle = record.package->handle;
    const uint32_t index = static_cast<uint32_t>(input.handleIndex);
    int32_t code = 0;
    if (input.valueType >= 0 && input.valueType <= 3)
        code = substanceHandleSetInput(handle, 0, index, input.valueType, input.value, nullptr);
    else if (IsSubstanceIntValueType(input.valueType))
    {
        // These types are passed as integers, so all four stored values are converted first,
        // whatever the component count; any fraction is dropped.
        const int32_t values[4] = {static_cast<int32_t>(input.value[0]), static_cast<int32_t>(input.value[1]), static_cast<int32_t>(input.value[2]),
                                   static_cast<int32_t>(input.value[3])};
        code = substanceHandleSetInput(handle, 0, index, input.valueType, values, nullptr);
    }
    else if (input.valueType == kSubstanceInputImage)
    {
        // imageIndex counts image inputs only, and the record may hold fewer image slots than it
        // has inputs of that type.
        if (static_cast<int32_t>(record.imageInputs.size()) <= imageIndex)
            return "Failed to apply substance input image";
        const SubstanceImageDesc* desc = FetchImageInput(system, record, record.imageInputs[static_cast<size_t>(imageIndex)]);
        if (desc == nullptr)
            return "Failed to apply substance input image";
        code = substanceHandleSetInput(handle, 0, index, input.valueType, desc, nullptr);
    }
    else
        return "Unsupported substance input type";
    return code != 0 ? "Failed to apply substance input" : nullptr;
}
} // namespace

void ApplyInputs(SubstanceSystem& system, ProceduralMaterialData& record, bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs)
{
    int32_t imageIndex = 0;
    for (SubstanceInput& input : record.inputs)
    {
        // The slot is taken before the counter moves, and the counter moves before any continue,
        // so skipped image inputs still use up their slot. For inputs float, image, image the
        // values of k are 0, 0, 1.
        const int32_t k = imageIndex;
        if (input.valueType == kSubstanceInputImage)
            ++imageIndex;
        const bool constant = IsConstant(record, input);
        const bool dirty = (input.flags & kSubstanceInputDirty) != 0;
        // A dirty constant goes on, so that its outputs are regenerated, though line by line below
        // its value is withheld from the kit; a constant that is not dirty has nothing left to do.
        if (dirty)
            anyChange = true;
        else if (constant)
            continue;
        if (hintPass)
        {
            // Flags are cleared in the hint pass alone. Clearing them in the value pass would
            // leave this pass with no record of what changed.
            if ((input.flags & (kSubstanceInputValueChanged | kSubstanceInputHintWanted)) != 0)
            {
                if ((input.flags & kSubstanceInputNoHint) == 0 && input.handleIndex >= 0)
                {
                    if (const int32_t code = substanceHandleSetInput(record.package->handle, kSubstanceInputHint, static_cast<uint32_t>(input.handleIndex),
                                                                     input.valueType, nullptr, nullptr))
                        system.PostError(record.material, "Failed to apply substance input as hint", code);
                }
                anyChange = true;
                input.flags &= ~kSubstanceInputValueChanged;
            }
            if (dirty)
            {
                anyChange = true;
                input.flags &= ~kSubstanceInputDirty;
            }
            continue;
        }
        // Image inputs pass this test without any flag, so they are handed over in each value pass
        // that reaches them, and their outputs count as changed.
        if (!dirty && (input.flags & kSubstanceInputValueChanged) == 0 && input.valueType != kSubstanceInputImage)
            continue;
        if (!constant && input.handleIndex >= 0)
        {
            if (const char* error = HandToKit(system, record, input, k))
                system.PostError(record.material, error, 0);
        }
        // Runs for constants and for inputs without a handle index too: their outputs still need
        // regenerating even though nothing was handed to the kit.
        changedOutputs.insert(input.affectedOutputs.begin(), input.affectedOutputs.end());
    }
}

void PushOutputs(SubstanceSystem& system, ProceduralMaterialData& record, bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs,
                 const std::set<uint32_t>& readOutputs)
{
    if (!hintPass)
    {
        for (const SubstanceOutputDesc& output : record.outputs)
        {
            // An output that has a texture but was never generated is wanted even if no input
            // changed. Adding it in the value pass is enough, because the hint pass receives the
            // same set.
            if (output.texture != kInstanceIDNone && !output.generated)
            {
                changedOutputs.insert(output.ArchiveUID());
                anyChange = true;
            }
        }
    }
    std::map<uint32_t, SubstanceOutputDesc>& inFlight = system.GetOutputsInFlight();
    inFlight.clear();
    std::vector<uint32_t> list;
    for (const SubstanceOutputDesc& output : record.outputs)
    {
        // The two sets hold archive identifiers, while the list for the kit holds package
        // identifiers. An output with archive identifier 7 that was linked as 901 is looked up as
        // 7 and pushed as 901.
        if (output.texture == kInstanceIDNone || changedOutputs.count(output.ArchiveUID()) == 0 || readOutputs.count(output.ArchiveUID()) != 0)
            continue;
        inFlight[output.PackageUID()] = output;
        list.push_back(output.PackageUID());
    }
    if (list.empty())
    {
        // With nothing to push, earlier input changes no longer justify a computation. Emptying
        // the set also makes the following hint pass end here, which resets anyChange again after
        // ApplyInputs may have set it.
        changedOutputs.clear();
        anyChange = false;
        return;
    }
    if (const int32_t code = substanceHandlePushOutputs(record.package->handle, hintPass ? kSubstancePushHint : kSubstancePushAppend, list.data(),
                                                        static_cast<uint32_t>(list.size()), nullptr))
        system.PostError(record.material, "Failed to apply substance texture outputs", code);
}

bool Generate(SubstanceSystem& system, ProceduralMaterialData& record, std::map<InstanceID, SubstanceGeneratedImage>& generatedOutputs)
{
    // A broken material counts as finished, with no images added.
    if (record.Has(kProceduralBroken))
        return true;
    std::set<uint32_t> readOutputs;
    // Comes before the package check, so a material whose textured outputs are all cached needs no
    // linked package. After a partial read the images found stay in generatedOutputs, and
    // readOutputs keeps those outputs from being pushed.
    if (ReadCachedOutputs(record, generatedOutputs, readOutputs))
    {
        for (SubstanceInput& input : record.inputs)
            input.flags &= ~kSubstanceInputDirty;
        record.Clear(kProceduralRegenerateAll);
        return true;
    }
    if (record.package == nullptr || record.package->handle == nullptr)
        return false;
    system.ActivatePackage(record.package);
    // Read before the flag is cleared, since the choice to compute further down still depends on
    // it.
    const bool forceAll = record.Has(kProceduralRegenerateAll);
    record.Clear(kProceduralRegenerateAll);
    const bool readable = record.Has(kProceduralReadable);
    bool anyChange = false;
    std::set<uint32_t> changedOutputs;
    ApplyInputs(system, record, anyChange, false, changedOutputs);
    // Adds outputs without regard to their textures; PushOutputs drops those that have none or
    // came from the cache.
    if (forceAll || readable)
    {
        for (const SubstanceOutputDesc& output : record.outputs)
            changedOutputs.insert(output.ArchiveUID());
    }
    PushOutputs(system, record, anyChange, false, changedOutputs, readOutputs);
    // The hint round must come after the value round: it clears the dirty and changed flags, and
    // it reuses the changedOutputs that the first round collected.
    ApplyInputs(system, record, anyChange, true, changedOutputs);
    PushOutputs(system, record, anyChange, true, changedOutputs, readOutputs);
    // A forced or readable request computes even when PushOutputs found nothing to push and reset
    // anyChange.
    const bool compute = anyChange || forceAll || readable;
    if (readable || compute)
    {
        if (const int32_t code = substanceHandleStart(record.package->handle, 0))
            system.PostError(record.material, "Failed to start substance computation", code);
        substanceHandleFlush(record.package->handle);
        // Passing readOutputs keeps files that were just read from being written again.
        WriteCachedOutputs(record, generatedOutputs, readOutputs);
        return true;
    }
    substanceHandleFlush(record.package->handle);
    return false;
}
