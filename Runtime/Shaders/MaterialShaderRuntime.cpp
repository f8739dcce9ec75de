/*
 * Answers what materials ask about a shader by fetching its run-time form anew on each call, and
 * applies passes by unpacking a built material form into the free ApplyPass function. Callers
 * reach these methods through gMaterialShaderRuntime, so installing another implementation
 * redirects all virtual calls at once. The error shader and its run-time form are the only results
 * kept between calls; they come from whichever implementation was installed at lookup time and are
 * cleared together. A missing run-time form, pass context or device gives null, zero or no work.
 */
#include "Runtime/Shaders/MaterialShaderRuntime.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
const Plexform::RuntimeShader* MaterialRuntimeFormOf(const Shader& shader)
{
    return shader.GetRuntimeShader();
}

// Fetched on each call and not stored, so callers see the sheet of the context as it is now, and
// null is passed on as "no global values".
const ShaderPropertySheet* MaterialGlobalPassSheet()
{
    const ShaderPassContext* context = GetGlobalPassContextPtr();
    return context != nullptr ? context->properties : nullptr;
}
}

Shader* MaterialShaderRuntime::FindErrorShader()
{
    return GetErrorShader();
}

Shader* MaterialShaderRuntime::FindShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    // Both null checks run before the string is built, since a string cannot be constructed from a
    // null name.
    return mapper != nullptr && name != nullptr ? mapper->FindShader(core::string(name)) : nullptr;
}

const void* MaterialShaderRuntime::GetRuntimeShader(const Shader& shader)
{
    return MaterialRuntimeFormOf(shader);
}

const ShaderPropertySheet* MaterialShaderRuntime::GetDefaultProperties(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = MaterialRuntimeFormOf(shader);
    return runtime != nullptr ? runtime->GetDefaultProperties() : nullptr;
}

const dynamic_array<int32_t>* MaterialShaderRuntime::GetStatePropertyIDs(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = MaterialRuntimeFormOf(shader);
    return runtime != nullptr ? &runtime->GetStatePropertyIDs() : nullptr;
}

const Plexform::Pass* MaterialShaderRuntime::GetShadowCasterPass(const Shader& shader)
{
    return shader.GetShadowCasterPass();
}

bool MaterialShaderRuntime::ShadowCasterReads(const Shader& shader, FastPropertyName name)
{
    const Plexform::Pass* caster = shader.GetShadowCasterPass();
    // The binary search needs m_UsedProperties sorted ascending by property index; in an unsorted
    // list a property that is present could be missed.
    return caster != nullptr && std::binary_search(caster->m_UsedProperties.begin(), caster->m_UsedProperties.end(), name.index);
}

// A stage without a program, or without a variant for the keywords, adds nothing and leaves no
// gap. Bytes already in the buffer are kept.
void MaterialShaderRuntime::AppendShadowCasterValues(const Shader& shader, const ShaderKeywordSet& keywords, const ShaderPropertySheet& material,
                                                     dynamic_array<uint8_t>& buffer)
{
    Plexform::Pass* caster = shader.GetShadowCasterPass();
    if (caster == nullptr)
        return;
    const ShaderPropertySheet* global = MaterialGlobalPassSheet();
    ShaderPassPrograms& programs = caster->GetPrograms();
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        ShaderProgram* program = programs.programs[stage];
        ShaderSubProgram* variant = program != nullptr ? program->FindBestVariant(keywords) : nullptr;
        // The start offset is the buffer's size read anew for each stage, so values follow those
        // of the stage before: with 32 bytes already there, the first stage found starts at 32.
        if (variant != nullptr)
            WriteValues(variant->GetParameters(), &material, global, buffer, static_cast<uint32_t>(buffer.size()), nullptr, nullptr);
    }
}

uint32_t MaterialShaderRuntime::GetBuiltinStateValueBits(FastPropertyName name)
{
    // The value a pass's state key reads when neither sheet holds the name.
    uint32_t bits = 0;
    // Built-in names are looked up only while a graphics device exists; without one they yield 0.
    // Other names go on to the lookup.
    if (name.IsBuiltin() && !IsGfxDevice())
        return bits;
    // Passing null for both sheets leaves only the built-in default to find. The bits are copied,
    // not converted: a default of 1.0 returns 0x3F800000, not 1.
    std::memcpy(&bits, FindFloatValue(nullptr, nullptr, name).value, sizeof(bits));
    return bits;
}

void MaterialShaderRuntime::PrepareStates(const Shader& shader, uint32_t stateHash, const ShaderPropertySheet& material)
{
    const Plexform::RuntimeShader* runtime = MaterialRuntimeFormOf(shader);
    GfxDevice* device = GetGfxDevicePtr();
    if (runtime == nullptr || device == nullptr)
        return;
    const ShaderPropertySheet* global = MaterialGlobalPassSheet();
    // Covers every sub-shader, not just the active one, so switching the active one later still
    // finds entries for this hash. Passes of other kinds than kPassNormal are skipped.
    for (int32_t s = 0; s < runtime->GetSubShaderCount(); ++s)
    {
        const Plexform::SubShader* subShader = runtime->GetSubShader(s);
        for (int32_t p = 0; p < subShader->GetPassCount(); ++p)
        {
            Plexform::Pass* pass = subShader->GetPass(p);
            if (pass->m_Kind == Plexform::kPassNormal)
                pass->GetRenderState().EnsureStateEntry(*device, stateHash, &material, global);
        }
    }
}

int MaterialShaderRuntime::GetPassCount(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = MaterialRuntimeFormOf(shader);
    // The empty check comes before the active index is used, as no index is valid in an empty
    // list.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetSubShader(runtime->GetActiveSubShaderIndex())->GetPassCount();
}

int32_t MaterialShaderRuntime::GetBatchingMode(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = MaterialRuntimeFormOf(shader);
    return runtime != nullptr ? runtime->GetBatchingMode() : Plexform::kBatchingNormal;
}

Plexform::Pass* MaterialShaderRuntime::GetPass(const Shader& shader, int subShaderIndex, int passIndex)
{
    const Plexform::RuntimeShader* runtime = MaterialRuntimeFormOf(shader);
    // Unlike GetPassCount, this takes any sub-shader. Both indices must lie from 0 to count - 1:
    // with 2 passes, index 2 or -1 gives null.
    if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return nullptr;
    const Plexform::SubShader* subShader = runtime->GetSubShader(subShaderIndex);
    return passIndex >= 0 && passIndex < subShader->GetPassCount() ? subShader->GetPass(passIndex) : nullptr;
}

const ShaderPropertySheet* MaterialShaderRuntime::GetGlobalProperties()
{
    return MaterialGlobalPassSheet();
}

uint32_t MaterialShaderRuntime::ApplyPassSelecting(Plexform::Pass& pass, const SharedMaterialData& material, ShaderPassContext& context,
                                                   Shader& shader, int passIndex, void* grabTarget, SelectedPrograms* selected)
{
    // The copy loop below uses the stage count to index both arrays, so their sizes must agree.
    static_assert(SelectedPrograms::kKindCount == kShaderStageCount, "one selected program per stage");
    // A local array is needed because SelectedPrograms holds pointers to const, which cannot be
    // passed as an array of non-const pointers. It starts all null, so a stage that gets no
    // program is reported as null.
    ShaderSubProgram* chosen[kShaderStageCount] = {};
    // The leading :: is required: inside this class a plain ApplyPass would name the member
    // function. The grab target arrives untyped, so a non-null one must really point to a
    // GrabPassState.
    const uint32_t result = ::ApplyPass(pass, material.stateHash, &material.properties, context, &shader, passIndex, selected != nullptr ? chosen : nullptr,
                                        static_cast<GrabPassState*>(grabTarget), &material.keywords);
    if (selected != nullptr)
    {
        // Runs whatever the result was, overwriting the entries left from an earlier application.
        for (int i = 0; i < kShaderStageCount; ++i)
            selected->programs[i] = chosen[i];
    }
    return result;
}

uint32_t MaterialShaderRuntime::ApplyPass(Plexform::Pass& pass, const SharedMaterialData& material, ShaderPassContext& context, Shader& shader,
                                          int passIndex)
{
    // The call is virtual, so an implementation that overrides only ApplyPassSelecting also
    // handles applications made through here.
    return ApplyPassSelecting(pass, material, context, shader, passIndex, nullptr, nullptr);
}

namespace
{
MaterialShaderRuntime s_DefaultMaterialShaderRuntime;
Shader* s_ErrorShader = nullptr;
// Read once, when the error shader is found, and not refreshed afterwards; it can be null while
// s_ErrorShader is set.
const void* s_ErrorRuntimeShader = nullptr;
}

// Dereferenced without a check by GetMaterialShaderRuntime, so it must stay non-null;
// SetMaterialShaderRuntime keeps that by turning null into the default.
MaterialShaderRuntime* gMaterialShaderRuntime = &s_DefaultMaterialShaderRuntime;

Shader* GetMaterialErrorShader()
{
    // A failed lookup leaves the cache empty, so the next call tries again; after a success the
    // runtime is no longer asked.
    if (s_ErrorShader == nullptr)
    {
        s_ErrorShader = gMaterialShaderRuntime->FindErrorShader();
        if (s_ErrorShader != nullptr)
            s_ErrorRuntimeShader = gMaterialShaderRuntime->GetRuntimeShader(*s_ErrorShader);
    }
    return s_ErrorShader;
}

Shader* GetCachedErrorShader()
{
    return s_ErrorShader;
}

const void* GetCachedErrorRuntimeShader()
{
    return s_ErrorRuntimeShader;
}

void ForgetCachedErrorShader(const Shader* shader)
{
    // The pointer is only compared, never dereferenced. After a match the next
    // GetMaterialErrorShader call looks the shader up again.
    if (shader != nullptr && shader == s_ErrorShader)
    {
        s_ErrorShader = nullptr;
        s_ErrorRuntimeShader = nullptr;
    }
}

void SetMaterialShaderRuntime(MaterialShaderRuntime* runtime)
{
    gMaterialShaderRuntime = runtime != nullptr ? runtime : &s_DefaultMaterialShaderRuntime;
    // Both entries came from the previous implementation, so keeping them would mix its error
    // shader with the new one's answers. The previous implementation itself is not destroyed here.
    s_ErrorShader = nullptr;
    s_ErrorRuntimeShader = nullptr;
}
