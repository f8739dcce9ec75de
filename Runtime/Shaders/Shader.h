#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"

struct SerializedShader;

// A shader asset as loaded: its parsed form, and the active platform's entry
// of its program blob, decompressed. The other entries and the compressed
// blob are not kept.
class Shader : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Shader, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Shader(MemoryLabel label);
    ~Shader() override;

    // Null once the runtime shader has been built from it and freed.
    SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    void ReleaseParsedForm();
    // The program data of the active platform; empty when none was found.
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }
    dynamic_array<uint8_t>& GetProgramData() { return m_ProgramData; }
    const ShaderVector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }

private:
    // Unpacks the active platform's entry from the arrays just read.
    void ReadProgramData(const ShaderVector<uint32_t>& platforms, const ShaderVector<uint32_t>& offsets,
                         const ShaderVector<uint32_t>& compressedLengths, const ShaderVector<uint32_t>& decompressedLengths,
                         const ShaderVector<uint8_t>& compressedBlob);

    SerializedShader* m_ParsedForm;
    dynamic_array<uint8_t> m_ProgramData;
    ShaderVector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
};
