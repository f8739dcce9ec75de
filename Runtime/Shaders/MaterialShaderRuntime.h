#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class Shader;
class ShaderPropertySheet;
class ShaderSubProgram;
class SharedMaterialData;
struct ShaderKeywordSet;
struct ShaderPassContext;
namespace Plexform
{
class Pass;
}

// The sub-program a pass application chose for each program kind (kind 0 and
// the five stages), null where it chose none.
struct SelectedPrograms
{
    static constexpr int kKindCount = 6;
    const ShaderSubProgram* programs[kKindCount] = {};
};

// What materials ask of a shader's runtime form and of the shader globals.
// The default implementation reads the shaders' own run-time shaders, the
// global pass context and the script mapper, and applies passes on the
// device; tests and benchmarks install stand-ins (SetMaterialShaderRuntime)
// to give shaders forms of their own making. Main thread, except the pass
// applications, which run wherever passes are applied.
class MaterialShaderRuntime
{
public:
    virtual ~MaterialShaderRuntime() = default;

    // ---- shader lookup
    // The shader object's error shader (GetErrorShader), null while there is none.
    virtual Shader* FindErrorShader();
    // A shader by name through the script mapper, null when none.
    virtual Shader* FindShader(const char* name);

    // ---- the runtime form of one shader
    // The runtime form's identity (the run-time shader); null when the shader has none.
    virtual const void* GetRuntimeShader(const Shader& shader);
    // The runtime form's default property sheet (null without one).
    virtual const ShaderPropertySheet* GetDefaultProperties(const Shader& shader);
    // The property ids the render states of all passes read, in order.
    virtual const dynamic_array<int32_t>* GetStatePropertyIDs(const Shader& shader);
    // The shadow-caster pass, null when the shader has none, and whether its
    // programs read a material property.
    virtual const Plexform::Pass* GetShadowCasterPass(const Shader& shader);
    virtual bool ShadowCasterReads(const Shader& shader, FastPropertyName name);
    // Appends, for each stage program of the caster pass, the parameter values
    // of the variant that matches the keywords, as the parameter value stream
    // lays them out; values from the material's sheet, then the global sheet.
    virtual void AppendShadowCasterValues(const Shader& shader, const ShaderKeywordSet& keywords, const ShaderPropertySheet& material,
                                          dynamic_array<uint8_t>& buffer);
    // The first 32 bits of a render-state property's built-in default.
    virtual uint32_t GetBuiltinStateValueBits(FastPropertyName name);
    // Lets every pass prepare the render state of this state hash.
    virtual void PrepareStates(const Shader& shader, uint32_t stateHash, const ShaderPropertySheet& material);
    // Passes of the active sub-shader; a pass of a sub-shader.
    virtual int GetPassCount(const Shader& shader);
    // The active sub-shader's batching mode (Plexform::BatchingMode; 0 without a runtime form).
    virtual int32_t GetBatchingMode(const Shader& shader);
    virtual Plexform::Pass* GetPass(const Shader& shader, int subShaderIndex, int passIndex);

    // ---- pass application
    // The global pass context's property sheet (null before it exists).
    virtual const ShaderPropertySheet* GetGlobalProperties();
    // Plexform::Pass::ApplyPass with a built material form: its sheet and
    // state hash, and its keywords added to the context's for choosing the
    // variants (the context itself is left as it is). The result, 0xFFFFFFFF
    // for a pass it does not apply. The grab target is a render loop's
    // GrabPassState, or null (a grab pass then grabs at once); the chosen
    // programs are reported when selected is given.
    virtual uint32_t ApplyPassSelecting(Plexform::Pass& pass, const SharedMaterialData& material, ShaderPassContext& context, Shader& shader,
                                        int passIndex, void* grabTarget, SelectedPrograms* selected);
    // The same with no grab target and nothing reported. Its arguments all
    // travel in registers, so a material's cached pass reaches it as a tail
    // call; the default forwards to ApplyPassSelecting.
    virtual uint32_t ApplyPass(Plexform::Pass& pass, const SharedMaterialData& material, ShaderPassContext& context, Shader& shader, int passIndex);
};

// The installed implementation (the default one before any is installed);
// read on every pass application, so inline.
extern MaterialShaderRuntime* gMaterialShaderRuntime;
inline MaterialShaderRuntime& GetMaterialShaderRuntime()
{
    return *gMaterialShaderRuntime;
}
// Installs one (null: the default again); the cached error shader is
// forgotten. The caller keeps it alive while installed. Main thread.
void SetMaterialShaderRuntime(MaterialShaderRuntime* runtime);

// The built-in error shader as materials find it through the installed
// runtime, looked up until found and then cached; null
// while it cannot be found. Main thread.
Shader* GetMaterialErrorShader();
// The cached one without a lookup, and its runtime form when it had one.
Shader* GetCachedErrorShader();
const void* GetCachedErrorRuntimeShader();
// Drops the cache when it holds this shader (a shader going away).
void ForgetCachedErrorShader(const Shader* shader);
