#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"
#include "Runtime/Shaders/Material.h"

// A material whose textures are outputs of a procedural description that
// the kit evaluates. Only the run-time data the procedural-texture system
// works on; it has no stored form of its own. Main thread.
class ProceduralMaterial : public Material
{
    KESTU_DECLARE_NATIVE_CLASS(ProceduralMaterial, Material)

public:
    explicit ProceduralMaterial(MemoryLabel label) : Material(label) {}
    ~ProceduralMaterial() override;
    void AwakeAfterLoad(int mode) override;

    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    bool IsReadable() const { return m_Data.Has(kProceduralReadable); }

    // ---- generation requests
    void RebuildTextures();
    // Replaces every texture by a copy of its own, then relinks.
    void CloneTextures(bool rename);
    // The outputs again from the archive and the textures; Broken without textures.
    void RebuildOutputs();
    // The textures' reload: waits, unloads generated ones and regenerates
    // (or re-uploads baked-and-discarded ones). Main thread.
    static void ReloadAll(bool unload, bool load);
    // Drops the package and the archive data; every input dirty, all regenerated.
    void ResetPackage();

    // ---- inputs
    bool CheckInputsSettable() const;
    SubstanceInput* FindInput(const char* name);
    void SetInputVector(const char* name, const float values[4]);
    void SetInputValue(SubstanceInput& input, const float values[4], InstanceID texture);
    void UpdateTime(float time);

    int32_t m_PendingGenerations = 0;
    InstanceID m_Archive = kInstanceIDNone;
    std::vector<InstanceID> m_Textures;
    ProceduralMaterialData m_Data;
    int32_t m_AnimationInterval = 0;
    float m_LastAnimationTime = 0.0f;
};
