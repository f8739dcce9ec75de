#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"

struct SerializedShader;
namespace Plexform
{
class Pass;
class RuntimeShader;
}

// A shader asset. Loaded, it holds its parsed form and the active platform's
// entry of its program blob (the other entries and the compressed blob are
// not kept); after loading, the main thread builds the run-time shader from
// them and frees both. A shader none of whose sub-shaders can run uses the
// error shader's run-time shader, which it never owns. Main thread.
class Shader : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Shader, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    // Starts on the default run-time shader (null while the error shader
    // itself is made) with an empty parsed form for a reader to fill.
    explicit Shader(MemoryLabel label);
    ~Shader() override;

    void MainThreadCleanup() override;
    // Builds the run-time shader when it is due.
    void AwakeAfterLoad(int mode) override;
    // A shader read over the default run-time shader builds its own.
    void AwakeAfterLoadThreaded() override;

    // Null once the run-time shader has been built from it and freed.
    SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    void ReleaseParsedForm();
    // The program data of the active platform; empty when none was found
    // and after parsing.
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }
    dynamic_array<uint8_t>& GetProgramData() { return m_ProgramData; }
    const ShaderVector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    ShaderVector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // Builds the run-time shader when it must be (re)built or there is none.
    void ParseIfNeeded();
    // A shader without a run-time shader whose parsed form is gone (the
    // error shader itself failed) has nothing left to build.
    bool NeedsParse() const { return m_NeedsParse || (m_RuntimeShader == nullptr && m_ParsedForm != nullptr); }
    // Builds the run-time shader from the parsed form and frees the form and
    // the program data.
    void Parse();
    // Settles the run-time shader and finds the shadow-caster pass.
    void PostParse();

    Plexform::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    bool UsesDefaultRuntimeShader() const;
    // Whether the shader has a run-time shader of its own, not the error
    // shader's (which every shader none of whose sub-shaders can run uses).
    bool IsSupported() const;
    // The shadow caster of sub-shader n, else the shader-wide one; null when
    // n casts no shadows or there is none.
    Plexform::Pass* GetShadowCasterPass(int32_t subShader, int32_t& outPassIndex) const;
    Plexform::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int32_t GetActiveSubShaderIndex() const;
    // The first sub-shader whose tag holds the value, -1 when none.
    int32_t FindSubShaderWithTagValue(int32_t tag, int32_t value) const;

    // Passes that fail at draw time take their shader out of use at the end
    // of the frame: checked again, or put on the default run-time shader.
    static void QueueForRecheck(Shader* shader);
    static void QueueForReset(Shader* shader);
    static void ProcessRepairQueues();
    // At graphics shut-down, before the built-in resources go.
    static void DestroyDefaultRuntimeShader();
    static Plexform::RuntimeShader* GetDefaultRuntimeShader();

private:
    void ReadProgramData(const ShaderVector<uint32_t>& platforms, const ShaderVector<uint32_t>& offsets,
                         const ShaderVector<uint32_t>& compressedLengths, const ShaderVector<uint32_t>& decompressedLengths,
                         const ShaderVector<uint8_t>& compressedBlob);
    void DestroyOwnedRuntimeShader();
    void FindShadowCasterPass();

    Plexform::RuntimeShader* m_RuntimeShader = nullptr;
    Plexform::Pass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    SerializedShader* m_ParsedForm;
    dynamic_array<uint8_t> m_ProgramData;
    ShaderVector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

// A shader found by name for a fallback, a use pass or a dependency: baked
// shaders search only their dependency list, others the script mapper (which
// retries with the legacy alias), appending what they find to it once. The
// shader found is parsed first when it needs it. Null when none.
Shader* FindDependencyShader(const core::string& name, dynamic_array<int32_t>& dependencies, bool baked);
// A use pass's name: "Shader/Name/PASS" splits at its last slash; false when
// it has none or begins with it. Names of any length.
bool SplitUsePassName(const core::string& useName, core::string& shaderName, core::string& passName);

// The built-in error shader (solid magenta) and clear shader, looked up once
// in the built-in resources; null when the data lacks them.
Shader* GetErrorShader();
Shader* GetClearShader();
// The frame's end: shaders whose passes failed are checked again or put on
// the default run-time shader (Shader::ProcessRepairQueues). Main thread.
void ProcessPendingShaderAndMaterialLists();
// Makes the shader the cached error shader, parsed, with its run-time shader
// as the default one, in place of the built-in (for data without built-in
// resources, and tests).
void UseAsErrorShader(Shader* shader);
// Makes the shader (parsed) the cached clear shader in place of the
// built-in; null forgets it, so the next use looks it up again.
void UseAsClearShader(Shader* shader);
