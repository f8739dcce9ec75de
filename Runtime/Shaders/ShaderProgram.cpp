/*
 * Picks, for each stage of a pass, the compiled variant whose keywords best fit the enabled ones,
 * and makes that variant's GPU program the first time it is needed. A selection asks each stage's
 * program in turn; the program answers from its cache under a shared lock, or searches, creates
 * and caches under the exclusive one. When a GPU program proves unusable, the keyword sets
 * involved are marked on the stages, gathered in the pass block, and their variants are destroyed
 * before the selection runs again. After too many failures, or when a stage runs out of variants,
 * the error shader's variants stand in. Where both locks are held, the pass block's lock is taken
 * before a program's.
 */
#include "Runtime/Shaders/ShaderProgram.h"

#include <bit>
#include <cstring>

// A program's variant lookup hashes the wanted keyword set each time: the
// library's code compiled in here, so the 32-byte hash inlines with its
// length known.
#define XXH_INLINE_ALL
#define XXH_FORCE_ALIGN_CHECK 0
#include <xxhash.h>

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Shaders/ShaderReports.h"

bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return std::memcmp(a.words, b.words, sizeof(a.words)) == 0; }

// Covers the same bytes as operator==, so equal sets hash alike, which the cache lookup depends
// on.
uint32_t HashKeywordSet(const ShaderKeywordSet& set) { return XXH32(set.words, sizeof(set.words), kStringHashSeed); }

// With A, B and C wanted, a candidate {A, B} scores 2, the empty set 0, and {A, B, C, D} scores 3
// - 16 = -13. A keyword nobody asked for thus outweighs up to 16 matches, and a variant lacking
// some wanted keywords normally beats one that adds its own.
int32_t ScoreKeywordMatch(const ShaderKeywordSet& wanted, const ShaderKeywordSet& candidate)
{
    int32_t matched = 0;
    int32_t extra = 0;
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
    {
        matched += std::popcount(wanted.words[i] & candidate.words[i]);
        extra += std::popcount(candidate.words[i] & ~wanted.words[i]);
    }
    return matched - 16 * extra;
}

// ---- variant cache ------------------------------------------------------------

namespace
{
bool IsNullRenderer() { return GetRealRendererType() == kGfxRendererNull; }

// Merges created programs' property ids into a pass's list, which the
// stages of one pass share while each holds only its own program's lock.
ReadWriteSpinLock s_UsedPropertiesLock;
}

// ---- ShaderSubProgram ------------------------------------------------------------

ShaderSubProgram::ShaderSubProgram(const char* shaderName, int32_t gpuProgramType, const dynamic_array<uint8_t>& programCode,
                                   PropertyNameSet* usedProperties, const ShaderKeywordSet& keywords)
    : m_Parameters(KESTU_NEW(GpuProgramParameters, kMemShader)()), m_Keywords(keywords), m_GpuProgramType(gpuProgramType),
      m_ProgramData(kMemShader), m_Name(shaderName != nullptr ? shaderName : ""), m_UsedProperties(usedProperties)
{
    // The code is copied, so the record it came from may be freed while the GPU program is still
    // to be made.
    m_ProgramData.assign(programCode.begin(), programCode.end());
    for (int32_t& word : m_BindingWords)
        word = -1;
    for (int32_t& input : m_VertexInputs)
        input = -1;
}

ShaderSubProgram::~ShaderSubProgram()
{
    // Without a device the program is deleted directly, so a variant can outlive the device and
    // still free what it owns.
    if (GpuProgram* program = m_GpuProgram.load(std::memory_order_acquire))
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DestroyGpuProgram(program);
        else
            DeleteGpuProgram(program);
    }
    KESTU_DELETE(m_Parameters, kMemShader);
}

// The test and the creation are two separate steps, which is why racing callers need the writer
// lock.
void ShaderSubProgram::EnsureGpuProgram()
{
    if (GetGpuProgram() == nullptr)
        CreateGpuProgram();
}

// Works on a copy of the parameters and takes results back only when the new program is kept.
// Without a device nothing changes, so a later call can try again. An unsupported program is
// stored like a good one: IsUsable then reports false, and EnsureGpuProgram does not compile the
// same code again.
void ShaderSubProgram::CreateGpuProgram()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    CreateGpuProgramOutput record;
    record.parameters = *m_Parameters;
    // The flat array holds two blocks back to back: word i of the second block lies at
    // kGpuProgramBindingBlockWords + i.
    for (int i = 0; i < kGpuProgramBindingBlockWords; ++i)
    {
        record.bindingWords[0][i] = m_BindingWords[i];
        record.bindingWords[1][i] = m_BindingWords[kGpuProgramBindingBlockWords + i];
    }
    record.pluginHandled = ExtensionHasProgramBit(m_GpuProgramType);
    record.shaderName = m_Name.c_str();
    PropertyNameSet names(kMemShader);
    record.names = &names;

    GpuProgram* made = device->CreateGpuProgram(m_GpuProgramType, m_ProgramData.data(), m_ProgramData.size(), record);
    if (made != nullptr && made->IsSupported())
    {
        device->SetGpuProgramName(made, m_Name.c_str());
        made->SetBindingWords(record.bindingWords[0], record.bindingWords[1]);
    }
    // A program already stored wins. The new one is destroyed before its names, parameters or
    // channel mask reach the variant, so what readers of the first program see stays as it was.
    if (GetGpuProgram() != nullptr)
    {
        device->DestroyGpuProgram(made);
        return;
    }
    if (m_UsedProperties != nullptr && !names.empty())
    {
        // The list belongs to the pass, and another stage may be extending it under a different
        // program's lock, so that lock alone would not protect the merge.
        ReadWriteSpinLock::AutoWriteLock write(s_UsedPropertiesLock);
        MergePropertyNameSets(*m_UsedProperties, names);
    }
    // The contents are copied into the variant's own object, so references from GetParameters stay
    // valid. The returned object is freed under kMemGfxDevice, not under the label of
    // m_Parameters.
    if (GpuProgramParameters* filled = record.TakeOutParameters())
    {
        *m_Parameters = *filled;
        KESTU_DELETE(filled, kMemGfxDevice);
    }
    // An output mask of -1 leaves the variant's mask as it was.
    if (record.outChannelMask != -1)
        m_ChannelMask = record.outChannelMask;
    // Stored after the parameters and the mask, with release order: a thread that gets the pointer
    // through the acquiring load in GetGpuProgram also sees those writes. Storing it earlier would
    // expose half-filled parameters.
    m_GpuProgram.store(made, std::memory_order_release);
    if (made != nullptr)
    {
        // Code and name serve only the creation, so they are dropped once a program exists. After
        // a null result they stay, since EnsureGpuProgram will need them for another attempt.
        m_ProgramData.clear_dealloc();
        m_Name = core::string();
    }
}

bool ShaderSubProgram::IsUsable() const
{
    const GpuProgram* program = GetGpuProgram();
    // On the null renderer every variant counts as usable, even without a GPU program, so
    // selection there does not fall into the retry path.
    return (program != nullptr && program->IsSupported()) || IsNullRenderer();
}

// ---- ShaderProgram ------------------------------------------------------------------

ShaderProgram::ShaderProgram(MemoryLabel label, int32_t expectedVariants, int32_t stage)
    : m_Label(label), m_Variants(kMemDynamicArray), m_VariantKeywords(kMemDynamicArray), m_Cache(label),
      m_Unsupported(kMemDynamicArray), m_Stage(stage), m_PluginStage(ExtensionHasVariantBit(stage))
{
    if (expectedVariants > 0)
    {
        m_Variants.reserve(static_cast<size_t>(expectedVariants));
        m_VariantKeywords.reserve(static_cast<size_t>(expectedVariants));
    }
}

ShaderProgram::~ShaderProgram()
{
    for (ShaderSubProgram* variant : m_Variants)
        KESTU_DELETE(variant, kMemShader);
}

void ShaderProgram::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other owners' earlier writes visible before the
    // destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The label is a member, so it is copied out before the destructor ends the object; the
        // memory is then freed under that copy.
        const MemoryLabel label = m_Label;
        this->~ShaderProgram();
        DeleteWithLabel(this, label);
    }
}

// Takes ownership: a variant whose program is already known to be unsupported is deleted here, so
// the caller must not touch it afterwards. m_Filled is set even then, which lets a program that
// lost all its variants be told from one that was never given any.
void ShaderProgram::AddSubProgram(ShaderSubProgram* variant)
{
    m_Filled = true;
    const GpuProgram* program = variant->GetGpuProgram();
    ReadWriteSpinLock::AutoWriteLock write(m_Lock);
    if (program == nullptr || program->IsSupported() || IsNullRenderer())
    {
        // The two arrays run in parallel: entry i of one describes entry i of the other, so each
        // change must be made to both.
        m_Variants.push_back(variant);
        m_VariantKeywords.push_back(variant->GetKeywords());
        return;
    }
    m_Unsupported.push_back(variant->GetKeywords());
    KESTU_DELETE(variant, kMemShader);
}

bool ShaderProgram::IsUnsupportedLocked(const ShaderKeywordSet& set) const
{
    for (const ShaderKeywordSet& unsupported : m_Unsupported)
    {
        if (unsupported == set)
            return true;
    }
    return false;
}

// Starting from INT32_MIN, even a variant with a negative score is taken when nothing better
// exists; null means there are no variants or all are marked. For wanted {A, B}, the variants {},
// {A} and {A, C} score 0, 1 and -15, so {A} is chosen, or {} once {A} is marked unsupported.
ShaderSubProgram* ShaderProgram::FindBestVariantLocked(const ShaderKeywordSet& keywords) const
{
    int32_t best = INT32_MIN;
    int32_t chosen = -1;
    const int32_t count = static_cast<int32_t>(m_Variants.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t score = ScoreKeywordMatch(keywords, m_VariantKeywords[i]);
        // The score is compared first, so the linear scan of the unsupported sets runs only for a
        // variant that would take the lead.
        if (score > best && !IsUnsupportedLocked(m_VariantKeywords[i]))
        {
            best = score;
            chosen = i;
        }
    }
    return chosen >= 0 ? m_Variants[chosen] : nullptr;
}

ShaderSubProgram* ShaderProgram::FindBestVariant(const ShaderKeywordSet& keywords)
{
    ReadWriteSpinLock::AutoReadLock read(m_Lock);
    return FindBestVariantLocked(keywords);
}

void ShaderProgram::AddUnsupportedLocked(const ShaderKeywordSet& set)
{
    if (!IsUnsupportedLocked(set))
        m_Unsupported.push_back(set);
}

void ShaderProgram::AddUnsupportedKeywordSet(const ShaderKeywordSet& set)
{
    ReadWriteSpinLock::AutoWriteLock write(m_Lock);
    AddUnsupportedLocked(set);
}

bool ShaderProgram::HasAnyKeywordSet(const dynamic_array<ShaderKeywordSet>& sets)
{
    ReadWriteSpinLock::AutoReadLock read(m_Lock);
    for (const ShaderKeywordSet& own : m_VariantKeywords)
    {
        for (const ShaderKeywordSet& set : sets)
        {
            if (own == set)
                return true;
        }
    }
    return false;
}

void ShaderProgram::CopyUnsupportedKeywordSets(dynamic_array<ShaderKeywordSet>& out)
{
    ReadWriteSpinLock::AutoReadLock read(m_Lock);
    out = m_Unsupported;
}

ShaderSubProgram* ShaderProgram::GetVariant(const ShaderKeywordSet& keywords, ShaderKeywordSet* outFailedSet, int32_t& outStatus)
{
    outStatus = kVariantStatusOK;
    const uint32_t hash = HashKeywordSet(keywords);
    {
        ReadWriteSpinLock::AutoReadLock read(m_Lock);
        // With no parsed pass value and no variants the answer is null with status OK, and nothing
        // is cached.
        if (m_ParsedPassValue == -1 && m_Variants.empty())
            return nullptr;
        ShaderSubProgram* cached;
        // A plug-in that reserves keywords of the set and handles this stage
        // must not be served a cached variant without them.
        if (m_Cache.Find(keywords, hash, cached) &&
            (!m_PluginStage || !ExtensionReservesKeywords(keywords.words) || (cached != nullptr && ExtensionReservesKeywords(cached->GetKeywords().words))))
            return cached;
    }

    // Another thread may have handled the same keywords between the two locks, so the search
    // starts afresh; EnsureGpuProgram then finds the program already made. Creation stays under
    // the writer lock so that two threads do not build one variant's program at once.
    ReadWriteSpinLock::AutoWriteLock write(m_Lock);
    ShaderSubProgram* variant = FindBestVariantLocked(keywords);
    if (variant != nullptr)
    {
        variant->EnsureGpuProgram();
        if (!variant->IsUsable())
        {
            // A failure is not cached, so the next request searches again. The variant's own set
            // is marked only when the caller passes outFailedSet; it can differ from the wanted
            // one, as when {A, B} is served by {A}.
            AddUnsupportedLocked(keywords);
            if (outFailedSet != nullptr)
            {
                AddUnsupportedLocked(variant->GetKeywords());
                *outFailedSet = variant->GetKeywords();
            }
            outStatus = kVariantStatusUnsupported;
            // The unusable variant itself is returned, so callers must go by outStatus and not by
            // the pointer being non-null.
            return variant;
        }
    }
    // A null result is cached too, which spares later requests for the same keywords the full
    // search.
    m_Cache.Insert(keywords, hash, variant);
    return variant;
}

void ShaderProgram::RemoveSubProgramsWithKeywordSets(const dynamic_array<ShaderKeywordSet>& sets)
{
    ReadWriteSpinLock::AutoWriteLock write(m_Lock);
    // The cache holds plain pointers to variants, so it is emptied before any of them is
    // destroyed.
    m_Cache.Clear();
    for (const ShaderKeywordSet& set : sets)
    {
        for (size_t i = 0; i < m_Variants.size();)
        {
            if (m_VariantKeywords[i] != set)
            {
                ++i;
                continue;
            }
            // The last entry moves into the gap, so i stays put and that entry is tested next:
            // removing the first of [A, B, C] leaves [C, B]. Both arrays get the same swap to stay
            // parallel. The new order can change which of two equal scores wins.
            KESTU_DELETE(m_Variants[i], kMemShader);
            m_Variants.erase_swap_back(m_Variants.begin() + i);
            m_VariantKeywords.erase_swap_back(m_VariantKeywords.begin() + i);
        }
    }
}

// ---- pass program block ---------------------------------------------------------------

ShaderPassPrograms::ShaderPassPrograms() : unsupportedSets(kMemDynamicArray)
{
    for (ShaderProgram*& program : programs)
        program = nullptr;
}

ShaderPassPrograms::~ShaderPassPrograms()
{
    for (ShaderProgram* program : programs)
    {
        if (program != nullptr)
            program->Release();
    }
}

// A null program just means the pass lacks that stage and leaves the block usable; a program that
// is present but unfilled or empty marks the whole block. The caller keeps its own reference, as
// the block takes another.
void ShaderPassPrograms::SetStageProgram(int32_t stage, ShaderProgram* program)
{
    if (program == nullptr)
        return;
    if (!program->IsFilled() || program->GetVariantCount() == 0)
    {
        unsupported = true;
        return;
    }
    // Sets rejected while the program was being filled are carried over, so the block knows them
    // before the first selection.
    MergeUnsupportedKeywordSets(*program);
    if (programs[stage] != nullptr)
        programs[stage]->Release();
    programs[stage] = program;
    program->AddRef();
    for (int32_t i = 0; i < program->GetVariantCount(); ++i)
    {
        // Any one of bits 5 to 7 is enough: a first word of 0x41 has bit 6 set and counts. The
        // flag is only ever raised here, never cleared.
        if ((program->GetVariantKeywords(i).words[0] & kShadowKeywordBits) != 0)
            program->SetHasShadowVariants(true);
    }
}

void ShaderPassPrograms::MergeUnsupportedKeywordSets(ShaderProgram& program)
{
    // Block lock first, then the program's; taking them the other way round elsewhere could
    // deadlock. Sets are appended without a duplicate check, which is harmless because removing a
    // set a second time finds nothing.
    ReadWriteSpinLock::AutoWriteLock write(lock);
    ReadWriteSpinLock::AutoReadLock read(program.GetLock());
    for (const ShaderKeywordSet& set : program.GetUnsupportedKeywordSetsLocked())
        unsupportedSets.push_back(set);
}

bool ShaderPassPrograms::HasRemovableVariants()
{
    ReadWriteSpinLock::AutoReadLock read(lock);
    if (unsupportedSets.empty())
        return false;
    for (ShaderProgram* program : programs)
    {
        if (program != nullptr && program->HasAnyKeywordSet(unsupportedSets))
            return true;
    }
    return false;
}

void ShaderPassPrograms::RemoveUnsupportedVariants()
{
    if (!HasRemovableVariants())
        return;
    // The sets are copied so that the block's lock is free again before the programs take their
    // writer locks and destroy variants.
    dynamic_array<ShaderKeywordSet> sets(kMemTempAlloc);
    {
        ReadWriteSpinLock::AutoReadLock read(lock);
        sets = unsupportedSets;
    }
    for (ShaderProgram* program : programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveSubProgramsWithKeywordSets(sets);
        // One stage left without variants condemns the whole block, and nothing here resets the
        // flag.
        if (!program->IsFilled() || program->GetVariantCount() == 0)
            unsupported = true;
    }
}

// ---- selection ---------------------------------------------------------------------------

namespace
{
ErrorShaderPassLookup s_ErrorShaderPassLookup = nullptr;

void UseErrorShaderPrograms(ShaderSubProgram** outVariants)
{
    // With no lookup installed, or no error pass found, every output entry becomes null.
    ShaderPassPrograms* errorPass = s_ErrorShaderPassLookup != nullptr ? s_ErrorShaderPassLookup() : nullptr;
    for (int s = 0; s < kShaderStageCount; ++s)
    {
        outVariants[s] = nullptr;
        ShaderProgram* program = errorPass != nullptr ? errorPass->programs[s] : nullptr;
        if (program == nullptr)
            continue;
        // The writer lock is needed because EnsureGpuProgram may create the program. The first
        // variant is taken whatever keywords are enabled.
        ReadWriteSpinLock::AutoWriteLock write(program->GetLock());
        if (program->GetVariantCount() == 0)
            continue;
        outVariants[s] = program->GetVariantAt(0);
        outVariants[s]->EnsureGpuProgram();
    }
}
}

void SetErrorShaderPassLookup(ErrorShaderPassLookup lookup) { s_ErrorShaderPassLookup = lookup; }

void SelectPassPrograms(ShaderPassPrograms& pass, Shader* shader, ShaderSubProgram** outVariants, const ShaderSelectionContext& context)
{
    const ShaderKeywordSet& keywords = context.keywords;
    ShaderKeywordSet failed;
    // Counted across all rounds of the outer loop, not per round, so the total work stays bounded.
    int32_t retries = 0;
    bool retried = false;
    bool giveUp = false;
    bool useErrorShader = false;

    for (;;)
    {
        // Every stage's variant; an unusable one marks the sets and starts over.
        for (int s = 0; s < kShaderStageCount; ++s)
            outVariants[s] = nullptr;
        for (int s = 0; s < kShaderStageCount; ++s)
        {
            ShaderProgram* program = pass.programs[s];
            if (program == nullptr)
                continue;
            int32_t status = kVariantStatusOK;
            outVariants[s] = program->GetVariant(keywords, &failed, status);
            if (status != kVariantStatusUnsupported)
                continue;
            for (ShaderProgram* other : pass.programs)
            {
                if (other == nullptr)
                    continue;
                // Marking steers searches only: a stage that has already cached an answer for
                // these keywords keeps giving it until the removal further down empties its cache.
                // That is why all stages are selected again after a removal.
                other->AddUnsupportedKeywordSet(keywords);
                other->AddUnsupportedKeywordSet(failed);
            }
            for (int t = 0; t < kShaderStageCount; ++t)
                outVariants[t] = nullptr;
            ++retries;
            retried = true;
            // Setting s to -1 makes the loop's increment restart at stage 0. The tenth failure no
            // longer restarts but gives up.
            if (retries < kMaxVariantRetries)
                s = -1;
            else
                giveUp = true;
        }

        if (retried)
        {
            // Each stage's marks are gathered in the block first, because the removal below works
            // from the block's list alone.
            for (ShaderProgram* program : pass.programs)
            {
                if (program != nullptr)
                    pass.MergeUnsupportedKeywordSets(*program);
            }
            if (pass.HasRemovableVariants())
            {
                // Removal destroys variants that parallel render jobs may be using, so here it is
                // only reported. The variants found by the last restart then stand, unless the
                // retries ran out.
                if (context.jobifiedRendering)
                    WarningString("ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram can not be removed.");
                else
                {
                    pass.RemoveUnsupportedVariants();
                    if (pass.unsupported)
                        giveUp = true;
                    // Goes round again with the reduced variant lists while attempts remain.
                    // retried stays true, so the next round comes back through this block and
                    // leaves it once nothing is left to remove.
                    if (retries <= kMaxVariantRetries - 1 && !giveUp)
                        continue;
                    useErrorShader = true;
                    break;
                }
            }
            if (giveUp || pass.unsupported)
            {
                useErrorShader = true;
                break;
            }
        }
        // A vertex stage, or no combined program standing in for one.
        const GpuProgram* fragment = outVariants[kShaderFragment] != nullptr ? outVariants[kShaderFragment]->GetGpuProgram() : nullptr;
        useErrorShader = outVariants[kShaderVertex] == nullptr && fragment != nullptr &&
                         fragment->GetImplementationKind() == kGpuProgramKindCombinedGLSL;
        break;
    }

    if (!useErrorShader)
        return;
    UseErrorShaderPrograms(outVariants);
    // retried stays set from the first failure, so a pass that lost any variant on the way is
    // reported for a recheck.
    if (retried)
        ReportShaderForRecheck(shader);
    else
        ReportShaderForErrorShader(shader);
}
