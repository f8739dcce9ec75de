/*
 * Packs a batch of materials into one shared kit package. Each record's assembly goes into a
 * common linker, its outputs are replaced by shuffled ones and its constants are fixed; then the
 * wanted outputs are selected, the batch is linked, and a kit handle is opened on the result to
 * find where each input ended up. Identifiers exist in an archive and a package form, and the
 * linker may change the package form through a callback that finds its record in
 * s_CurrentLinkRecord, so that pointer must be set before anything is pushed. A failing record is
 * marked broken and dropped while the others go on, but a failure of the common steps breaks all
 * records still in the batch.
 */
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinking.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

namespace
{
// The record identifier changes apply to; one batch at a time on the worker.
ProceduralMaterialData* s_CurrentLinkRecord = nullptr;

// Matching goes by archive identifier, which stays as it is; only the package identifier moves. If
// output 7 collides and becomes 1007, its archive identifier is still 7, and an output taking its
// alpha from 7 now points to 1007 as well.
void OnLinkerUIDChanged(uint32_t kind, uint32_t previous, uint32_t replacement)
{
    ProceduralMaterialData* record = s_CurrentLinkRecord;
    if (record == nullptr)
        return;
    if (kind == 0)
    {
        for (SubstanceOutputDesc& output : record->outputs)
        {
            if (output.ArchiveUID() == previous)
                output.SetPackageUID(replacement);
            if (output.AlphaArchiveUID() == previous)
                output.SetAlphaPackageUID(replacement);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : record->inputs)
        {
            if (input.archiveUID == previous)
            {
                input.packageUID = replacement;
                break;
            }
        }
    }
}

// Sets the flag only; callers report the error themselves.
void Break(std::vector<ProceduralMaterialData*>& records)
{
    for (ProceduralMaterialData* record : records)
        record->Set(kProceduralBroken);
}

void ErrorAgainst(const ProceduralMaterialData& record, const core::string& message) { ErrorStringObject(message, record.material); }

// A linker context and the handle made from it. There is no destructor, so each path that called
// Open has to call Close, including after a failed Open.
struct LinkerPair
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;

    bool Open()
    {
        if (substanceLinkerContextInit(&context, kSubstanceLinkerApiVersion, kSubstanceLinkerPlatform) != 0)
        {
            // Nulling the pointer after a failed init tells Close that there is nothing to
            // release.
            context = nullptr;
            return false;
        }
        // Here the context stays set on failure, and Close releases it.
        if (substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision, &OnLinkerUIDChanged) != 0)
            return false;
        if (substanceLinkerHandleInit(&handle, context) != 0)
        {
            handle = nullptr;
            return false;
        }
        return true;
    }
    void Close()
    {
        // The handle was created from the context, so it goes first.
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        handle = nullptr;
        context = nullptr;
    }
};

// Learns the archive identifiers of the inputs from a link of the assembly
// alone; false when linking it failed.
bool LearnInputIdentifiers(SubstanceSystem& system, ProceduralMaterialData& record)
{
    // A separate linker keeps this trial link out of the batch, which must receive the assembly
    // only through its own push.
    LinkerPair own;
    const void* linked = nullptr;
    size_t linkedSize = 0;
    const std::vector<uint8_t>& assembly = record.archiveData->assembly;
    ProceduralMaterialData* current = s_CurrentLinkRecord;
    s_CurrentLinkRecord = nullptr; // its collisions are not the batch's
    const bool ok = own.Open() && substanceLinkerHandlePushAssemblyMemory(own.handle, assembly.data(), assembly.size()) == 0 &&
                    substanceLinkerHandleLink(own.handle, &linked, &linkedSize) == 0;
    s_CurrentLinkRecord = current;
    if (!ok)
    {
        own.Close();
        return false;
    }
    SubstanceHandle* handle = nullptr;
    if (substanceHandleInit(&handle, system.GetKitContext(), linked, linkedSize, &system) == 0)
    {
        // Descriptions are matched by position, so record.inputs must be in the order in which the
        // kit lists the assembly's inputs. An input whose description cannot be read keeps its old
        // identifier.
        for (size_t i = 0; i < record.inputs.size(); ++i)
        {
            SubstanceInputDesc desc{};
            if (substanceHandleGetInputDesc(handle, static_cast<uint32_t>(i), &desc) == 0)
                record.inputs[i].archiveUID = desc.uid;
        }
        // The kit handle was opened on data obtained from the trial linker, so it is released
        // before that linker closes.
        substanceHandleRelease(handle);
    }
    own.Close();
    return true;
}

// Steps of one record; false when it was broken and left out.
bool AddRecordToBatch(SubstanceSystem& system, SubstanceLinkerHandle* batch, ProceduralMaterialData& record)
{
    s_CurrentLinkRecord = &record;
    // The package identifiers of outputs, inputs and alpha sources are all reset before the push.
    // Resetting them later would overwrite replacements that the collision callback had just
    // stored.
    for (SubstanceOutputDesc& output : record.outputs)
        output.SetPackageUID(output.ArchiveUID());
    // A zero identifier on the first input stands for the whole list not having been learned yet;
    // the other inputs are not checked.
    if (!record.inputs.empty() && record.inputs[0].archiveUID == 0 && record.archiveData != nullptr && !LearnInputIdentifiers(system, record))
    {
        ErrorAgainst(record, "Failed to initialize substance linker");
        record.Set(kProceduralBroken);
        return false;
    }
    for (SubstanceInput& input : record.inputs)
        input.packageUID = input.archiveUID;
    for (SubstanceOutputDesc& output : record.outputs)
        output.SetAlphaPackageUID(output.AlphaArchiveUID());
    SubstanceArchiveData* archive = record.archiveData;
    if (archive == nullptr)
    {
        ErrorAgainst(record, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
        record.Set(kProceduralBroken);
        return false;
    }
    // Records sharing an archive share one push, unless a record of the same name already used it.
    // With names A, B, A on one archive, the first A pushes, B reuses that push, and the second A
    // pushes again.
    if (!archive->pushed || archive->pushedNames.count(record.name) != 0)
    {
        if (substanceLinkerHandlePushAssemblyMemory(batch, archive->assembly.data(), archive->assembly.size()) != 0)
        {
            ErrorAgainst(record, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
            record.Set(kProceduralBroken);
            return false;
        }
        archive->pushed = true;
    }
    archive->pushedNames.insert(record.name);
    // Must follow the push, because the shuffles refer to outputs by the package identifiers that
    // the push may have replaced.
    if (const int32_t code = ShuffleOutputs(batch, record.outputs, record.inputs))
    {
        ErrorAgainst(record, Format("Failed to pack substance (ShuffleOutputs, %d)", code));
        record.Set(kProceduralBroken);
        return false;
    }
    if (record.Has(kProceduralConstantsLinked))
    {
        for (const SubstanceInput& input : record.inputs)
        {
            if (!input.IsLinkableConstant())
                continue;
            // Uses the package identifier, so a constant whose input was renamed by a collision
            // still reaches the right one. Fractions are dropped by the conversion.
            const int32_t values[4] = {static_cast<int32_t>(input.value[0]), static_cast<int32_t>(input.value[1]), static_cast<int32_t>(input.value[2]),
                                       static_cast<int32_t>(input.value[3])};
            if (substanceLinkerHandleSetConstantInput(batch, input.packageUID, values) != 0)
                break;
        }
    }
    return true;
}

// Handle indices of a linked record's inputs; false (broken) when one that
// must be offered is not.
bool FindInputIndices(SubstanceHandle* handle, ProceduralMaterialData& record)
{
    // Indices from an earlier package mean nothing in this one, and -1 marks an input that has not
    // been found.
    for (SubstanceInput& input : record.inputs)
        input.handleIndex = -1;
    SubstanceInputDesc desc{};
    // The package holds the inputs of the whole batch, so many indices match nothing in this
    // record. The loop ends at the first index the kit refuses.
    for (uint32_t index = 0; substanceHandleGetInputDesc(handle, index, &desc) == 0; ++index)
    {
        for (SubstanceInput& input : record.inputs)
        {
            if (input.packageUID == desc.uid)
                input.handleIndex = static_cast<int32_t>(index);
        }
    }
    for (const SubstanceInput& input : record.inputs)
    {
        // A constant fixed at link time may be missing from the handle; any other missing input
        // could never be given a value.
        if (input.handleIndex == -1 && !(record.Has(kProceduralConstantsLinked) && input.IsLinkableConstant()))
            return false;
    }
    return true;
}

// Select, link and take the data into the package; false when the batch ends.
bool LinkSelected(SubstancePackage* package, LinkerPair& batch, std::vector<ProceduralMaterialData*>& linked)
{
    // The list must not be empty; LinkMaterials returns before this call when it is.
    ProceduralMaterialData& first = *linked.front();
    // The archive stores linked data under a single material name, so only a batch of one can use
    // the store.
    const bool keepInArchive = linked.size() == 1 && first.Has(kProceduralKeepLinkedInArchive) && first.archiveData != nullptr;
    if (keepInArchive)
    {
        // Data stored by an earlier link is used directly and the batch is not linked at all. The
        // bytes belong to the archive, hence dataNotOwned, which keeps the package from freeing
        // them.
        if (const SubstanceArchiveData::LinkedData* stored = first.archiveData->FindLinkedData(first.name))
        {
            package->linkedData = stored->data;
            package->linkedDataSize = stored->size;
            package->dataNotOwned = true;
            return true;
        }
    }
    const void* data = nullptr;
    size_t size = 0;
    if (substanceLinkerHandleLink(batch.handle, &data, &size) != 0)
    {
        ErrorAgainst(first, "Failed to pack substances (substanceLinkerHandleLink)");
        Break(linked);
        return false;
    }
    if (keepInArchive)
    {
        // The store makes its own copy, so the package has to point to that copy and not to the
        // linker's buffer.
        if (first.archiveData->StoreLinkedData(first.name, data, size))
        {
            const SubstanceArchiveData::LinkedData* stored = first.archiveData->FindLinkedData(first.name);
            package->linkedData = stored->data;
            package->linkedDataSize = stored->size;
            package->dataNotOwned = true;
            return true;
        }
        // Not fatal: the package takes a private copy below instead.
        WarningString(Format("Failed to save SBSBIN data for material %s", first.name.c_str()));
    }
    if (!package->TakeLinkedData(data, size))
    {
        ErrorString("Could not allocate memory for Substance linked data");
        Break(linked);
        return false;
    }
    return true;
}
} // namespace

// Each channel names a source output, a channel in it and the values for 0 and 1: the pair 0, 1
// keeps a channel and 1, 0 flips it, so 0.25 becomes 0.75. It reads the current package
// identifiers, so it has to run before ShuffleOutputs replaces the output's own.
SubstanceShuffle MakeSubstanceShuffle(const SubstanceOutputDesc& output)
{
    SubstanceShuffle shuffle{};
    const uint32_t self = output.PackageUID();
    auto slot = [&](uint32_t source, uint32_t channel, float at0, float at1) { return SubstanceShuffleChannel{source, channel, at0, at1}; };
    SubstanceShuffleChannel rgba[4];
    if (output.usage == kLightmapFormatNormalAlphaGreen)
    {
        // This normal layout repeats flipped channel 1 in red, green and blue and moves channel 0
        // to alpha.
        rgba[0] = rgba[1] = rgba[2] = slot(self, 1, 1, 0);
        rgba[3] = slot(self, 0, 0, 1);
        shuffle.applyValues = 1;
    }
    else if (output.usage == kLightmapFormatNormalUnpacked)
    {
        // The unpacked layout keeps the channels in place and flips only channel 1.
        rgba[0] = slot(self, 0, 0, 1);
        rgba[1] = slot(self, 1, 1, 0);
        rgba[2] = slot(self, 2, 0, 1);
        rgba[3] = slot(self, 3, 0, 1);
        shuffle.applyValues = 1;
    }
    else
    {
        const bool inverted = output.alphaSourceIsInverted;
        for (uint32_t c = 0; c < 3; ++c)
            rgba[c] = slot(self, c, inverted ? 0.0f : 0.0f, 1.0f);
        // Alpha comes from another output only when a source is set and has a package identifier;
        // otherwise the output's own alpha is used.
        const uint32_t alpha = output.alphaSource != 0 && output.AlphaPackageUID() != 0 ? output.AlphaPackageUID() : self;
        // A grayscale source is read from its first channel, any other from its alpha. Inversion
        // swaps the end values, so alpha 0.25 comes out as 0.75.
        rgba[3] = slot(alpha, output.alphaSourceIsGrayscale ? 0 : 3, inverted ? 1.0f : 0.0f, inverted ? 0.0f : 1.0f);
        shuffle.applyValues = inverted ? 1 : 0;
    }
    // Format 5 puts alpha first: rgba[3] goes to channel 0, and red, green and blue move to 1, 2
    // and 3. The kit format for it is still RGBA8, so this reordering alone produces the layout.
    static const int kArgbSlots[4] = {1, 2, 3, 0};
    const bool argb = output.outputFormat == 5;
    for (int c = 0; c < 4; ++c)
        shuffle.channels[argb ? kArgbSlots[c] : c] = rgba[c];
    return shuffle;
}

int32_t SubstanceKitFormatForTextureFormat(int32_t textureFormat)
{
    switch (textureFormat)
    {
    case 10: return kSubstanceFormatDXT1;
    case 12: return kSubstanceFormatDXT5;
    case 32:
    case 33: return kSubstanceFormatPVRTC4;
    case 34: return kSubstanceFormatETC1;
    // Any format not listed is requested uncompressed, format 5 included.
    default: return kSubstanceFormatRGBA8;
    }
}

int32_t ShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<SubstanceOutputDesc>& outputs, std::vector<SubstanceInput>& inputs)
{
    for (SubstanceOutputDesc& output : outputs)
    {
        // Kept because LinkMaterials selects outputs by this identifier after the package
        // identifier has been replaced.
        output.uidBeforeShuffle = output.PackageUID();
        const SubstanceShuffle shuffle = MakeSubstanceShuffle(output);
        uint32_t newUID = 0;
        // An error returns at once, leaving earlier outputs already renamed; AddRecordToBatch then
        // breaks the whole record.
        if (const int32_t code = substanceLinkerHandleShuffleOutput(linker, &newUID, SubstanceKitFormatForTextureFormat(output.outputFormat), output.mipmaps,
                                                                   kSubstanceLinkerShuffleMode, &shuffle))
            return code;
        output.SetPackageUID(newUID);
        // An output that borrows alpha must be regenerated when its source changes. If output 9
        // takes alpha from 7, an input affecting {7} now affects {7, 9}; otherwise ApplyInputs
        // would miss 9.
        if (output.alphaSource != 0)
        {
            for (SubstanceInput& input : inputs)
            {
                if (input.affectedOutputs.count(output.AlphaArchiveUID()) != 0)
                    input.affectedOutputs.insert(output.ArchiveUID());
            }
        }
    }
    return 0;
}

void LinkMaterials(SubstanceSystem& system, std::vector<ProceduralMaterialData*>& records)
{
    if (records.empty())
        return;
    LinkerPair batch;
    if (!batch.Open())
    {
        batch.Close();
        ErrorString("Failed to initialize substance linker");
        Break(records);
        return;
    }
    std::vector<ProceduralMaterialData*> linked;
    for (ProceduralMaterialData* record : records)
    {
        // These records are passed over without an error and get no package.
        if (record->Has(kProceduralBroken) || record->loadingBehavior == kProceduralLoadingBakeAndDiscard)
            continue;
        if (AddRecordToBatch(system, batch.handle, *record))
            linked.push_back(record);
    }
    // Each record's identifiers are settled now, so later callbacks must not touch the last one
    // added.
    s_CurrentLinkRecord = nullptr;
    // The pushed marks describe this batch's linker only. If a path out left them set, the next
    // batch would skip pushing the assembly into its new linker.
    auto resetArchives = [&]() {
        for (ProceduralMaterialData* record : records)
        {
            if (record->archiveData != nullptr)
            {
                record->archiveData->pushed = false;
                record->archiveData->pushedNames.clear();
            }
        }
    };
    // Everything is deselected first, so that only the outputs named below are kept.
    if (!linked.empty() && substanceLinkerHandleSelectOutputs(batch.handle, kSubstanceSelectNone, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        Break(linked);
        linked.clear();
    }
    // Going backwards makes erasing harmless to the walk: removing index 1 of three shifts index
    // 2, which was already visited, and index 0 comes next.
    for (size_t i = linked.size(); i-- > 0;)
    {
        for (const SubstanceOutputDesc& output : linked[i]->outputs)
        {
            if (const int32_t code = substanceLinkerHandleSelectOutputs(batch.handle, kSubstanceSelectKeep, output.uidBeforeShuffle))
            {
                ErrorString(Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", code));
                linked[i]->Set(kProceduralBroken);
                linked.erase(linked.begin() + static_cast<std::ptrdiff_t>(i));
                // linked[i] no longer means this record after the erase, so its output loop has to
                // end here.
                break;
            }
        }
    }
    if (linked.empty())
    {
        resetArchives();
        batch.Close();
        return;
    }
    SubstancePackage* package = CreateSubstancePackage();
    if (package == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        Break(linked);
        resetArchives();
        batch.Close();
        return;
    }
    // Linked data sits in the linker until LinkSelected has copied it, so the batch may close only
    // after this call.
    const bool haveData = LinkSelected(package, batch, linked);
    resetArchives();
    batch.Close();
    if (!haveData)
    {
        package->Release();
        return;
    }
    // The handle is opened on the package's data pointer, not on the linker's buffer, which is
    // gone by now.
    if (substanceHandleInit(&package->handle, system.GetKitContext(), package->linkedData, package->linkedDataSize, &system) != 0)
    {
        package->handle = nullptr;
        ErrorAgainst(*linked.front(), "Failed to pack substances (substanceHandleInit)");
        Break(linked);
        package->Release();
        return;
    }
    for (ProceduralMaterialData* record : linked)
    {
        if (!FindInputIndices(package->handle, *record))
        {
            ErrorAgainst(*record, "Failed to pack substances (SubstanceInputDesc)");
            // Only this record is lost; the others still share the package.
            record->Set(kProceduralBroken);
            continue;
        }
        // The package does not own the data only when it came from the
        // archive's store (LinkSelected says so); a copy it took stays its own.
        package->firstGenerationsPending.fetch_add(1);
        record->Set(kProceduralNewlyLinked);
        record->SetPackage(package);
    }
    package->Release();
}
