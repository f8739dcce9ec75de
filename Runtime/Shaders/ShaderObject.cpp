// The Shader object's life: construction, the run-time shader built from the
// parsed form after loading (properties, sub-shaders, normal, use and grab
// passes, programs), fallbacks and dependencies found by name, the error
// shader's run-time shader as the default, and the repair queues.
#include <climits>
#include <cstring>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderProgramData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderReports.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"

namespace
{
constexpr const char kErrorShaderResourceName[] = "Internal-ErrorShader.shader";
constexpr const char kClearShaderResourceName[] = "Internal-Clear.shader";

// The error shader's run-time shader, which shaders that cannot run use.
Plexform::RuntimeShader* s_DefaultRuntimeShader = nullptr;
// Cleared again by DestroyDefaultRuntimeShader, so the limit is set anew when shaders are next
// created without a default.
bool s_GlobalMaximumLODSet = false;
InstanceID s_ErrorShader = kInstanceIDNone;
InstanceID s_ClearShader = kInstanceIDNone;

// Later calls return early and so leave alone a limit that was set elsewhere in the meantime.
void SetGlobalMaximumLODOnce()
{
    if (s_GlobalMaximumLODSet)
        return;
    Plexform::SetGlobalMaximumLOD(INT_MAX);
    s_GlobalMaximumLODSet = true;
}

// Keeps an instance ID rather than a pointer: when the shader has been destroyed, the ID finds no
// object and the resource is fetched by name again. A failed fetch stores no ID, so the next call
// tries once more.
Shader* CachedBuiltinShader(InstanceID& cache, const char* name)
{
    if (cache != kInstanceIDNone)
    {
        // The cast needs no check, since the caches only receive IDs taken from Shader objects.
        if (Object* object = Object::IDToPointer(cache))
            return static_cast<Shader*>(object);
    }
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Shader* shader = resources != nullptr ? resources->GetResource<Shader>(name) : nullptr;
    cache = shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
    return shader;
}

// What building passes and sub-shaders carries along.
struct ShaderBuild
{
    Shader* shader;
    // Refers to the list of the parse under way, so shaders found for use passes end up in the
    // same list as fallbacks and dependencies.
    dynamic_array<int32_t>& dependencies;
    // When set, other shaders are searched in the dependency list alone and not through the script
    // mapper.
    bool baked;
    ShaderPropertySheet* defaults;
};

// Builds the program of one stage from its variant records, leaving out those that give no
// variant. The caller gets a reference that it must release.
ShaderProgram* BuildProgram(const ShaderVector<SerializedSubProgram>& records, int32_t stage, int32_t gpuProgramID, Plexform::Pass& pass,
                            Shader* shader)
{
    ShaderProgram* program = KESTU_NEW(ShaderProgram, kMemShader)(kMemShader, static_cast<int32_t>(records.size()), stage);
    program->SetParsedPassValue(gpuProgramID);
    bool first = true;
    for (const SerializedSubProgram& record : records)
    {
        ShaderSubProgram* variant = CreateSubProgram(record, &pass.m_UsedProperties, shader);
        if (variant == nullptr)
            continue;
        // The flag falls only after a variant was made: if records 0 and 1 give none, record 2 is
        // the one whose GPU program is ensured here. The remaining variants are added without that
        // step.
        if (first)
            variant->EnsureGpuProgram();
        first = false;
        program->AddSubProgram(variant);
    }
    return program;
}

// Builds a drawing pass in a fixed order: converted state, tags, stage programs, removal of
// unsupported variants, then the property ids and first state entry. Null means the pass is left
// out, and BuildSubShader goes on with the others.
Plexform::Pass* BuildNormalPass(const SerializedPass& parsed, ShaderBuild& build)
{
    auto lightMode = parsed.m_Tags.tags.find(Plexform::gShaderTagLightMode);
    const bool hasLightMode = lightMode != parsed.m_Tags.tags.end();
    // Without deferred shading, a pass tagged for the deferred light mode is dropped before
    // anything is allocated.
    if (!GetGraphicsCaps().hasDeferredShading && hasLightMode && lightMode->second == Plexform::gLightModeTagIDs[Plexform::kLightModeDeferred])
        return nullptr;
    Plexform::Pass* pass = KESTU_NEW(Plexform::Pass, kMemShader)(Plexform::kPassNormal);
    PassRenderState& state = pass->GetRenderState();
    state.Convert(parsed.m_State);
    const FastPropertyName reference = state.stencilRef.id;
    // A stencil reference named by a property counts as used by the pass, unless its id carries
    // built-in tag bits.
    if (reference.IsValid() && (static_cast<uint32_t>(reference.index) & FastPropertyName::kBuiltinTagMask) == 0)
        AddToPropertyNameSet(pass->m_UsedProperties, reference.index);

    pass->m_Tags = parsed.m_Tags.tags;
    // A lit pass without a light mode is given the vertex one; an explicit tag wins. This has to
    // follow the copy of the tags, which would overwrite it.
    if (parsed.m_State.lighting && !hasLightMode)
        pass->m_Tags[Plexform::gShaderTagLightMode] = Plexform::gShaderTagVertex;
    pass->m_HasInstancingVariant = parsed.m_HasInstancingVariant;
    pass->m_Name = parsed.m_State.m_Name;

    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        // The mask has one bit per stage: a mask of 3 builds stages 0 and 1 and skips the rest.
        if ((parsed.m_ProgramMask & (1u << stage)) == 0)
            continue;
        ShaderProgram* program = BuildProgram(parsed.m_Programs[stage].m_SubPrograms, stage, parsed.m_State.gpuProgramID, *pass, build.shader);
        pass->GetPrograms().SetStageProgram(stage, program);
        // Drops the reference from BuildProgram; from here on the pass's programs keep the stage
        // alive.
        program->Release();
    }
    pass->GetPrograms().RemoveUnsupportedVariants();

    // The state's property ids, and the entry of key 0 from the global properties.
    dynamic_array<int32_t> shaderIDs(kMemTempAlloc);
    // Uses the sheet of default values, which BuildRuntimeShader has filled before any pass is
    // built.
    state.CollectStatePropertyIDs(build.defaults, shaderIDs);
    for (int32_t id : state.GetStatePropertyIDs())
        AddToPropertyNameSet(pass->m_StateProperties, id);
    // Without a device no state entry is made, and the blend state pointer is left as the pass was
    // constructed.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        const ShaderPassContext* context = GetGlobalPassContextPtr();
        const PassStateEntry& entry = state.EnsureStateEntry(*device, 0, nullptr, context != nullptr ? context->properties : nullptr);
        // Points into the entry's blend object instead of copying it, so it's valid only as long
        // as that object lives.
        pass->m_BlendState = entry.blend != nullptr ? &entry.blend->sourceState : nullptr;
    }
    return pass;
}

Plexform::Pass* BuildGrabPass(const SerializedPass& parsed)
{
    Plexform::Pass* pass = KESTU_NEW(Plexform::Pass, kMemShader)(Plexform::kPassGrab);
    pass->m_Name = parsed.m_Name;
    pass->m_Tags = parsed.m_Tags.tags;
    // An empty texture name leaves the pass's grab texture unset, as opposed to naming a texture
    // with an empty name.
    if (!parsed.m_TextureName.empty())
    {
        FastPropertyName name;
        name.Init(parsed.m_TextureName.c_str());
        pass->m_GrabTextureName = name.index;
    }
    return pass;
}

// Appends the passes a use pass names; false when it adds none.
bool AddUsedPasses(const SerializedPass& parsed, Plexform::SubShader& subShader, ShaderBuild& build)
{
    core::string shaderName, passName;
    // A reference without a shader part fails here, before any lookup.
    if (!SplitUsePassName(parsed.m_UseName, shaderName, passName))
        return false;
    // The lookup also parses the other shader if that is still due, so its run-time shader can be
    // searched right away.
    Shader* other = FindDependencyShader(shaderName, build.dependencies, build.baked);
    Plexform::RuntimeShader* runtime = other != nullptr ? other->GetRuntimeShader() : nullptr;
    // A shader that is in the middle of its own parse has no run-time shader yet, so a circle of
    // use passes ends here with nothing added.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    dynamic_array<Plexform::Pass*> passes(kMemTempAlloc);
    // Only the other shader's first sub-shader is searched, whichever one is active there.
    runtime->GetSubShader(0)->CollectPassesByName(passName, passes);
    for (Plexform::Pass* pass : passes)
        subShader.AddPass(pass);
    return !passes.empty();
}

// Builds the passes in their parsed order. A normal pass the device can't take is merely skipped,
// while a use pass that adds nothing makes the result null, and BuildRuntimeShader then leaves
// this sub-shader out.
Plexform::SubShader* BuildSubShader(const SerializedSubShader& parsed, ShaderBuild& build)
{
    Plexform::SubShader* subShader = KESTU_NEW(Plexform::SubShader, kMemShader)();
    for (const SerializedPass& parsedPass : parsed.m_Passes)
    {
        if (parsedPass.m_Type == kSerializedPassNormal)
        {
            if (Plexform::Pass* pass = BuildNormalPass(parsedPass, build))
                subShader->AddPass(pass);
        }
        else if (parsedPass.m_Type == kSerializedPassGrab)
        {
            subShader->AddPass(BuildGrabPass(parsedPass));
        }
        else if (parsedPass.m_Type == kSerializedPassUse)
        {
            // A reference that finds nothing takes the whole sub-shader with it.
            if (!AddUsedPasses(parsedPass, *subShader, build))
            {
                KESTU_DELETE(subShader, kMemShader);
                return nullptr;
            }
        }
    }
    subShader->m_Tags = parsed.m_Tags.tags;
    subShader->m_LOD = parsed.m_LOD;
    return subShader;
}

// Writes one default per parsed property into the sheet, from which materials and pass states can
// read values that nothing else sets.
void FillDefaultProperties(const SerializedProperties& properties, ShaderPropertySheet& sheet)
{
    for (const SerializedProperty& property : properties.m_Props)
    {
        FastPropertyName name;
        name.Init(property.m_Name.c_str());
        const Vector4f value(property.m_DefValue[0], property.m_DefValue[1], property.m_DefValue[2], property.m_DefValue[3]);
        // Marks values given in gamma space. Note the argument order below: SetVector takes this
        // flag last, SetFloat takes it before the value.
        const uint32_t gamma = property.IsGammaMarked() ? kShaderPropertyColorFlag : 0u;
        switch (property.m_Type)
        {
        case kSerializedPropertyColor:
        case kSerializedPropertyVector:
            sheet.SetVector(name, value, gamma);
            break;
        case kSerializedPropertyFloat:
        case kSerializedPropertyRange:
            // A float or range has its default in the first of the four components; the others are
            // ignored.
            sheet.SetFloat(name, gamma, property.m_DefValue[0]);
            break;
        case kSerializedPropertyTexture:
        {
            // For a texture the sheet gets the dimension and the name of the default texture, not
            // a texture object.
            TexturePropertyDefault texture;
            texture.dimension = property.m_DefTexture.m_TexDim;
            texture.defaultName.Init(property.m_DefTexture.m_DefaultName.c_str());
            sheet.AddTextureProperty(TexturePropertyKey(name), &texture);
            break;
        }
        // A property of another type gets no entry in the sheet.
        default:
            break;
        }
    }
}

// Turns the parsed form into a run-time shader, or returns null when no sub-shader is left after
// fallbacks. The result belongs to the caller; Parse stores it in the shader or goes to the
// default.
Plexform::RuntimeShader* BuildRuntimeShader(Shader* shader, const SerializedShader& parsed, dynamic_array<int32_t>& dependencies, bool baked)
{
    // An unbaked list is collected afresh by the lookups during the build. A baked list is what
    // those lookups search, so it must stay.
    if (!baked)
        dependencies.clear();
    Plexform::RuntimeShader* runtime = KESTU_NEW(Plexform::RuntimeShader, kMemShader)();
    runtime->CopyNames(parsed);
    ShaderPropertySheet* defaults = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    FillDefaultProperties(parsed.m_PropInfo, *defaults);
    // The sheet is filled and handed over first, as the passes built below read it through the
    // build record.
    runtime->SetDefaultProperties(defaults);
    ShaderBuild build{shader, dependencies, baked, defaults};
    for (const SerializedSubShader& parsedSubShader : parsed.m_SubShaders)
    {
        if (Plexform::SubShader* subShader = BuildSubShader(parsedSubShader, build))
            runtime->AddSubShader(subShader);
    }
    // Carries the baked flag through the resolve calls as a number; FindShaderForParse turns any
    // non-zero value back into the flag.
    const int32_t findMode = baked ? 1 : 0;
    // Resolved before the sub-shaders are counted, because a shader with none of its own can still
    // run through its fallback.
    runtime->ResolveFallback(parsed, &dependencies, findMode);
    runtime->ResolveDependencies(parsed, &dependencies, findMode);
    if (runtime->GetSubShaderCount() == 0)
    {
        if (!parsed.m_DisableNoSubshadersMessage)
        {
            PrintConsoleMessage("ERROR: Shader ");
            PrintConsoleMessage("%s", "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
            // A shader a data file holds that nothing here can run (its
            // passes or requirements damaged, most likely) fails the run, as
            // its damaged program data does; the line's form is fixed.
            if (shader != nullptr && shader->IsPersistent())
                CountLoadedDataError();
        }
        KESTU_DELETE(runtime, kMemShader);
        return nullptr;
    }
    return runtime;
}

// The run-time structure's lookup of fallbacks and dependencies.
bool FindShaderForParse(const char* name, dynamic_array<int32_t>* foundShaders, int32_t findMode, Plexform::RuntimeShader** outRuntime)
{
    // Stands in when the caller passes no list. A baked search then finds nothing, and an unbaked
    // one records its result in a list that is thrown away.
    dynamic_array<int32_t> none(kMemTempAlloc);
    Shader* shader = FindDependencyShader(core::string(name), foundShaders != nullptr ? *foundShaders : none, findMode != 0);
    *outRuntime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // True means the shader was found; its run-time shader may still be null, so callers have to
    // test both.
    return shader != nullptr;
}

// Passes that find no workable variants draw with the error shader's first
// active pass.
ShaderPassPrograms* ErrorShaderPass()
{
    Shader* error = GetErrorShader();
    Plexform::RuntimeShader* runtime = error != nullptr ? error->GetRuntimeShader() : nullptr;
    // Guards the index below. Null tells the caller that there is no error pass to draw with.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    Plexform::SubShader* subShader = runtime->GetSubShader(runtime->GetActiveSubShaderIndex());
    return subShader->GetPassCount() > 0 ? &subShader->GetPass(0)->GetPrograms() : nullptr;
}

// Hands two functions of this file to the run-time shader and pass code, which can so find shaders
// by name and reach the error shader through plain function pointers.
struct ShaderObjectHooks
{
    ShaderObjectHooks()
    {
        Plexform::SetShaderForParseLookup(&FindShaderForParse);
        SetErrorShaderPassLookup(&ErrorShaderPass);
    }
};
// Exists for its constructor, which registers the lookups during static initialisation.
const ShaderObjectHooks s_ShaderObjectHooks;
} // namespace

// ---- the object ------------------------------------------------------------------------------

Shader::Shader(MemoryLabel label) : NamedObject(label), m_ParsedForm(KESTU_NEW(SerializedShader, kMemShader)()), m_ProgramData(kMemShader)
{
    if (s_DefaultRuntimeShader == nullptr)
        SetGlobalMaximumLODOnce();
    // A new shader borrows the default, which may still be null, until its own form is parsed. The
    // default is shared, so code that deletes or changes a run-time shader first compares it with
    // this pointer.
    m_RuntimeShader = s_DefaultRuntimeShader;
    FindShadowCasterPass();
}

Shader::~Shader()
{
    // Clears the cached ID so that GetErrorShader fetches the resource again. The default run-time
    // shader isn't deleted with its shader.
    if (s_ErrorShader != kInstanceIDNone && s_ErrorShader == GetInstanceID())
        s_ErrorShader = kInstanceIDNone;
    if (s_ClearShader != kInstanceIDNone && s_ClearShader == GetInstanceID())
        s_ClearShader = kInstanceIDNone;
    DestroyOwnedRuntimeShader();
    ReleaseParsedForm();
}

// Parse calls this once the form is used up. Parsing again without a newly read form gives no
// run-time shader and ends at the default.
void Shader::ReleaseParsedForm()
{
    if (m_ParsedForm != nullptr)
        KESTU_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
}

// Deletes the run-time shader unless it is the shared default, which is just let go. The shadow
// caster fields are cleared with it, as they point to one of its passes.
void Shader::DestroyOwnedRuntimeShader()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
        KESTU_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

// Releases what the shader holds while the object still exists. The destructor runs the same
// release steps again, and they do nothing on pointers that are already null.
void Shader::MainThreadCleanup()
{
    // The error shader's run-time shader stays the default until shut-down.
    if (m_RuntimeShader != s_DefaultRuntimeShader)
        DestroyOwnedRuntimeShader();
    ReleaseParsedForm();
    Material::DetachShaderFromAllMaterials(this);
    Super::MainThreadCleanup();
}

// The default borrowed in the constructor says nothing about the loaded data, so it is swapped for
// null and a parse is requested. A shader that has its own run-time shader keeps it, and no parse
// is requested here.
void Shader::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    if (m_RuntimeShader != nullptr && m_RuntimeShader == s_DefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParse = true;
    }
}

void Shader::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Does nothing when another shader's lookup has already had this one parsed.
    ParseIfNeeded();
}

// With no run-time shader at all, both this and IsSupported are false, so neither can be replaced
// by the negation of the other.
bool Shader::UsesDefaultRuntimeShader() const
{
    return m_RuntimeShader != nullptr && m_RuntimeShader == s_DefaultRuntimeShader;
}

bool Shader::IsSupported() const
{
    return m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader;
}

void Shader::ParseIfNeeded()
{
    if (!NeedsParse())
        return;
    Parse();
    PostParse();
}

// Replaces the run-time shader with one built from the parsed form, which is used up in the
// process. When the build fails, the shader takes the default. PostParse has to follow, since the
// shadow caster fields are left cleared.
void Shader::Parse()
{
    // Cleared before the build, because use passes, fallbacks and dependencies parse other
    // shaders, which may in turn ask for this one.
    m_NeedsParse = false;
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
    {
        // A reload: materials built over the old run-time shader let go of it.
        KESTU_DELETE(m_RuntimeShader, kMemShader);
        m_RuntimeShader = nullptr;
        Material::DetachShaderFromAllMaterials(this);
    }
    // Stays null during the build, so a shader that refers back to this one sees that there is
    // nothing to use yet.
    m_RuntimeShader = nullptr;
    Plexform::RuntimeShader* built = nullptr;
    if (m_ParsedForm != nullptr)
    {
        // An empty name in the form leaves the object's present name.
        if (!m_ParsedForm->m_Name.empty())
            SetName(m_ParsedForm->m_Name.c_str());
        dynamic_array<int32_t> dependencies(kMemTempAlloc);
        // The list goes into the build as instance IDs: the set to search when baked, otherwise
        // replaced by what the build finds.
        for (const PPtr<Shader>& dependency : m_Dependencies)
            dependencies.push_back(dependency.GetInstanceID());
        built = BuildRuntimeShader(this, *m_ParsedForm, dependencies, m_ShaderIsBaked);
        // Baked dependencies came with the data and are kept as they are.
        if (!m_ShaderIsBaked)
        {
            m_Dependencies.clear();
            for (int32_t id : dependencies)
                m_Dependencies.push_back(PPtr<Shader>(id));
        }
        ReleaseParsedForm();
    }
    // Freed only now, as the variants are created during the build with this shader at hand.
    m_ProgramData.clear_dealloc();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_RuntimeShader = built;
    if (m_RuntimeShader == nullptr)
    {
        // The error shader is read on first need; while it is the one being
        // parsed, it finds itself without a form left and stays as it is.
        if (s_DefaultRuntimeShader == nullptr)
            GetErrorShader();
        PrintConsoleMessage("WARNING: Shader ");
        PrintConsoleMessage("Unsupported: '%s' - Setting to default shader.\n", GetName());
        // Still null when no error shader could be had, so the other methods test for a missing
        // run-time shader.
        m_RuntimeShader = s_DefaultRuntimeShader;
    }
}

void Shader::PostParse()
{
    // The shared default is left out: its sub-shaders were selected when the error shader itself
    // was parsed, not on behalf of each shader that borrows it.
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
        m_RuntimeShader->SelectSubShaders(Plexform::MessageTargetOf(this));
    FindShadowCasterPass();
}

// Caches the first pass whose light mode is the shadow caster, searching all sub-shaders in order
// and not just the active one. The index counts within the pass's own sub-shader: the second pass
// of sub-shader 1 gives 1. Without a match the pass is null and the index 0.
void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    for (int32_t s = 0; s < m_RuntimeShader->GetSubShaderCount(); ++s)
    {
        const Plexform::SubShader* subShader = m_RuntimeShader->GetSubShader(s);
        for (int32_t p = 0; p < subShader->GetPassCount(); ++p)
        {
            Plexform::Pass* pass = subShader->GetPass(p);
            if (pass->GetTag(Plexform::gShaderTagLightMode) == Plexform::gShaderTagShadowCaster)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = p;
                return;
            }
        }
    }
}

// Prefers the sub-shader's own shadow caster and otherwise falls back to the one cached for the
// whole shader. Null, with index 0, is returned for an index out of range or a sub-shader that
// casts no shadows.
Plexform::Pass* Shader::GetShadowCasterPass(int32_t subShaderIndex, int32_t& outPassIndex) const
{
    outPassIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const Plexform::SubShader* subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader->m_CastsShadows)
        return nullptr;
    if (subShader->m_ShadowCasterPass >= 0)
    {
        outPassIndex = subShader->m_ShadowCasterPass;
        return subShader->GetPass(subShader->m_ShadowCasterPass);
    }
    // The cached pass can belong to another sub-shader, and the index then counts in that one.
    outPassIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int32_t Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

// Returns the first sub-shader that has the tag with this value, or -1.
int32_t Shader::FindSubShaderWithTagValue(int32_t tag, int32_t value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int32_t i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const Plexform::SubShader* subShader = m_RuntimeShader->GetSubShader(i);
        // Presence is tested separately, so a missing tag can't match through whatever value
        // GetTag gives for it.
        if (subShader->HasTag(tag) && subShader->GetTag(tag) == value)
            return i;
    }
    return -1;
}

// ---- repair queues -------------------------------------------------------------------------------

void Shader::QueueForRecheck(Shader* shader)
{
    ReportShaderForRecheck(shader);
}

void Shader::QueueForReset(Shader* shader)
{
    ReportShaderForErrorShader(shader);
}

// Works off both queues, the recheck queue first because it can add shaders to the reset queue.
// Rechecked shaders lose their unsupported sub-shaders; reset ones give up their run-time shader
// for the default.
void Shader::ProcessRepairQueues()
{
    dynamic_array<int32_t>& recheck = GetShadersPendingRecheck();
    dynamic_array<int32_t>& reset = GetShadersPendingErrorShader();
    if (recheck.empty() && reset.empty())
        return;
    for (int32_t id : recheck)
    {
        // The queues hold IDs, so a shader destroyed since it was queued is found to be gone and
        // skipped.
        Object* object = Object::IDToPointer(id);
        Shader* shader = CheckedObjectCast<Shader>(object);
        if (shader == nullptr || shader->m_RuntimeShader == nullptr || shader->UsesDefaultRuntimeShader())
            continue;
        shader->m_RuntimeShader->TakeOutUnsupportedSubShaders(shader->GetName());
        // The cached pass may have gone with a removed sub-shader. If there was none before,
        // taking sub-shaders out can't produce one.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->FindShadowCasterPass();
        if (shader->m_RuntimeShader->GetSubShaderCount() == 0)
        {
            // Keeps an ID from being queued for reset twice.
            bool listed = false;
            for (int32_t queued : reset)
                listed = listed || queued == id;
            if (!listed)
                reset.push_back(id);
        }
    }
    recheck.clear_dealloc();
    for (int32_t id : reset)
    {
        Object* object = Object::IDToPointer(id);
        Shader* shader = CheckedObjectCast<Shader>(object);
        if (shader == nullptr || shader->m_RuntimeShader == nullptr || shader->UsesDefaultRuntimeShader())
            continue;
        shader->DestroyOwnedRuntimeShader();
        shader->m_RuntimeShader = s_DefaultRuntimeShader;
    }
    reset.clear_dealloc();
    // Materials whose built form lost its shader draw with the error shader.
    Material::DetachShaderFromAllMaterials(nullptr);
}

void ProcessPendingShaderAndMaterialLists()
{
    Shader::ProcessRepairQueues();
}

void Shader::DestroyDefaultRuntimeShader()
{
    if (s_DefaultRuntimeShader != nullptr)
    {
        if (s_ErrorShader != kInstanceIDNone)
        {
            if (Object* object = Object::IDToPointer(s_ErrorShader))
            {
                Shader* error = static_cast<Shader*>(object);
                // The error shader and the default share one object. Were the pointer left in
                // place, the comparison in DestroyOwnedRuntimeShader would no longer match once
                // the default is null, and the object would be deleted a second time.
                if (error->m_RuntimeShader == s_DefaultRuntimeShader)
                {
                    error->m_RuntimeShader = nullptr;
                    error->m_ShadowCasterPass = nullptr;
                }
            }
        }
        KESTU_DELETE(s_DefaultRuntimeShader, kMemShader);
    }
    s_DefaultRuntimeShader = nullptr;
    s_GlobalMaximumLODSet = false;
}

Plexform::RuntimeShader* Shader::GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

// ---- lookups -------------------------------------------------------------------------------------

bool SplitUsePassName(const core::string& useName, core::string& shaderName, core::string& passName)
{
    // Splits at the last slash, as shader names contain slashes themselves: "A/B/C" gives shader
    // "A/B" and pass "C". A name ending in a slash succeeds with an empty pass name.
    const size_t slash = useName.rfind('/');
    if (slash == core::string::npos || slash == 0)
        return false;
    shaderName.assign(useName.c_str(), slash);
    passName.assign(useName.c_str() + slash + 1, useName.size() - slash - 1);
    return true;
}

// Finds a shader by name and has it parsed before returning it. A baked search goes through the
// given list in order and leaves it unchanged; otherwise the script mapper is asked and the result
// is added to the list.
Shader* FindDependencyShader(const core::string& name, dynamic_array<int32_t>& dependencies, bool baked)
{
    if (baked)
    {
        // A null alias means that only the name itself is compared.
        const char* alias = LookupLegacyShaderAlias(name.c_str());
        for (int32_t id : dependencies)
        {
            Shader* shader = PPtr<Shader>(id).Get();
            if (shader == nullptr)
                continue;
            // Must come before the name is read, because Parse sets the name from the parsed form.
            shader->ParseIfNeeded();
            const char* shaderName = shader->GetName();
            if (name == shaderName || (alias != nullptr && std::strcmp(alias, shaderName) == 0))
                return shader;
        }
        return nullptr;
    }
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (shader == nullptr)
        return nullptr;
    shader->ParseIfNeeded();
    // Keeps each shader in the list once, however many passes or fallbacks refer to it.
    for (int32_t id : dependencies)
    {
        if (id == shader->GetInstanceID())
            return shader;
    }
    dependencies.push_back(shader->GetInstanceID());
    return shader;
}

Shader* GetErrorShader()
{
    // Read before the next call, which fills the cache and would make a first fetch look like a
    // repeated one.
    const bool cached = s_ErrorShader != kInstanceIDNone && Object::IDToPointer(s_ErrorShader) != nullptr;
    Shader* shader = CachedBuiltinShader(s_ErrorShader, kErrorShaderResourceName);
    if (shader != nullptr && !cached)
    {
        shader->ParseIfNeeded();
        // The first run-time shader obtained becomes the default; later error shaders don't
        // replace it.
        if (s_DefaultRuntimeShader == nullptr)
            s_DefaultRuntimeShader = shader->GetRuntimeShader();
    }
    return shader;
}

// Makes a given shader the one GetErrorShader returns, without a fetch by name. Null forgets the
// ID but leaves an existing default in place.
void UseAsErrorShader(Shader* shader)
{
    s_ErrorShader = shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
    if (shader == nullptr)
        return;
    shader->ParseIfNeeded();
    if (s_DefaultRuntimeShader == nullptr)
        s_DefaultRuntimeShader = shader->GetRuntimeShader();
}

void UseAsClearShader(Shader* shader)
{
    s_ClearShader = shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
    if (shader != nullptr)
        shader->ParseIfNeeded();
}

Shader* GetClearShader()
{
    Shader* shader = CachedBuiltinShader(s_ClearShader, kClearShaderResourceName);
    // Cheap on repeated calls, since nothing happens once the shader is parsed.
    if (shader != nullptr)
        shader->ParseIfNeeded();
    return shader;
}

