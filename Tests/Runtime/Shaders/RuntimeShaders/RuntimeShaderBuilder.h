#pragma once
// A small builder of run-time shaders for tests: passes with tags and fake
// programs, sub-shaders and shaders, without a parsed form.
#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/RuntimeShaders/RuntimeShaderTestSupport.h"

using TagList = std::initializer_list<std::pair<const char*, const char*>>;

inline void SetTags(Plexform::ShaderTagMap& tags, TagList list)
{
    for (const auto& [key, value] : list)
        tags[Plexform::GetShaderTagID(key)] = Plexform::GetShaderTagID(value);
}

struct TestVariant
{
    ShaderKeywordSet keywords;
    const char* code = "supported";
};

// A stage program of the variants (fake code: "unsupported" is rejected by
// the device); the caller owns one reference.
inline ShaderProgram* MakeStageProgram(int32_t stage, std::vector<TestVariant> variants)
{
    auto* program = KESTU_NEW(ShaderProgram, kMemShader)(kMemShader, static_cast<int32_t>(variants.size()), stage);
    for (const TestVariant& variant : variants)
        program->AddSubProgram(
            KESTU_NEW(ShaderSubProgram, kMemShader)("Test/Builder", kGpuProgramGLES3, CodeBytes(variant.code), nullptr, variant.keywords));
    return program;
}

// A normal pass with one-variant vertex and fragment programs; an
// unsupported one is marked so, as after a failed program.
inline Plexform::Pass* MakePass(TagList tags, bool supported = true, const char* name = "")
{
    auto* pass = KESTU_NEW(Plexform::Pass, kMemShader)();
    SetTags(pass->m_Tags, tags);
    pass->m_Name = name;
    for (int32_t stage : {kShaderVertex, kShaderFragment})
    {
        ShaderProgram* program = MakeStageProgram(stage, {TestVariant{}});
        pass->GetPrograms().SetStageProgram(stage, program);
        program->Release();
    }
    pass->GetPrograms().unsupported = !supported;
    pass->PrepareTags();
    return pass;
}

inline Plexform::SubShader* MakeSubShader(std::vector<Plexform::Pass*> passes, TagList tags = {}, int32_t lod = 0)
{
    auto* subShader = KESTU_NEW(Plexform::SubShader, kMemShader)();
    for (Plexform::Pass* pass : passes)
        subShader->AddPass(pass);
    SetTags(subShader->m_Tags, tags);
    subShader->m_LOD = lod;
    return subShader;
}
