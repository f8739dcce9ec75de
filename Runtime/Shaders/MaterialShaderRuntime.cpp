#include "Runtime/Shaders/MaterialShaderRuntime.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Shader.h"

Shader* MaterialShaderRuntime::FindErrorShader()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResource<Shader>("Internal-ErrorShader.shader") : nullptr;
}

Shader* MaterialShaderRuntime::FindShader(const char*) { return nullptr; }
const void* MaterialShaderRuntime::GetRuntimeShader(const Shader&) { return nullptr; }
const ShaderPropertySheet* MaterialShaderRuntime::GetDefaultProperties(const Shader&) { return nullptr; }
const dynamic_array<int32_t>* MaterialShaderRuntime::GetStatePropertyIDs(const Shader&) { return nullptr; }
const Plexform::Pass* MaterialShaderRuntime::GetShadowCasterPass(const Shader&) { return nullptr; }
bool MaterialShaderRuntime::ShadowCasterReads(const Shader&, FastPropertyName) { return false; }
void MaterialShaderRuntime::AppendShadowCasterValues(const Shader&, const ShaderKeywordSet&, const ShaderPropertySheet&, dynamic_array<uint8_t>&) {}
uint32_t MaterialShaderRuntime::GetBuiltinStateValueBits(FastPropertyName) { return 0; }
void MaterialShaderRuntime::PrepareStates(const Shader&, uint32_t, const ShaderPropertySheet&) {}
int MaterialShaderRuntime::GetPassCount(const Shader&) { return 0; }
Plexform::Pass* MaterialShaderRuntime::GetPass(const Shader&, int, int) { return nullptr; }
const ShaderPropertySheet* MaterialShaderRuntime::GetGlobalProperties() { return nullptr; }
ShaderKeywordSet* MaterialShaderRuntime::GetPassContextKeywords(ShaderPassContext&) { return nullptr; }

uint32_t MaterialShaderRuntime::ApplyPass(Plexform::Pass&, uint32_t, const ShaderPropertySheet&, ShaderPassContext&, Shader&, int, void*,
                                          SelectedPrograms* selected)
{
    if (selected != nullptr)
        *selected = SelectedPrograms();
    return 0xFFFFFFFFu;
}

namespace
{
MaterialShaderRuntime s_DefaultMaterialShaderRuntime;
Shader* s_ErrorShader = nullptr;
const void* s_ErrorRuntimeShader = nullptr;
}

MaterialShaderRuntime* gMaterialShaderRuntime = &s_DefaultMaterialShaderRuntime;

Shader* GetMaterialErrorShader()
{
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

void SetMaterialShaderRuntime(MaterialShaderRuntime* runtime)
{
    gMaterialShaderRuntime = runtime != nullptr ? runtime : &s_DefaultMaterialShaderRuntime;
    s_ErrorShader = nullptr;
    s_ErrorRuntimeShader = nullptr;
}
