#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

inline FastPropertyName Named(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}

// A stream string as laid out by hand: int32 length, the bytes, zero padding to 4.
inline void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    Put(bytes, static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// A reference as the stream writer lays it out without file-relative
// references: the instance ID and 8 zero bytes.
inline void PutReference(std::vector<uint8_t>& bytes, int32_t instanceID)
{
    Put(bytes, instanceID);
    Put(bytes, int64_t(0));
}

// Player settings with the colour space a test picks, removed afterwards.
class ColorSpaceScope
{
public:
    explicit ColorSpaceScope(int32_t colorSpace) : m_Settings(NewTestObject<PlayerSettings>())
    {
        m_Settings->m_ActiveColorSpace = colorSpace;
        SetGameManager(kManagerSlotPlayerSettings, m_Settings);
    }
    ~ColorSpaceScope()
    {
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
    }

private:
    PlayerSettings* m_Settings;
};

// ---- a stand-in for the shaders' runtime forms

#include <algorithm>
#include <map>
#include <memory>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"

// A pass context and a pass of the stand-in: the material code sees them only
// through the runtime interface.
struct FakePassContext
{
    ShaderKeywordSet keywords;
};
inline ShaderPassContext& AsPassContext(FakePassContext& context) { return reinterpret_cast<ShaderPassContext&>(context); }

// As aligned as the run-time pass it stands in for, so the reference made
// from it is a sound one.
struct alignas(64) FakePass
{
    int index = 0;
};
inline Plexform::Pass& AsPass(FakePass& pass) { return reinterpret_cast<Plexform::Pass&>(pass); }

// What one shader's runtime form answers.
struct FakeShaderForm
{
    FakeShaderForm() : defaults(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader)) {}
    ~FakeShaderForm() { defaults->Release(); }
    FakeShaderForm(const FakeShaderForm&) = delete;

    ShaderPropertySheet* defaults;
    dynamic_array<int32_t> stateIDs;
    dynamic_array<FastPropertyName> casterNames;
    bool hasCaster = false;
    FakePass passes[2];
    int passCount = 2;
};

// One pass application as the stand-in saw it.
struct FakeApplication
{
    FakePass* pass;
    uint32_t stateHash;
    const ShaderPropertySheet* sheet;
    ShaderKeywordSet keywords;
    Shader* shader;
    int passIndex;
    void* grabTarget;
};

// Installed for its lifetime: shaders get runtime forms with AddForm, an
// error shader and named shaders on request; pass applications are recorded.
class FakeShaderRuntime : public MaterialShaderRuntime
{
public:
    FakeShaderRuntime() { SetMaterialShaderRuntime(this); }
    ~FakeShaderRuntime() override { SetMaterialShaderRuntime(nullptr); }

    FakeShaderForm& AddForm(const Shader* shader) { return *forms.emplace(shader, std::make_unique<FakeShaderForm>()).first->second; }
    FakeShaderForm* FormOf(const Shader& shader)
    {
        auto found = forms.find(&shader);
        return found != forms.end() ? found->second.get() : nullptr;
    }

    Shader* FindErrorShader() override { return errorShader; }
    Shader* FindShader(const char* name) override
    {
        auto found = named.find(name);
        return found != named.end() ? found->second : nullptr;
    }
    const void* GetRuntimeShader(const Shader& shader) override { return FormOf(shader); }
    const ShaderPropertySheet* GetDefaultProperties(const Shader& shader) override
    {
        FakeShaderForm* form = FormOf(shader);
        return form != nullptr ? form->defaults : nullptr;
    }
    const dynamic_array<int32_t>* GetStatePropertyIDs(const Shader& shader) override
    {
        FakeShaderForm* form = FormOf(shader);
        return form != nullptr ? &form->stateIDs : nullptr;
    }
    const Plexform::Pass* GetShadowCasterPass(const Shader& shader) override
    {
        FakeShaderForm* form = FormOf(shader);
        return form != nullptr && form->hasCaster ? &AsPass(form->passes[1]) : nullptr;
    }
    bool ShadowCasterReads(const Shader& shader, FastPropertyName name) override
    {
        FakeShaderForm* form = FormOf(shader);
        return form != nullptr && std::find(form->casterNames.begin(), form->casterNames.end(), name) != form->casterNames.end();
    }
    // The caster's values: each caster name's first float or vector word.
    void AppendShadowCasterValues(const Shader& shader, const ShaderKeywordSet&, const ShaderPropertySheet& material,
                                  dynamic_array<uint8_t>& buffer) override
    {
        ++casterValueCalls;
        for (FastPropertyName name : FormOf(shader)->casterNames)
        {
            int32_t index = material.FindPropertyIndex(name, PropertyKind::Float);
            if (index < 0)
                index = material.FindPropertyIndex(name, PropertyKind::Vector);
            uint8_t word[4] = {};
            if (index >= 0)
                std::memcpy(word, material.GetValueData(index), 4);
            for (uint8_t byte : word)
                buffer.push_back(byte);
        }
    }
    uint32_t GetBuiltinStateValueBits(FastPropertyName) override { return builtinStateBits; }
    void PrepareStates(const Shader&, uint32_t stateHash, const ShaderPropertySheet&) override { preparedStateHashes.push_back(stateHash); }
    int GetPassCount(const Shader& shader) override
    {
        FakeShaderForm* form = FormOf(shader);
        return form != nullptr ? form->passCount : 0;
    }
    Plexform::Pass* GetPass(const Shader& shader, int, int passIndex) override
    {
        FakeShaderForm* form = FormOf(shader);
        return form != nullptr && passIndex >= 0 && passIndex < form->passCount ? &AsPass(form->passes[passIndex]) : nullptr;
    }
    const ShaderPropertySheet* GetGlobalProperties() override { return globalSheet; }
    uint32_t ApplyPassSelecting(Plexform::Pass& pass, const SharedMaterialData& material, ShaderPassContext& context, Shader& shader,
                                int passIndex, void* grabTarget, SelectedPrograms* selected) override
    {
        // The keywords the variants would be chosen for: the context's and the form's.
        ShaderKeywordSet keywords = reinterpret_cast<FakePassContext&>(context).keywords;
        for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
            keywords.words[i] |= material.keywords.words[i];
        applications.push_back({reinterpret_cast<FakePass*>(&pass), material.stateHash, &material.properties, keywords, &shader, passIndex, grabTarget});
        if (selected != nullptr)
            selected->programs[0] = selectedProgram;
        return applyResult;
    }

    std::map<const Shader*, std::unique_ptr<FakeShaderForm>> forms;
    std::map<std::string, Shader*> named;
    Shader* errorShader = nullptr;
    const ShaderPropertySheet* globalSheet = nullptr;
    uint32_t builtinStateBits = 0;
    uint32_t applyResult = 7;
    const ShaderSubProgram* selectedProgram = nullptr;
    int casterValueCalls = 0;
    std::vector<uint32_t> preparedStateHashes;
    std::vector<FakeApplication> applications;
};
