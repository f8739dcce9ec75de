#pragma once
// A shader's run-time structure: sub-shaders in preference order, each with
// its passes (shared by reference), the choice of the active and the
// per-pass-type sub-shaders, the render queue, fallbacks and dependencies.
// Built, changed and destroyed on the main thread; render jobs only read it.
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/ShaderLimits.h"
#include "Runtime/Shaders/ShaderProgram.h"

class Shader;
class ShaderPropertySheet;
struct GfxBlendState;
struct SerializedShader;

namespace Plexform
{
// Tag id to tag value id.
using ShaderTagMap = std::map<int32_t, int32_t>;

// Pass-type bits 0 to 5: vertex-lit, vertex-lightmapped, forward,
// deferred lighting, deferred shading, motion vectors.
constexpr int kPassTypeCount = 6;
// Light-mode indices that have a pass-type bit.
constexpr uint32_t kLightModesWithPassType = 0x14FE;
// The pass type of a light-mode index, -1 for none.
int32_t PassTypeOfLightMode(int32_t lightModeIndex);

enum PassKind : int32_t
{
    kPassNormal = 0,
    kPassUse = 1, // only in the parsed form
    kPassGrab = 2,
};

enum PassFlags : int32_t
{
    kPassFlagSoftVegetation = 1,
    kPassFlagOnlyDirectional = 2,
};

enum BatchingMode : int32_t
{
    kBatchingNormal = 0,
    kBatchingDisabled = 1,
    kBatchingDisabledLodFading = 2,
};

class Pass
{
public:
    explicit Pass(int32_t kind = kPassNormal);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // Plain counts: the main thread only.
    void AddRef() { ++m_RefCount; }
    void Release();
    int32_t GetRefCount() const { return m_RefCount; }

    // The light-mode index and the pass flags from the tags.
    void PrepareTags();
    // Prints why a normal pass without both programs cannot run.
    bool IsSupported(const char* shaderName) const;
    bool HasTag(int32_t tag) const { return m_Tags.find(tag) != m_Tags.end(); }
    // The value id, 0 when absent.
    int32_t GetTag(int32_t tag) const;

    ShaderPassPrograms& GetPrograms() { return m_Programs; }
    const ShaderPassPrograms& GetPrograms() const { return m_Programs; }
    PassRenderState& GetRenderState() { return m_RenderState; }
    const PassRenderState& GetRenderState() const { return m_RenderState; }

    int32_t m_LightModeIndex = 0;
    core::string m_Name;
    int32_t m_Kind;
    int32_t m_PassFlags = 0;
    ShaderTagMap m_Tags;
    int32_t m_GrabTextureName = -1;
    // Property ids the programs and the stencil reference read, sorted.
    PropertyNameSet m_UsedProperties;
    // Property ids the render state reads; filled by the render-state code.
    PropertyNameSet m_StateProperties;
    bool m_HasInstancingVariant = false;
    // The blend description of the first cached state entry, null before
    // the render state is built (no blend check then).
    const GfxBlendState* m_BlendState = nullptr;

    // Through Release only; public for the labelled delete.
    ~Pass() = default;

private:
    ShaderPassPrograms m_Programs;
    PassRenderState m_RenderState;
    int32_t m_RefCount = 1;
};

class SubShader
{
public:
    SubShader();
    // A copy sharing the passes (one more reference each) with the tags,
    // LOD, casts-shadows flag and shadow-caster index; the mask, flags and
    // queue start cleared. For fallbacks.
    SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Takes over the caller's reference.
    void AddPass(Pass* pass);
    int32_t GetPassCount() const { return m_PassCount; }
    Pass* GetPass(int32_t i) const { return m_Passes[i]; }

    // Mask, flags, shadow caster and queue from the passes and tags.
    void Prepare(const char* shaderName, int32_t instanceID);
    // False when the sub-shader cannot run: an unsupported pass without a
    // light mode or of the vertex-lit modes, or no pass left.
    bool RemoveUnsupportedPasses(const char* shaderName);
    void FindShadowCasterPass();
    // Appends each pass of the name with one more reference.
    void CollectPassesByName(const core::string& name, dynamic_array<Pass*>& out) const;
    bool HasTag(int32_t tag) const { return m_Tags.find(tag) != m_Tags.end(); }
    int32_t GetTag(int32_t tag) const;

    ShaderTagMap m_Tags;
    int32_t m_LOD = 0;
    int32_t m_PassTypeMask = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardBaseOnlyDirectional = false;
    bool m_ForwardAddShadows = false;
    bool m_HasLitPasses = false;
    bool m_CastsShadows = true;
    int32_t m_ShadowCasterPass = -1;
    int32_t m_Queue = -1;

private:
    void RemovePassAt(int32_t i);

    dynamic_array<Pass*> m_Passes;
    int32_t m_PassCount = 0;
};

// The shader that owns a run-time shader, for messages: its name ("Unknown"
// without one) and instance ID.
struct ShaderMessageTarget
{
    const char* name = "Unknown";
    int32_t instanceID = 0;
};
ShaderMessageTarget MessageTargetOf(const Shader* shader);

// Finds a shader by name for fallbacks and dependencies (the shaders being
// loaded together, or the script mapper, which then records its instance ID
// in foundShaders). outRuntime is the found shader's run-time shader, null
// when it has none. Installed by the shader object code; without it no
// shader is found.
class RuntimeShader;
using ShaderForParseLookup = bool (*)(const char* name, dynamic_array<int32_t>* foundShaders, int32_t findMode, RuntimeShader** outRuntime);
void SetShaderForParseLookup(ShaderForParseLookup lookup);

class RuntimeShader
{
public:
    RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;
    ~RuntimeShader();

    // Names, fallback and dependencies from the parsed form (a fallback
    // naming the shader itself is left empty).
    void CopyNames(const SerializedShader& parsedForm);
    // Takes over the sub-shader.
    void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }

    // Appends copies of the fallback shader's sub-shaders after these.
    void ResolveFallback(const SerializedShader& parsedForm, dynamic_array<int32_t>* foundShaders, int32_t findMode);
    // Reports missing dependencies, removes unsupported sub-shaders for good
    // and gathers the render states' property ids.
    void ResolveDependencies(const SerializedShader& parsedForm, dynamic_array<int32_t>* foundShaders, int32_t findMode);
    // The active and per-pass-type sub-shaders and the queue; after every build.
    void SelectSubShaders(const ShaderMessageTarget& shader);
    void TakeOutUnsupportedSubShaders(const char* shaderName);
    void RemoveUnsupportedSubShaders(const char* shaderName);

    // The tag's value id, 0 when absent: of the active sub-shader, or of the
    // first sub-shader that has it.
    int32_t FindTag(int32_t tag, bool activeOnly) const;
    int32_t GetSubShaderQueue(int32_t index) const;

    int32_t GetSubShaderCount() const { return static_cast<int32_t>(m_SubShaders.size()); }
    SubShader* GetSubShader(int32_t i) const { return m_SubShaders[i]; }
    int32_t GetRemovedSubShaderCount() const { return static_cast<int32_t>(m_RemovedSubShaders.size()); }
    int32_t GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int32_t GetSubShaderIndexForPassType(int32_t passType) const { return m_SubShaderPerPassType[passType]; }
    int32_t GetRenderQueue() const { return m_RenderQueue; }
    int32_t GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int32_t lod) { m_MaximumLOD = lod; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    int32_t GetBatchingMode() const { return m_BatchingMode; }
    bool HasLitPasses() const { return m_HasLitPasses; }
    const dynamic_array<int32_t>& GetStatePropertyIDs() const { return m_StatePropertyIDs; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetFallbackName() const { return m_FallbackName; }
    // Owned; its reference is dropped with the run-time shader.
    ShaderPropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    void SetDefaultProperties(ShaderPropertySheet* sheet);

    struct Dependency
    {
        core::string from;
        core::string to;
    };

private:
    dynamic_array<SubShader*> m_SubShaders;
    dynamic_array<SubShader*> m_RemovedSubShaders;
    int32_t m_SubShaderPerPassType[kPassTypeCount];
    int32_t m_ActiveSubShader = 0;
    int32_t m_RenderQueue = 2000;
    int32_t m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    int32_t m_BatchingMode = kBatchingNormal;
    bool m_HasLitPasses = false;
    dynamic_array<int32_t> m_StatePropertyIDs;
    ShaderPropertySheet* m_DefaultProperties = nullptr;
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    dynamic_array<Dependency> m_Dependencies;
};

// The render queue of a QUEUE text: a queue name, optionally followed by a
// signed number added to it. False, out untouched, when no name matches.
bool ParseRenderQueue(const char* text, int32_t& out);

// The LOD limit of shaders without their own: 2147483647 once set up.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);
// The render pipeline a RenderPipeline tag must name: empty, so a
// sub-shader naming any pipeline is never used.
const core::string& GetRenderPipelineName();

// A shader's errors and warnings, each once, ordered by warning flag, file,
// platform, line and message.
class ShaderErrors
{
public:
    struct Error
    {
        core::string message;
        core::string messageDetails;
        core::string file;
        int32_t line = -1;
        int32_t platform = 0;
        bool warning = false;
        bool programError = false;

        bool operator<(const Error& other) const;
    };

    void AddError(const char* message, int32_t platform, bool warning);
    const std::set<Error>& GetErrors() const { return m_Errors; }

private:
    std::set<Error> m_Errors;
};
}
