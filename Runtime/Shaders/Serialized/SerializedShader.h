#pragma once
// A shader's parsed form: properties with defaults, sub-shaders, passes and
// their program lists. Transient: the shader builds its runtime form from it
// after loading and frees it.
#include <cstdint>
#include <map>

#include "Runtime/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"

// Program kinds of a pass; kind 0 has no stored list.
constexpr int kShaderProgramKindCount = 6;
// Property kinds with a default in the sheet.
enum SerializedPropertyType : int32_t
{
    kSerializedPropertyColor = 0,
    kSerializedPropertyVector = 1,
    kSerializedPropertyFloat = 2,
    kSerializedPropertyRange = 3,
    kSerializedPropertyTexture = 4,
};
// m_Flags bit: the default is an sRGB value.
constexpr uint32_t kSerializedPropertyFlagGamma = 0x20;
// Pass kinds.
enum SerializedPassType : int32_t
{
    kSerializedPassNormal = 0,
    kSerializedPassUse = 1,
    kSerializedPassGrab = 2,
};

struct SerializedTextureProperty
{
    DECLARE_SERIALIZE(SerializedTextureProperty)
    core::string m_DefaultName;
    int32_t m_TexDim = 1;
};

struct SerializedProperty
{
    DECLARE_SERIALIZE(SerializedProperty)
    // Whether the sheet default is converted from sRGB in linear colour space.
    bool IsGammaMarked() const;
    // Whether the kind puts a default into the sheet.
    bool HasDefault() const { return m_Type >= kSerializedPropertyColor && m_Type <= kSerializedPropertyTexture; }

    core::string m_Name;
    core::string m_Description;
    ShaderVector<core::string> m_Attributes;
    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {};
    SerializedTextureProperty m_DefTexture;
};

struct SerializedProperties
{
    DECLARE_SERIALIZE(SerializedProperties)
    ShaderVector<SerializedProperty> m_Props;
};

struct SerializedProgram
{
    DECLARE_SERIALIZE(SerializedProgram)
    ShaderVector<SerializedSubProgram> m_SubPrograms;
};

struct SerializedPass
{
    DECLARE_SERIALIZE(SerializedPass)
    int32_t m_Type = kSerializedPassNormal;
    SerializedShaderState m_State;
    uint32_t m_ProgramMask = 0;
    // Indexed by program kind; kind 0 stays empty.
    SerializedProgram m_Programs[kShaderProgramKindCount];
    bool m_HasInstancingVariant = false;
    core::string m_UseName;
    core::string m_Name;
    core::string m_TextureName;
    SerializedTagMap m_Tags;
    std::map<core::string, int32_t> m_NameIndices;
};

struct SerializedSubShader
{
    DECLARE_SERIALIZE(SerializedSubShader)
    ShaderVector<SerializedPass> m_Passes;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
};

struct SerializedShaderDependency
{
    DECLARE_SERIALIZE(SerializedShaderDependency)
    core::string from;
    core::string to;
};

struct SerializedShader
{
    DECLARE_SERIALIZE(SerializedShader)
    SerializedProperties m_PropInfo;
    ShaderVector<SerializedSubShader> m_SubShaders;
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    ShaderVector<SerializedShaderDependency> m_Dependencies;
    bool m_DisableNoSubshadersMessage = false;
};
