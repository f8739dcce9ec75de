#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Shaders/KestuPropertySheet.h"

class Matrix4x4f;
class Shader;
class SharedMaterialData;
class Texture;
struct GarbageCollectorWalker;
struct SelectedPrograms;
struct ShaderPassContext;
namespace Plexform
{
class Pass;
}

// Render queue of a material that keeps its shader's queue.
constexpr int32_t kMaterialShaderRenderQueue = -1;
// Lightmap flags of a new material.
constexpr uint32_t kMaterialDefaultLightmapFlags = 4;
// Hide flags of the engine's own materials.
constexpr int kBuiltinMaterialHideFlags = 61;

// A shader bound to property values and keywords. The saved form (shader,
// saved properties, keyword string, flags) is what files hold; the built form
// (SharedMaterialData: the sheet laid out for the shader, the keyword bits,
// the hashes) is derived from the shader's defaults and the saved values on
// first need and shared with renderers for a frame. Every change to a built
// form that others hold copies it first. Hashes are recomputed only after
// something the shader's caster programs or render states read changed.
// Main thread; the acquired forms may be read and released on any thread.
class Material : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Material, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    // Class version of the stored form.
    static constexpr int kVersion = 6;

    explicit Material(MemoryLabel label);
    ~Material() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    // The object, and when built the sheet's storage and the sheet itself.
    size_t GetRuntimeMemorySize() const;

    // ---- creation
    static Material* CreateEmpty();
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);

    // ---- shader
    // m_Shader, else the error shader.
    Shader* GetShader() const;
    void SetShader(Shader* shader);
    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    int GetPassCount();

    // ---- properties (names are property ids)
    // Saved (when the saved form has the name) and built.
    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    // Built only: lost at the next build.
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetFloatArray(FastPropertyName name, const float* values, int count);
    void SetVectorArray(FastPropertyName name, const Vector4f* values, int count);
    // Built values, colours back as authored; 0 or zeros when absent.
    float GetFloat(FastPropertyName name);
    Vector4f GetVector(FastPropertyName name);
    // The saved texture, null when the saved form has no such entry.
    Texture* GetTexture(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    // ---- keywords
    void EnableKeyword(const char* keyword);
    void DisableKeyword(const char* keyword);
    const core::string& GetShaderKeywords() const { return m_ShaderKeywords; }

    // ---- tags and state
    // A value id above 0 sets the tag, 0 or less removes it.
    void SetOverrideTag(int32_t tag, int32_t value);
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    void SetEnableInstancingVariants(bool enable) { m_EnableInstancingVariants = enable; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    void SetDoubleSidedGI(bool doubleSided) { m_DoubleSidedGI = doubleSided; }
    void CopyStateFrom(const Material& source);

    // ---- built form
    void BuildProperties();
    void UpdateStateHashes();
    void UnshareMaterialData();
    // Builds and re-hashes when needed; the caller owns one reference.
    SharedMaterialData* AcquireSharedMaterialData();
    // A reference only to a built form with current hashes, else null.
    SharedMaterialData* TryAcquireSharedMaterialData();
    // Frees the built sheet's storage and clears the built flag.
    void UnloadProperties();
    // The form itself, without a reference (null before the first need).
    const SharedMaterialData* PeekSharedMaterialData() const { return m_SharedMaterialData; }

    // ---- passes
    uint32_t SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex);
    uint32_t ApplyPass(Plexform::Pass& pass, ShaderPassContext& context, Shader* shader, int passIndex);

    // CRC-32 of the shader, the keyword bits and the saved values.
    uint32_t ComputeContentHash() const;
    void MarkReferencedObjects(GarbageCollectorWalker& walker) const;
    // Built forms that point at the shader point at the error shader instead.
    static void DetachShaderFromAllMaterials(Shader* shader);

    KestuPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const KestuPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

    // Class hooks: the after-graphics-initialisation callback and its clean-up.
    static void InitializeClass();
    static void CleanupClass();

private:
    SharedMaterialData& GetOrCreateSharedData() { return m_SharedMaterialData != nullptr ? *m_SharedMaterialData : CreateSharedData(); }
    SharedMaterialData& CreateSharedData();
    // ApplyPass when the shared data must first be created, built or hashed
    // (or the shader looked up).
    uint32_t ApplyPassPreparing(Plexform::Pass& pass, ShaderPassContext& context, Shader* shader, int passIndex);
    // Unshared, created when missing.
    SharedMaterialData& WritableData();
    bool NeedsBuild() const;
    void BuildIfNeeded();
    // Shader dereferenced with a runtime form, else null.
    Shader* GetShaderWithRuntime() const;
    void MarkHashesStaleIfUsed(FastPropertyName name);
    void ParseKeywordString();
    void UpdateKeywordString();
    void OnShaderChanged();
    void ClearBuiltSheet();
    // Before a streamed write: the defaults a never-built material lacks.
    void CompleteSavedProperties();

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = kMaterialShaderRenderQueue;
    KestuPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = kMaterialDefaultLightmapFlags;
    SharedMaterialData* m_SharedMaterialData = nullptr;
};

// Drops one reference to an acquired form; the last one destroys it. Any thread.
void ReleaseSharedMaterialData(SharedMaterialData* data);
// Applies a pass with an acquired form: its keywords added to the context's
// for choosing the variants, its sheet and state hash. Builds nothing. Any
// thread that applies passes.
uint32_t ApplySharedMaterialPass(SharedMaterialData& data, ShaderPassContext& context, Shader& shader, Plexform::Pass& pass, int passIndex,
                                 void* grabTarget, SelectedPrograms* selected);

// The shader-less material renderers use for empty slots (made after graphics start-up).
Material* GetDefaultMaterial();
// Materials of "Standard" and "Hidden/Internal-StencilWrite", made on first use.
Material* GetBuiltinStandardMaterial();
Material* GetStencilWriteMaterial();
