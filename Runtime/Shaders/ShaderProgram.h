#pragma once
// One program stage of a pass (ShaderProgram) with its compiled variants
// (ShaderSubProgram), one per keyword combination, and the choice of the
// variant that best fits the enabled keywords.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderVariantCache.h"

class Shader;

// Stages of a pass's program block, by index (kShaderNone to kShaderDomain).
constexpr int kShaderStageCount = 6;
// Selections tried before a pass falls back to the error shader's programs.
constexpr int32_t kMaxVariantRetries = 10;
// Keywords whose variants make a program a shadow program: SHADOWS_DEPTH,
// SHADOWS_SCREEN and SHADOWS_CUBE (bits 5 to 7 of the first word).
constexpr uint64_t kShadowKeywordBits = 0xE0u;

bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b);
inline bool operator!=(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return !(a == b); }
// XXH32 of the 32 bytes, seed 0x8F37154B.
uint32_t HashKeywordSet(const ShaderKeywordSet& set);
// Wanted keywords the candidate has, less 16 for each it has beyond them.
int32_t ScoreKeywordMatch(const ShaderKeywordSet& wanted, const ShaderKeywordSet& candidate);

// Outcomes of ShaderProgram::GetVariant.
enum VariantStatus : int32_t
{
    kVariantStatusOK = 0,
    kVariantStatusUnsupported = 2, // the chosen variant's GPU program is unusable
};

// One compiled variant. Its GPU program is made on first use; the variant
// owns it and its parameters.
class ShaderSubProgram
{
public:
    // usedProperties: the pass's sorted list of property ids, which GPU
    // program creation extends; may be null.
    ShaderSubProgram(const char* shaderName, int32_t gpuProgramType, const dynamic_array<uint8_t>& programCode, PropertyNameSet* usedProperties,
                     const ShaderKeywordSet& keywords);
    // Destroys the GPU program through the device.
    ~ShaderSubProgram();
    ShaderSubProgram(const ShaderSubProgram&) = delete;
    ShaderSubProgram& operator=(const ShaderSubProgram&) = delete;

    GpuProgramParameters& GetParameters() { return *m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return *m_Parameters; }
    int32_t GetChannelMask() const { return m_ChannelMask; }
    void SetChannelMask(int32_t mask) { m_ChannelMask = mask; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }
    int32_t* GetBindingWords() { return m_BindingWords; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int32_t GetGpuProgramType() const { return m_GpuProgramType; }
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }
    // The attribute slot each source channel feeds, -1 for none.
    int32_t GetVertexInput(int32_t channel) const { return m_VertexInputs[channel]; }
    void SetVertexInput(int32_t channel, int32_t slot) { m_VertexInputs[channel] = slot; }

    // Makes the GPU program when there is none. Callers that may race on one
    // variant hold its program's writer lock.
    void EnsureGpuProgram();
    void CreateGpuProgram();
    // Usable: its GPU program exists and is supported, or the device draws nothing.
    bool IsUsable() const;

private:
    GpuProgramParameters* m_Parameters;
    int32_t m_ChannelMask = 0;
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    int32_t m_BindingWords[kGpuProgramBindingWords];
    ShaderKeywordSet m_Keywords;
    int32_t m_GpuProgramType;
    dynamic_array<uint8_t> m_ProgramData;
    core::string m_Name;
    PropertyNameSet* m_UsedProperties;
    int32_t m_VertexInputs[kShaderChannelCount];
};

// One stage of a pass: the variants and their keyword sets, the cache from
// wanted keyword set to chosen variant, and the keyword sets whose variants
// turned out unusable. Shared by reference count between passes.
//
// Variants are chosen on render jobs while passes are applied in parallel:
// lookups take the program's lock as readers, a cache insert, a GPU program
// creation and a change of the unsupported sets take it as writer, so a hit
// costs one shared lock and one hash lookup. Variants are added and removed
// on the main thread while no pass of the program is applied.
class ShaderProgram
{
public:
    ShaderProgram(MemoryLabel label, int32_t expectedVariants, int32_t stage);
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Any thread. The last release destroys the variants and frees the program.
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Keeps a variant whose GPU program is not made yet or is usable; of any
    // other only its keyword set is kept, as unsupported. Main thread.
    void AddSubProgram(ShaderSubProgram* variant);
    // The variant for the keywords, or null; outStatus is kVariantStatusOK,
    // or kVariantStatusUnsupported when the chosen variant's GPU program is
    // unusable (its keyword set then goes to outFailedSet when given). Any thread.
    ShaderSubProgram* GetVariant(const ShaderKeywordSet& keywords, ShaderKeywordSet* outFailedSet, int32_t& outStatus);
    // The best-scoring variant not marked unsupported; ties go to the earlier one.
    ShaderSubProgram* FindBestVariant(const ShaderKeywordSet& keywords);
    void AddUnsupportedKeywordSet(const ShaderKeywordSet& set);
    bool HasAnyKeywordSet(const dynamic_array<ShaderKeywordSet>& sets);
    // Destroys the variants of the sets and empties the cache. Main thread.
    void RemoveSubProgramsWithKeywordSets(const dynamic_array<ShaderKeywordSet>& sets);

    int32_t GetVariantCount() const { return static_cast<int32_t>(m_Variants.size()); }
    ShaderSubProgram* GetVariantAt(int32_t i) const { return m_Variants[i]; }
    const ShaderKeywordSet& GetVariantKeywords(int32_t i) const { return m_VariantKeywords[i]; }
    // A copy of the unsupported sets, taken under the lock.
    void CopyUnsupportedKeywordSets(dynamic_array<ShaderKeywordSet>& out);
    ReadWriteSpinLock& GetLock() { return m_Lock; }
    // The unsupported sets; the caller holds the lock.
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedKeywordSetsLocked() const { return m_Unsupported; }

    int32_t GetParsedPassValue() const { return m_ParsedPassValue; }
    void SetParsedPassValue(int32_t value) { m_ParsedPassValue = value; }
    int32_t GetStage() const { return m_Stage; }
    bool IsFilled() const { return m_Filled; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    void SetHasShadowVariants(bool has) { m_HasShadowVariants = has; }

private:
    ~ShaderProgram();
    bool IsUnsupportedLocked(const ShaderKeywordSet& set) const;
    ShaderSubProgram* FindBestVariantLocked(const ShaderKeywordSet& keywords) const;
    void AddUnsupportedLocked(const ShaderKeywordSet& set);

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<ShaderSubProgram*> m_Variants;
    dynamic_array<ShaderKeywordSet> m_VariantKeywords;
    ShaderVariantCache m_Cache;
    dynamic_array<ShaderKeywordSet> m_Unsupported;
    ReadWriteSpinLock m_Lock;
    int32_t m_ParsedPassValue = -1;
    int32_t m_Stage;
    // Whether a compiler extension handles the stage; extensions register at
    // start-up, before any shader is loaded.
    bool m_PluginStage;
    bool m_Filled = false;
    bool m_HasShadowVariants = false;
};

// The program block of a pass: a program per stage, whether a present stage
// proved unusable, and the unsupported keyword sets gathered from the stages
// after failed selections (guarded by the lock; taken before a program's).
struct ShaderPassPrograms
{
    ShaderPassPrograms();
    ~ShaderPassPrograms();
    ShaderPassPrograms(const ShaderPassPrograms&) = delete;
    ShaderPassPrograms& operator=(const ShaderPassPrograms&) = delete;

    ShaderProgram* programs[kShaderStageCount];
    bool unsupported = false;
    dynamic_array<ShaderKeywordSet> unsupportedSets;
    ReadWriteSpinLock lock;

    // Stores a filled program with variants (one more reference), else marks
    // the block unsupported. Main thread, while building.
    void SetStageProgram(int32_t stage, ShaderProgram* program);
    void MergeUnsupportedKeywordSets(ShaderProgram& program);
    bool HasRemovableVariants();
    void RemoveUnsupportedVariants();
};

// What a selection reads of the pass context.
struct ShaderSelectionContext
{
    ShaderKeywordSet keywords;
    bool jobifiedRendering = false;
};

// The variant of every stage for the context's keywords, retrying without
// unusable variants; when no workable set is found, the first variants of
// the error shader's first active pass, and the shader is reported for the
// end of the frame. outVariants has kShaderStageCount entries. The error
// shader's programs come from the hook below. Any thread.
void SelectPassPrograms(ShaderPassPrograms& pass, Shader* shader, ShaderSubProgram** outVariants, const ShaderSelectionContext& context);

// The error shader's first active pass, installed by the shader object code.
using ErrorShaderPassLookup = ShaderPassPrograms* (*)();
void SetErrorShaderPassLookup(ErrorShaderPassLookup lookup);
