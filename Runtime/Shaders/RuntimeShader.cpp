/*
 * Decides which parts of a shader can run on the current device and which of them serve each kind
 * of rendering. Fallback sub-shaders are appended first, so that the support check in
 * ResolveDependencies covers them too. That check also derives light-mode indices and pass flags
 * from tags, and Prepare and SelectSubShaders build their masks and choices from these, so
 * selection comes last. Passes are reference counted because a fallback's sub-shaders are copied
 * while their passes stay shared. Selection can be repeated after a LOD limit changes, since it
 * removes nothing.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace Plexform
{
namespace
{
// The pass-type bit of each light-mode index, -1 for none.
constexpr int32_t kPassTypeOfLightMode[kShaderLightModeCount] = {-1, 0, 1, 1, 2, 2, 3, 3, -1, -1, 4, -1, 5, -1};

// Starts at the largest int, so no sub-shader is excluded by LOD until a limit is set here or on
// the shader.
int32_t s_GlobalMaximumLOD = INT_MAX;
ShaderForParseLookup s_ShaderLookup = nullptr;

// The function-local static is built on first use and outlives the call, so callers can hold the
// returned reference.
const core::string& EmptyPipelineName()
{
    static const core::string s_Name;
    return s_Name;
}

// True with a null runtime means the shader exists but has no run-time shader. Clearing runtime
// first gives callers null, not a stale pointer, when no lookup is installed.
bool FindShaderForParse(const core::string& name, dynamic_array<int32_t>* foundShaders, int32_t findMode, RuntimeShader*& runtime)
{
    runtime = nullptr;
    return s_ShaderLookup != nullptr && s_ShaderLookup(name.c_str(), foundShaders, findMode, &runtime);
}

// Changes only the bytes a to z, independent of the locale; digits, signs and non-ASCII bytes pass
// through as they are.
core::string UpperCaseASCII(const core::string& text)
{
    core::string upper = text;
    for (size_t i = 0; i < upper.size(); ++i)
    {
        const char c = upper[i];
        if (c >= 'a' && c <= 'z')
            upper[i] = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// An absent tag and a stored value of 0 look the same here, so callers that must tell them apart
// also ask HasTag.
int32_t TagValue(const ShaderTagMap& tags, int32_t tag)
{
    const auto found = tags.find(tag);
    return found != tags.end() ? found->second : 0;
}

void ReportUndefinedQueue(const ShaderMessageTarget& shader, int32_t valueTag)
{
    LogMessageWithLocation(Format("Shader %s uses undefined Queue: '%s'", shader.name, GetShaderTagName(valueTag).c_str()), 0, "", __LINE__,
                           kLogModeError, shader.instanceID);
}

// The three ranges do not overlap, and operations 0 to 2 fall in none of them, so they need no
// device capability.
bool IsAdvancedBlendOp(uint8_t op) { return op >= 21 && op <= 35; }
bool IsLogicalBlendOp(uint8_t op) { return op >= 5 && op <= 20; }
bool IsMinMaxBlendOp(uint8_t op) { return op == 3 || op == 4; }

// One unsupported target rejects the whole state. Without the separate-targets flag only target 0
// is examined.
bool BlendIsSupported(const GfxBlendState& blend, const GraphicsCaps& caps)
{
    const bool separate = (blend.flags & kBlendSeparateTargets) != 0;
    if (separate && !caps.hasSeparateMRTBlend)
        return false;
    const int targets = separate ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < targets; ++i)
    {
        const GfxBlendTarget& target = blend.targets[i];
        if ((IsMinMaxBlendOp(target.blendOp) || IsMinMaxBlendOp(target.blendOpAlpha)) && !caps.hasBlendMinMax)
            return false;
        // No device here has logical blending.
        if (IsLogicalBlendOp(target.blendOp))
            return false;
        // An advanced operation must be the same for colour and alpha. Colour 21 with alpha 0
        // fails here, and colour 0 with alpha 21 fails at the next test.
        if (IsAdvancedBlendOp(target.blendOp) && (!caps.hasBlendAdvanced || target.blendOpAlpha != target.blendOp))
            return false;
        if (IsAdvancedBlendOp(target.blendOpAlpha) && target.blendOpAlpha != target.blendOp)
            return false;
    }
    return true;
}
}

int32_t PassTypeOfLightMode(int32_t lightModeIndex)
{
    return lightModeIndex >= 0 && lightModeIndex < kShaderLightModeCount ? kPassTypeOfLightMode[lightModeIndex] : -1;
}

// ---- Pass ------------------------------------------------------------------------------

Pass::Pass(int32_t kind) : m_Kind(kind), m_UsedProperties(kMemShader), m_StateProperties(kMemShader) {}

// A pass starts with one reference, held by its creator. The call that brings the count to 0
// deletes the object, so the caller must not touch the pass after giving up its reference.
void Pass::Release()
{
    if (--m_RefCount == 0)
        KESTU_DELETE(this, kMemShader);
}

int32_t Pass::GetTag(int32_t tag) const { return TagValue(m_Tags, tag); }

// RemoveUnsupportedPasses runs this on each pass before it reads the index. Both results are
// rebuilt from scratch, so repeating the call on a pass shared between sub-shaders is harmless.
void Pass::PrepareTags()
{
    // Index 0 stands for a pass without a LightMode tag and has no pass type. A tag whose value
    // matches no known mode gets kLightModeNeverExecuted instead.
    m_LightModeIndex = 0;
    if (HasTag(gShaderTagLightMode))
    {
        const int32_t value = GetTag(gShaderTagLightMode);
        m_LightModeIndex = kLightModeNeverExecuted;
        for (int32_t i = 0; i < kShaderLightModeCount; ++i)
        {
            if (gLightModeTagIDs[i] == value)
            {
                m_LightModeIndex = i;
                break;
            }
        }
    }
    m_PassFlags = 0;
    // The search is for a substring of the upper-cased value, so the option is found in any letter
    // case and among other options in the same tag.
    if (HasTag(gShaderTagRequireOptions) && std::strstr(UpperCaseASCII(GetShaderTagName(GetTag(gShaderTagRequireOptions))).c_str(), "SOFTVEGETATION"))
        m_PassFlags |= kPassFlagSoftVegetation;
    if (HasTag(gShaderTagPassFlags) && std::strstr(UpperCaseASCII(GetShaderTagName(GetTag(gShaderTagPassFlags))).c_str(), "ONLYDIRECTIONAL"))
        m_PassFlags |= kPassFlagOnlyDirectional;
}

// The kind is tested first because use and grab passes are decided without looking at their
// programs. The program tests come before the blend test, so a missing program is reported even
// when the blend state would fail as well.
bool Pass::IsSupported(const char* shaderName) const
{
    if (m_Kind == kPassUse)
        return false;
    if (m_Kind == kPassGrab)
        return GetGraphicsCaps().npotRenderTextures > 0;
    if (m_Programs.programs[kShaderVertex] == nullptr)
    {
        PrintConsoleMessage("WARNING: Shader Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName, m_Name.c_str());
        return false;
    }
    if (m_Programs.programs[kShaderFragment] == nullptr)
    {
        PrintConsoleMessage("WARNING: Shader Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName, m_Name.c_str());
        return false;
    }
    if (m_Programs.unsupported)
        return false;
    return m_BlendState == nullptr || BlendIsSupported(*m_BlendState, GetGraphicsCaps());
}

// ---- SubShader -----------------------------------------------------------------------------

SubShader::SubShader() : m_Passes(kMemDynamicArray) {}

SubShader::SubShader(const SubShader& other)
    : m_Tags(other.m_Tags), m_LOD(other.m_LOD), m_CastsShadows(other.m_CastsShadows), m_ShadowCasterPass(other.m_ShadowCasterPass),
      m_Passes(other.m_Passes), m_PassCount(other.m_PassCount)
{
    // The array copy duplicates only pointers. Each needs its own reference because both
    // destructors release every pass they list; without this the first one destroyed could free
    // passes the other still uses.
    for (Pass* pass : m_Passes)
        pass->AddRef();
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
    m_PassCount = static_cast<int32_t>(m_Passes.size());
}

int32_t SubShader::GetTag(int32_t tag) const { return TagValue(m_Tags, tag); }

// Later passes move down by one, so a loop calling this must not advance its index. A stored
// shadow-caster index may become stale and has to be searched for again.
void SubShader::RemovePassAt(int32_t i)
{
    m_Passes[i]->Release();
    m_Passes.erase(m_Passes.begin() + i);
    m_PassCount = static_cast<int32_t>(m_Passes.size());
}

// Takes the first match and leaves -1 when there is none. It compares tag values rather than
// m_LightModeIndex, so it does not depend on PrepareTags.
void SubShader::FindShadowCasterPass()
{
    m_ShadowCasterPass = -1;
    for (int32_t i = 0; i < m_PassCount; ++i)
    {
        if (m_Passes[i]->HasTag(gShaderTagLightMode) && m_Passes[i]->GetTag(gShaderTagLightMode) == gLightModeTagIDs[kLightModeShadowCaster])
        {
            m_ShadowCasterPass = i;
            return;
        }
    }
}

// Works in two sweeps: the first drops passes that cannot run and records their light modes and
// pass types, the second drops the remaining passes related to them. A false result may leave the
// list partly stripped, so the caller has to discard the sub-shader.
bool SubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    if (m_PassCount > 0)
    {
        uint32_t removedLightModes = 0;
        uint32_t removedPassTypes = 0;
        for (int32_t i = 0; i < m_PassCount;)
        {
            Pass* pass = m_Passes[i];
            pass->PrepareTags();
            if (pass->IsSupported(shaderName))
            {
                ++i;
                continue;
            }
            // Without a light mode nothing marks the pass as optional, so losing it makes the
            // whole sub-shader unusable.
            if (!pass->HasTag(gShaderTagLightMode))
                return false;
            const int32_t mode = pass->GetTag(gShaderTagLightMode);
            if (mode == gShaderTagVertex || mode == gShaderTagVertexLM || mode == gShaderTagVertexLMRGBM)
                return false;
            // The index is read before RemovePassAt, which may delete the pass.
            removedLightModes |= 1u << pass->m_LightModeIndex;
            const int32_t passType = PassTypeOfLightMode(pass->m_LightModeIndex);
            if (passType >= 0)
                removedPassTypes |= 1u << passType;
            RemovePassAt(i);
        }
        if (removedLightModes != 0)
        {
            // A forward-add pass that cannot run takes its forward-base pass with it.
            for (int32_t i = 0; i < m_PassCount;)
            {
                const int32_t mode = m_Passes[i]->m_LightModeIndex;
                const int32_t passType = PassTypeOfLightMode(mode);
                // Matching by pass type works in both directions. Light modes 4 and 5 share pass
                // type 2, so removing a pass of mode 5 sets bit 2 and then removes passes of mode
                // 4, and the reverse.
                if ((removedLightModes & (1u << mode)) != 0 || (passType >= 0 && (removedPassTypes & (1u << passType)) != 0))
                    RemovePassAt(i);
                else
                    ++i;
            }
            // Removal shifts indices, so a known shadow caster is looked up again. If it was -1,
            // no search is needed here, because Prepare does one anyway.
            if (m_ShadowCasterPass != -1)
                FindShadowCasterPass();
        }
    }
    if (m_PassCount > 0)
        return true;
    PrintConsoleMessage("WARNING: Shader Unsupported: '%s' - All passes removed\n", shaderName);
    return false;
}

// Relies on the light-mode indices and pass flags that RemoveUnsupportedPasses left in each pass,
// so it must run after that check.
void SubShader::Prepare(const char* shaderName, int32_t instanceID)
{
    m_PassTypeMask = 0;
    m_ForwardAddShadows = false;
    m_HasLitPasses = false;
    bool hasAlwaysPass = false;
    for (Pass* pass : m_Passes)
    {
        const int32_t mode = pass->m_LightModeIndex;
        const int32_t passType = PassTypeOfLightMode(mode);
        if (passType >= 0)
            m_PassTypeMask |= 1 << passType;
        // 0xD is bits 0, 2 and 3: vertex-lit, forward and deferred lighting. The mask accumulates,
        // so one such pass is enough.
        if ((m_PassTypeMask & 0xD) != 0)
            m_HasLitPasses = true;
        if (mode == kLightModeAlways)
            hasAlwaysPass = true;
        if (mode == kLightModeForwardBase && (pass->m_PassFlags & kPassFlagOnlyDirectional) != 0)
            m_ForwardBaseOnlyDirectional = true;
        if (mode == kLightModeForwardAdd)
        {
            m_HasForwardAdd = true;
            // Either an explicit ShadowSupport tag, whatever its value, or a single program with
            // shadow variants is enough.
            bool shadows = pass->HasTag(gShaderTagShadowSupport);
            for (const ShaderProgram* program : pass->GetPrograms().programs)
            {
                if (program != nullptr && program->HasShadowVariants())
                    shadows = true;
            }
            if (shadows)
                m_ForwardAddShadows = true;
        }
    }
    // A sub-shader with Always passes and no pass type is offered as vertex-lit and forward, bits
    // 0 and 2, so that selection can find it. This happens after the loop, so it does not count as
    // lit.
    if (m_PassTypeMask == 0 && hasAlwaysPass)
        m_PassTypeMask = 5;
    FindShadowCasterPass();
    // An absent tag reads as 0, so HasTag confirms that the matching value was really set.
    if (GetTag(gShaderTagForceNoShadowCasting) == gShaderTagTrue && HasTag(gShaderTagForceNoShadowCasting))
        m_CastsShadows = false;
    // ParseRenderQueue leaves its output alone on failure, so -1 remains for both a missing and an
    // undefined queue, and GetSubShaderQueue then uses the shader's queue.
    m_Queue = -1;
    if (HasTag(gShaderTagQueue) && !ParseRenderQueue(GetShaderTagName(GetTag(gShaderTagQueue)).c_str(), m_Queue))
        ReportUndefinedQueue(ShaderMessageTarget{shaderName, instanceID}, GetTag(gShaderTagQueue));
}

// Several passes may share a name and all are appended. The caller must release each one it
// receives.
void SubShader::CollectPassesByName(const core::string& name, dynamic_array<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
    {
        if (pass->m_Name == name)
        {
            pass->AddRef();
            out.push_back(pass);
        }
    }
}

// ---- RuntimeShader ---------------------------------------------------------------------------

ShaderMessageTarget MessageTargetOf(const Shader* shader)
{
    // A null shader yields the default name and instance ID 0, so messages can still be printed.
    // The name is a borrowed pointer, not a copy.
    ShaderMessageTarget target;
    if (shader != nullptr)
    {
        target.name = shader->GetName();
        target.instanceID = shader->GetInstanceID();
    }
    return target;
}

void SetShaderForParseLookup(ShaderForParseLookup lookup) { s_ShaderLookup = lookup; }

RuntimeShader::RuntimeShader() : m_SubShaders(kMemShader), m_RemovedSubShaders(kMemShader), m_StatePropertyIDs(kMemDynamicArray)
{
    // -1 means no sub-shader serves the pass type, which holds until SelectSubShaders runs.
    for (int32_t& index : m_SubShaderPerPassType)
        index = -1;
}

// Sub-shaders waiting in the removed list are still owned here. Deleting a sub-shader only drops
// its pass references, so passes shared with another shader live on.
RuntimeShader::~RuntimeShader()
{
    SetDefaultProperties(nullptr);
    for (SubShader* subShader : m_RemovedSubShaders)
        KESTU_DELETE(subShader, kMemShader);
    for (SubShader* subShader : m_SubShaders)
        KESTU_DELETE(subShader, kMemShader);
}

// Takes over one reference from the caller without adding its own. Null just drops the current
// sheet.
void RuntimeShader::SetDefaultProperties(ShaderPropertySheet* sheet)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

void RuntimeShader::CopyNames(const SerializedShader& parsedForm)
{
    m_Name = parsedForm.m_Name;
    m_CustomEditorName = parsedForm.m_CustomEditorName;
    // An empty fallback name makes ResolveFallback return at once, so a shader never appends its
    // own sub-shaders to itself.
    m_FallbackName = parsedForm.m_FallbackName == parsedForm.m_Name ? core::string() : parsedForm.m_FallbackName;
    m_Dependencies.clear();
    for (const SerializedShaderDependency& dependency : parsedForm.m_Dependencies)
        m_Dependencies.push_back(Dependency{dependency.from, dependency.to});
}

// Each call appends again, so it belongs once in a build, before ResolveDependencies. A fallback
// that cannot be used is reported and leaves the shader with its own sub-shaders.
void RuntimeShader::ResolveFallback(const SerializedShader& parsedForm, dynamic_array<int32_t>* foundShaders, int32_t findMode)
{
    if (m_FallbackName.empty())
        return;
    RuntimeShader* fallback = nullptr;
    if (!FindShaderForParse(m_FallbackName, foundShaders, findMode, fallback))
    {
        PrintConsoleMessage("Shader '%s': fallback shader '%s' not found\n", parsedForm.m_Name.c_str(), m_FallbackName.c_str());
        return;
    }
    // A lookup can still return this same object under the fallback name. That case is left
    // silently, while a shader without a run-time part is reported.
    if (fallback == nullptr || fallback == this)
    {
        if (fallback == nullptr)
            PrintConsoleMessage("Shader '%s': failed to set fallback shader '%s'\n", parsedForm.m_Name.c_str(), m_FallbackName.c_str());
        return;
    }
    // The fallback's list already holds its own fallback's sub-shaders.
    const size_t own = m_SubShaders.size();
    m_SubShaders.reserve(own + fallback->m_SubShaders.size());
    // Copies go to the end, so the shader's own sub-shaders keep their preference. Each copy can
    // lose passes or be deleted without changing the fallback's list.
    for (const SubShader* subShader : fallback->m_SubShaders)
        m_SubShaders.push_back(KESTU_NEW(SubShader, kMemShader)(*subShader));
}

void RuntimeShader::ResolveDependencies(const SerializedShader& parsedForm, dynamic_array<int32_t>* foundShaders, int32_t findMode)
{
    for (const Dependency& dependency : m_Dependencies)
    {
        RuntimeShader* found = nullptr;
        // Only the presence of the target matters here; found is not kept, and a missing
        // dependency does not stop the build.
        if (!FindShaderForParse(dependency.to, foundShaders, findMode, found))
            PrintConsoleMessage("Shader '%s': dependency '%s' shader '%s' not found\n", parsedForm.m_Name.c_str(), dependency.from.c_str(),
                                dependency.to.c_str());
    }
    // Must come before the gathering below, so that passes which cannot run contribute no property
    // ids.
    RemoveUnsupportedSubShaders(parsedForm.m_Name.c_str());
    for (SubShader* subShader : m_SubShaders)
    {
        for (int32_t i = 0; i < subShader->GetPassCount(); ++i)
        {
            Pass* pass = subShader->GetPass(i);
            for (int32_t id : pass->m_StateProperties)
            {
                AddToPropertyNameSet(pass->m_UsedProperties, id);
                // A linear search keeps each id once in the order first met: ids 7, 3, 7 are
                // stored as 7, 3.
                bool listed = false;
                for (int32_t known : m_StatePropertyIDs)
                    listed = listed || known == id;
                if (!listed)
                    m_StatePropertyIDs.push_back(id);
            }
        }
    }
}

// Moves failing sub-shaders to the removed list without deleting them, so pointers to them stay
// valid for now. Going backwards keeps the indices still to be visited correct: from A, B, C with
// A and C failing, B stays and the removed list gets C, then A.
void RuntimeShader::TakeOutUnsupportedSubShaders(const char* shaderName)
{
    for (int32_t i = static_cast<int32_t>(m_SubShaders.size()) - 1; i >= 0; --i)
    {
        if (m_SubShaders[i]->RemoveUnsupportedPasses(shaderName))
            continue;
        m_RemovedSubShaders.push_back(m_SubShaders[i]);
        m_SubShaders.erase(m_SubShaders.begin() + i);
    }
}

// Also deletes sub-shaders set aside by earlier calls of TakeOutUnsupportedSubShaders. Clearing
// the list keeps the destructor from deleting them twice.
void RuntimeShader::RemoveUnsupportedSubShaders(const char* shaderName)
{
    TakeOutUnsupportedSubShaders(shaderName);
    for (SubShader* subShader : m_RemovedSubShaders)
        KESTU_DELETE(subShader, kMemShader);
    m_RemovedSubShaders.clear();
}

void RuntimeShader::SelectSubShaders(const ShaderMessageTarget& shader)
{
    m_HasLitPasses = false;
    for (SubShader* subShader : m_SubShaders)
    {
        subShader->Prepare(shader.name, shader.instanceID);
        m_HasLitPasses = m_HasLitPasses || subShader->m_HasLitPasses;
    }

    // The shader's own limit wins unless it is -1. With a limit of 200, a sub-shader of LOD 200 is
    // usable and one of LOD 300 is skipped.
    const int32_t limit = m_MaximumLOD != -1 ? m_MaximumLOD : s_GlobalMaximumLOD;
    const int32_t count = static_cast<int32_t>(m_SubShaders.size());
    const auto usable = [&](const SubShader& subShader) {
        if (subShader.GetPassCount() == 0 || subShader.m_LOD > limit)
            return false;
        return !subShader.HasTag(gShaderTagRenderPipeline) ||
               GetShaderTagName(subShader.GetTag(gShaderTagRenderPipeline)) == GetRenderPipelineName();
    };

    m_ActiveSubShader = -1;
    for (int32_t bit = 0; bit < kPassTypeCount; ++bit)
    {
        m_SubShaderPerPassType[bit] = -1;
        for (int32_t i = 0; i < count; ++i)
        {
            if (!usable(*m_SubShaders[i]))
                continue;
            // The first usable sub-shader becomes active whatever pass types it has. It is found
            // in the round for bit 0, because that scan sets it before it can stop.
            if (m_ActiveSubShader == -1)
                m_ActiveSubShader = i;
            if ((m_SubShaders[i]->m_PassTypeMask & (1 << bit)) != 0)
            {
                m_SubShaderPerPassType[bit] = i;
                break;
            }
        }
        // A pass type is served only by a sub-shader that no sub-shader of an
        // earlier pass type precedes.
        if (bit >= 2 && m_SubShaderPerPassType[bit] != -1)
        {
            for (int32_t earlier = 0; earlier < bit; ++earlier)
            {
                if (m_SubShaderPerPassType[earlier] != -1 && m_SubShaderPerPassType[earlier] < m_SubShaderPerPassType[bit])
                {
                    m_SubShaderPerPassType[bit] = -1;
                    break;
                }
            }
        }
    }
    // With nothing usable the first sub-shader is still made active, even if its LOD is above the
    // limit.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;

    // The defaults are restored before the early return, so a shader without sub-shaders does not
    // keep values from a previous selection.
    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    m_BatchingMode = kBatchingNormal;
    if (m_ActiveSubShader >= count)
        return;
    const SubShader& active = *m_SubShaders[m_ActiveSubShader];
    if (active.HasTag(gShaderTagQueue))
    {
        int32_t queue = 2000;
        if (ParseRenderQueue(GetShaderTagName(active.GetTag(gShaderTagQueue)).c_str(), queue))
            m_RenderQueue = queue;
        else
            ReportUndefinedQueue(shader, active.GetTag(gShaderTagQueue));
    }
    m_IgnoreProjector = active.HasTag(gShaderTagIgnoreProjector) && active.GetTag(gShaderTagIgnoreProjector) == gShaderTagTrue;
    if (active.HasTag(gShaderTagDisableBatching))
    {
        const int32_t value = active.GetTag(gShaderTagDisableBatching);
        // Any other value of the tag leaves batching normal.
        m_BatchingMode = value == gShaderTagTrue ? kBatchingDisabled : value == gShaderTagLodFading ? kBatchingDisabledLodFading : kBatchingNormal;
    }
}

// The search over all sub-shaders goes by presence, so a tag stored with value 0 ends it. The
// bounds test covers a shader without sub-shaders, whose active index is still 0.
int32_t RuntimeShader::FindTag(int32_t tag, bool activeOnly) const
{
    if (activeOnly)
    {
        return m_ActiveSubShader >= 0 && m_ActiveSubShader < static_cast<int32_t>(m_SubShaders.size()) ? m_SubShaders[m_ActiveSubShader]->GetTag(tag)
                                                                                                        : 0;
    }
    for (const SubShader* subShader : m_SubShaders)
    {
        if (subShader->HasTag(tag))
            return subShader->GetTag(tag);
    }
    return 0;
}

// An index out of range is accepted and gives the shader's own queue, as does a sub-shader without
// a valid queue.
int32_t RuntimeShader::GetSubShaderQueue(int32_t index) const
{
    const int32_t queue = index >= 0 && index < static_cast<int32_t>(m_SubShaders.size()) ? m_SubShaders[index]->m_Queue : -1;
    return queue != -1 ? queue : m_RenderQueue;
}

// ---- queues, limits and errors -------------------------------------------------------------

bool ParseRenderQueue(const char* text, int32_t& out)
{
    struct QueueName
    {
        const char* name;
        int32_t value;
    };
    static constexpr QueueName kQueues[] = {
        {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
    };
    // The names in the table are upper case, so the text is raised to match them in any letter
    // case.
    const core::string upper = UpperCaseASCII(core::string(text));
    for (const QueueName& queue : kQueues)
    {
        const size_t length = std::strlen(queue.name);
        // Only the start of the text is compared. No name in the table begins with another, so at
        // most one can match.
        if (std::strncmp(upper.c_str(), queue.name, length) != 0)
            continue;
        const char* rest = upper.c_str() + length;
        if (*rest == '\0')
        {
            out = queue.value;
            return true;
        }
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // strtol leaves end at rest when it finds no number. "Geometry+10" gives 2010 and
        // "Transparent-20" gives 2980, while "GeometryX" is refused. Text after the number is
        // ignored.
        if (end != rest)
        {
            out = queue.value + static_cast<int32_t>(offset);
            return true;
        }
    }
    return false;
}

int32_t GetGlobalMaximumLOD() { return s_GlobalMaximumLOD; }
// Only stores the limit; a shader follows it at its next SelectSubShaders.
void SetGlobalMaximumLOD(int32_t lod) { s_GlobalMaximumLOD = lod; }
const core::string& GetRenderPipelineName() { return EmptyPipelineName(); }

// Errors sort before warnings because false is less than true. messageDetails and programError
// take no part, so entries that differ only in those count as the same one in the set.
bool ShaderErrors::Error::operator<(const Error& other) const
{
    if (warning != other.warning)
        return warning < other.warning;
    if (const int byFile = file.compare(other.file); byFile != 0)
        return byFile < 0;
    if (platform != other.platform)
        return platform < other.platform;
    if (line != other.line)
        return line < other.line;
    return message.compare(other.message) < 0;
}

// File stays empty and line stays -1, so entries added here differ only by message, platform and
// warning flag. Inserting an equal entry does nothing, so a repeated message is kept once.
void ShaderErrors::AddError(const char* message, int32_t platform, bool warning)
{
    Error error;
    error.message = message;
    error.platform = platform;
    error.warning = warning;
    m_Errors.insert(error);
}
}
